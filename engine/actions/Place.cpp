/*
 * Sets a node's position in one go, with no movement in between.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Point& position) {
    auto* action = new Place();
    action->initWithPosition(position);
    action->autorelease();
    return action;
}

bool Place::initWithPosition(const Point& position) {
    m_position = position;
    return true;
}

Object* Place::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Place* copy = copyTargetFromZone<Place>(zone, local);
    InstantAction::copyWithZone(&local);
    copy->initWithPosition(m_position);
    return copy;
}

// The progress is ignored: any update puts the target at the full position, and repeating it gives
// the same result.
void Place::update(float) {
    if (m_pTarget) m_pTarget->setPosition(m_position);
}

} // namespace engine
