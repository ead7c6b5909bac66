/*
 * Skews a node to fixed angles. initWithDuration stores them, startWithTarget measures the start
 * and picks the turn on each axis, and update adds the share t of that turn, so a start has to
 * come before the updates.
 */
#include "engine/actions/SkewTo.h"

#include "engine/actions/RotateTo.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new SkewTo();
    action->initWithDuration(duration, skewX, skewY);
    action->autorelease();
    return action;
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY) {
    IntervalAction::initWithDuration(duration);
    // The parameter is kept apart from the end angle because SkewBy overwrites the end at each
    // start, while copies are made from the parameter.
    m_fSkewX = m_fEndSkewX = skewX;
    m_fSkewY = m_fEndSkewY = skewY;
    return true;
}

Object* SkewTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    SkewTo* copy = copyTargetFromZone<SkewTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    return copy;
}

void SkewTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Whole turns are dropped and the sign is kept: 450 becomes 90, and -450 becomes -90.
    m_fStartSkewX = std::fmod(target->getSkewX(), 360.0f);
    m_fStartSkewY = std::fmod(target->getSkewY(), 360.0f);
    m_fDeltaX = RotateTo::shortestTurn(m_fStartSkewX, m_fEndSkewX);
    m_fDeltaY = RotateTo::shortestTurn(m_fStartSkewY, m_fEndSkewY);
}

void SkewTo::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
}

} // namespace engine
