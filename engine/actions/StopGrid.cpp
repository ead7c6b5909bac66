/*
 * Switches off a node's grid as soon as the action starts, in startWithTarget rather than in
 * update, so it does not wait for a progress tick; a node without a grid is left alone.
 */
#include "engine/actions/StopGrid.h"

#include "engine/actions/GridBase.h"
#include "engine/scene/Node.h"

namespace engine {

StopGrid* StopGrid::create() {
    auto* action = new StopGrid();
    action->autorelease();
    return action;
}

Object* StopGrid::copyWithZone(CopyZone* zone) {
    CopyZone local;
    StopGrid* copy = copyTargetFromZone<StopGrid>(zone, local);
    InstantAction::copyWithZone(&local);
    return copy;
}

void StopGrid::startWithTarget(Node* target) {
    InstantAction::startWithTarget(target);
    if (target && target->getGrid()) target->getGrid()->setActive(false);
}

} // namespace engine
