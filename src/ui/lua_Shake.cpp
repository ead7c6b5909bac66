/*
 * Moves a node to a random offset from a stored start position at each step. Scripts build the
 * action through create or the constructor, and both end in the three-float initWithDuration.
 * startWithTarget then settles the start position, step draws the offsets around it, and stop
 * writes it back to the node. Offsets are measured from the start, not from the last position, so
 * they do not add up.
 */
#include "src/ui/lua_Shake.h"

#include "engine/scene/Node.h"
#include "src/binding/MethodEntries.h"
#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_ActionArguments.h"

#include <cstdlib>

const char lua_Shake::className[] = "Shake";

Lunar<lua_Shake>::RegType lua_Shake::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Shake),
    {"initWithDuration", &lua_Shake::initWithDuration},
    {"create", &lua_Shake::create},
    {nullptr, nullptr},
};

namespace {
// A uniform number in [0, 1) from the platform's 48-bit generator. The
// shake is only drawn, never part of the battle's state.
float uniform() {
    // lrand48 yields 0 to 2^31 - 1, so multiplying by 2^-31 scales it to the unit range; a draw of
    // 2^30 gives 0.5.
    return static_cast<float>(static_cast<double>(lrand48()) * (1.0 / 2147483648.0));
}
} // namespace

// Lets through no arguments or exactly three, the two cases the constructor handles.
void lua_Shake::checkConstructorArguments(lua_State* L) {
    if (lua_gettop(L) != 0) checkActionArguments(L, 3, "Shake");
}

lua_Shake::lua_Shake(lua_State* L) {
    if (lua_gettop(L) == 3) initWithDuration(L);
    autorelease();
}

lua_Shake* lua_Shake::create(float duration, float ampX, float ampY) {
    auto* action = new lua_Shake();
    action->initWithDuration(duration, ampX, ampY);
    action->autorelease();
    return action;
}

// Raising m_bFixedOrigin keeps startWithTarget from overwriting the given point with the node's
// own position.
lua_Shake* lua_Shake::createEx(float duration, float ampX, float ampY, float x, float y) {
    lua_Shake* action = create(duration, ampX, ampY);
    action->m_startPosition = engine::Point(x, y);
    action->m_bFixedOrigin = true;
    return action;
}

bool lua_Shake::initWithDuration(float duration, float ampX, float ampY) {
    IntervalAction::initWithDuration(duration);
    m_fAmplitudeX = ampX;
    m_fAmplitudeY = ampY;
    return true;
}

// The local zone carries the copy into the base class, so the base fills the same object that is
// initialised here. The copy starts without a fixed origin and takes its start position from its
// own node.
engine::Object* lua_Shake::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    lua_Shake* copy = engine::copyTargetFromZone<lua_Shake>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fAmplitudeX, m_fAmplitudeY);
    copy->m_bFixedOrigin = false;
    return copy;
}

// Empty because the movement is made in step, which needs the step time rather than the progress.
void lua_Shake::update(float) {}

void lua_Shake::startWithTarget(engine::Node* target) {
    IntervalAction::startWithTarget(target);
    if (!m_bFixedOrigin) m_startPosition = target->getPosition();
}

// Maps each draw from [0, 1) to [-amplitude, amplitude) and scales it by dt. With amplitude 10, a
// draw of 0.75 and dt 0.1, the offset is (15 - 10) * 0.1 = 0.5. Both draws are made even without a
// target.
void lua_Shake::step(float dt) {
    IntervalAction::step(dt);
    const float u1 = uniform();
    const float u2 = uniform();
    if (!m_pTarget) return;
    m_pTarget->setPosition(engine::Point(m_startPosition.x + (u1 * 2 * m_fAmplitudeX - m_fAmplitudeX) * dt,
                                         m_startPosition.y + (u2 * 2 * m_fAmplitudeY - m_fAmplitudeY) * dt));
}

// The node is put back before the base class stops, while m_pTarget can still be used.
void lua_Shake::stop() {
    if (m_pTarget) m_pTarget->setPosition(m_startPosition);
    IntervalAction::stop();
}

int lua_Shake::pushMeToLua(lua_State* L) {
    Lunar<lua_Shake>::push(L, this, false);
    return 1;
}

int lua_Shake::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_Shake::initWithDuration(lua_State* L) {
    checkActionArguments(L, 3, "initWithDuration");
    initWithDuration(checkFloat(L, 1), checkFloat(L, 2), checkFloat(L, 3));
    return 0;
}

int lua_Shake::create(lua_State* L) {
    checkActionArguments(L, 3, "create");
    const float duration = checkFloat(L, 1);
    const float ampX = checkFloat(L, 2);
    const float ampY = checkFloat(L, 3);
    return create(duration, ampX, ampY)->pushMeToLua(L);
}
