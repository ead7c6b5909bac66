#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_ActionMembers.h"

// Script class Shake: jitters its node around a start position, each step
// by at most the amplitudes times the step time, and puts the node back
// there when it stops. The start is the node's position when the action
// starts, or an origin fixed by createEx.
class lua_Shake : public lua_ActionMembers<engine::IntervalAction> {
public:
    static const char className[];
    static Lunar<lua_Shake>::RegType methods[];

    lua_Shake() = default;
    // The script constructor: (duration, ampX, ampY) or nothing; any other
    // count is refused before construction. Autoreleased.
    explicit lua_Shake(lua_State* L);
    static void checkConstructorArguments(lua_State* L);

    static lua_Shake* create(float duration, float ampX, float ampY);
    // Shakes around (x, y) wherever the node is.
    static lua_Shake* createEx(float duration, float ampX, float ampY, float x, float y);
    bool initWithDuration(float duration, float ampX, float ampY);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float t) override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void step(float dt) override;

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    // Script side: exactly (duration, ampX, ampY).
    int initWithDuration(lua_State* L);
    int create(lua_State* L);

private:
    engine::Point m_startPosition;
    float m_fAmplitudeX = 0;
    float m_fAmplitudeY = 0;
    bool m_bFixedOrigin = false;
};
