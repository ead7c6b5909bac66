/*
 * Scales both scenes in opposite directions from one eased progress, about anchors moved off
 * centre.
 */
#include "engine/transitions/TransitionShrinkGrow.h"

#include "engine/transitions/TransitionEasing.h"

namespace engine {

TransitionShrinkGrow* TransitionShrinkGrow::create(float duration, Scene* scene) {
    return makeTransition<TransitionShrinkGrow>(duration, scene);
}

void TransitionShrinkGrow::apply(float p) {
    constexpr float kSmallest = 0.001f;
    const float e = transition_easing::easeOut(p);
    m_pInScene->setAnchorPoint(Point(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(Point(1 / 3.0f, 0.5f));
    // At e = 0.5 both scales are 0.5005; the 0.001 keeps either from ending at zero.
    m_pInScene->setScale(kSmallest + (1 - kSmallest) * e);
    m_pOutScene->setScale(1 - (1 - kSmallest) * e);
}

} // namespace engine
