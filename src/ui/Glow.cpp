/*
 * Switches a sprite's glow on and off from the action's progress and turns it off once the action
 * is done.
 */
#include "src/ui/Glow.h"

#include "engine/base/Assert.h"
#include "src/ui/lua_Sprite.h"

#include <cmath>

Glow* Glow::create(float duration, unsigned times) {
    auto* action = new Glow();
    action->initWithDuration(duration, times);
    action->autorelease();
    return action;
}

bool Glow::initWithDuration(float duration, unsigned times) {
    IntervalAction::initWithDuration(duration);
    m_uTimes = times;
    return true;
}

engine::Object* Glow::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    Glow* copy = engine::copyTargetFromZone<Glow>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_uTimes);
    return copy;
}

void Glow::startWithTarget(engine::Node* target) {
    IntervalAction::startWithTarget(target);
    m_bRefused = false;
}

lua_Sprite* Glow::scriptSprite() {
    auto* sprite = dynamic_cast<lua_Sprite*>(m_pTarget);
    if (!sprite && !m_bRefused) {
        m_bRefused = true;
        ENGINE_ASSERT(false, "lua_Sprite only.");
    }
    return sprite;
}

void Glow::update(float t) {
    if (m_pTarget && !isDone()) {
        // For 2 times the period is 0.5: t 0.3 is lit, while t 0.6 has phase 0.1 and is dark. For
        // 0 the period is infinite, so t never passes half of it.
        const float period = m_uTimes ? 1.0f / static_cast<float>(m_uTimes) : INFINITY;
        const float phase = std::fmod(t, period);
        if (lua_Sprite* sprite = scriptSprite()) sprite->setGlow(phase > 0.5f * period);
    }
    // The phase cannot be relied on at the end: with 3 times the rounded period leaves nearly a
    // full period at t 1, which would read as lit.
    if (isDone()) {
        if (lua_Sprite* sprite = scriptSprite()) sprite->setGlow(false);
    }
}

engine::FiniteTimeAction* Glow::reverse() {
    return Glow::create(m_fDuration, m_uTimes);
}
