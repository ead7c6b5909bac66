/*
 * Builds the transition through makeTransition, so a refused scene yields null.
 */
#include "engine/transitions/TransitionMoveInT.h"

namespace engine {

TransitionMoveInT* TransitionMoveInT::create(float duration, Scene* scene) {
    return makeTransition<TransitionMoveInT>(duration, scene);
}

} // namespace engine
