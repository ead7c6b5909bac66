/*
 * Hands the orientation through makeTransition to the initialiser along with the scene, and
 * returns null when that refuses.
 */
#include "engine/transitions/TransitionZoomFlipAngular.h"

namespace engine {

TransitionZoomFlipAngular* TransitionZoomFlipAngular::create(float duration, Scene* scene,
                                                             TransitionOrientation orientation) {
    return makeTransition<TransitionZoomFlipAngular>(duration, scene, orientation);
}

} // namespace engine
