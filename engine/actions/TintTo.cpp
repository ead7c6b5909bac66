/*
 * Moves a colour node from the colour it has at the start to a fixed one. startWithTarget records
 * the first colour, and update blends each channel from that record, so a start must come before
 * the updates.
 */
#include "engine/actions/TintTo.h"

#include "engine/actions/ByteLerp.h"
#include "engine/scene/ColorNode.h"

namespace engine {

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    auto* action = new TintTo();
    action->initWithDuration(duration, red, green, blue);
    action->autorelease();
    return action;
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    IntervalAction::initWithDuration(duration);
    m_to = Color3B{red, green, blue};
    return true;
}

Object* TintTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    TintTo* copy = copyTargetFromZone<TintTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy;
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* colored = dynamic_cast<ColorNode*>(target)) m_from = colored->getColor();
}

void TintTo::update(float t) {
    // The cast gives null for a null target as well as for a node of another kind.
    auto* colored = dynamic_cast<ColorNode*>(m_pTarget);
    if (!colored) return;
    // lerpByte takes a difference, computed in float because it may be negative: from 200 to 50 it
    // is -150, and t = 0.5 gives 125.
    auto channel = [t](uint8_t from, uint8_t to) {
        return lerpByte(from, static_cast<float>(to) - static_cast<float>(from), t);
    };
    colored->setColor(
        Color3B{channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)});
}

} // namespace engine
