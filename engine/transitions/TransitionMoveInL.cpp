/*
 * Slides the incoming scene from its start offset to the origin, fast at first; subclasses change
 * the direction by overriding startOffset.
 */
#include "engine/transitions/TransitionMoveInL.h"

#include "engine/director/Director.h"
#include "engine/transitions/TransitionEasing.h"

namespace engine {

TransitionMoveInL* TransitionMoveInL::create(float duration, Scene* scene) {
    return makeTransition<TransitionMoveInL>(duration, scene);
}

void TransitionMoveInL::apply(float p) {
    const Size win = Director::sharedDirector()->getWinSize();
    const Point start = startOffset();
    // The share of the way still to go: p = 0.25 eases to 0.5, so in a window 800 wide the scene
    // stands at x = -400, and p = 1 puts it exactly at 0.
    const float left = 1 - transition_easing::easeOut(p);
    m_pInScene->setPosition(start.x * win.width * left, start.y * win.height * left);
}

} // namespace engine
