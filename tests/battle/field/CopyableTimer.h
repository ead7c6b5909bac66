#pragma once

#include "engine/sprite/Sprite.h"
#include "engine/ui/ProgressTimer.h"

namespace battle_test {

// A progress timer that copies as a timer, for the HP bars' template (the
// script classes do the same).
class CopyableTimer : public engine::ProgressTimer {
public:
    static CopyableTimer* create(engine::Sprite* picture = nullptr) {
        auto* timer = new CopyableTimer();
        timer->initWithSprite(picture ? picture : engine::Sprite::create());
        timer->setType(kTypeBar);
        timer->autorelease();
        return timer;
    }
    engine::Object* copyWithZone(engine::CopyZone*) override {
        auto* copy = new CopyableTimer();
        copy->initWithSprite(getSprite());
        copy->setType(getType());
        copy->setMidpoint(getMidpoint());
        copy->setBarChangeRate(getBarChangeRate());
        copy->setPercentage(getPercentage());
        copyNodeStateInto(copy);
        return copy;
    }
};

} // namespace battle_test
