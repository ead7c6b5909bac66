/*
 * Turns a node to a given angle the short way round, from a start and a difference both fixed at
 * each start. The final rotation may differ from the asked one by whole turns: from 350 to 10 it
 * runs up to 370.
 */
#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new RotateTo();
    action->initWithDuration(duration, angle);
    action->autorelease();
    return action;
}

bool RotateTo::initWithDuration(float duration, float angle) {
    IntervalAction::initWithDuration(duration);
    m_fDstAngle = angle;
    return true;
}

Object* RotateTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    RotateTo* copy = copyTargetFromZone<RotateTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fDstAngle);
    return copy;
}

float RotateTo::shortestTurn(float from, float to) {
    // From 350 to 10 fmod leaves -340, which becomes 20. An exact half turn keeps its sign: 0 to
    // 180 gives 180, 180 to 0 gives -180.
    float diff = std::fmod(to - from, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    return diff;
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The start is brought into (-360, 360) so that the node does not
    // unwind earlier whole turns.
    m_fStartAngle = std::fmod(target->getRotation(), 360.0f);
    m_fDiffAngle = shortestTurn(m_fStartAngle, m_fDstAngle);
}

void RotateTo::update(float t) {
    if (m_pTarget) m_pTarget->setRotation(m_fStartAngle + m_fDiffAngle * t);
}

} // namespace engine
