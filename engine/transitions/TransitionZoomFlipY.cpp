/*
 * Hands duration, scene and orientation through makeTransition to the initialiser, giving null on
 * refusal.
 */
#include "engine/transitions/TransitionZoomFlipY.h"

namespace engine {

TransitionZoomFlipY* TransitionZoomFlipY::create(float duration, Scene* scene,
                                                 TransitionOrientation orientation) {
    return makeTransition<TransitionZoomFlipY>(duration, scene, orientation);
}

} // namespace engine
