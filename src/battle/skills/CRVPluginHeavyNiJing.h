#pragma once

#include "src/battle/skills/CRVPluginHeavy.h"

// Damage taken raises the target's accept bonus: every "fHurtInPercent"
// of its base HP taken adds "fAcceptBonus"; a cure clears the bonus.
class CRVPluginHeavyNiJing : public CRVPluginHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyNiJing)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        return copyAs<CRVPluginHeavyNiJing>(zone);
    }
    void reset() override;
    void addAcceptBonusByGetHurt(bool on) override;

    void onHurt(engine::Object* object);
    float getAccumulated() const { return m_fAccumulated; }

private:
    float m_fAccumulated = 0;
};
