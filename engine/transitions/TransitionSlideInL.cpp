/*
 * Moves both scenes by the same eased amount along startOffset, which subclasses override to
 * change direction.
 */
#include "engine/transitions/TransitionSlideInL.h"

#include "engine/director/Director.h"
#include "engine/transitions/TransitionEasing.h"

namespace engine {

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    return makeTransition<TransitionSlideInL>(duration, scene);
}

void TransitionSlideInL::apply(float p) {
    const Size win = Director::sharedDirector()->getWinSize();
    const Point start = startOffset();
    const float moved = transition_easing::easeOut(p);
    const Point span(start.x * win.width, start.y * win.height);
    // With a width of 800 and start.x of -1, moved = 0.25 gives -600 here and 200 for the outgoing
    // scene, so their edges stay joined.
    m_pInScene->setPosition(span.x * (1 - moved), span.y * (1 - moved));
    m_pOutScene->setPosition(-span.x * moved, -span.y * moved);
}

} // namespace engine
