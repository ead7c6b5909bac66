/*
 * Supplies the factory alone; TransitionMoveInL::apply does the moving, steered by startOffset.
 */
#include "engine/transitions/TransitionMoveInB.h"

namespace engine {

TransitionMoveInB* TransitionMoveInB::create(float duration, Scene* scene) {
    return makeTransition<TransitionMoveInB>(duration, scene);
}

} // namespace engine
