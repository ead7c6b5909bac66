/*
 * Turns and scales both scenes from one progress value, each in its own half.
 */
#include "engine/transitions/TransitionRotoZoom.h"

#include "engine/transitions/TransitionEasing.h"

namespace engine {

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* scene) {
    return makeTransition<TransitionRotoZoom>(duration, scene);
}

void TransitionRotoZoom::apply(float p) {
    using namespace transition_easing;
    constexpr float kSmallest = 0.001f;
    const float out = halfProgress(p, 0), in = halfProgress(p, 0.5f);
    m_pOutScene->setScale(1 - (1 - kSmallest) * out);
    // 720 degrees is two full turns; the incoming scene counts down towards 0, so it lands
    // upright.
    m_pOutScene->setRotation(720 * out);
    m_pInScene->setScale(kSmallest + (1 - kSmallest) * in);
    m_pInScene->setRotation(720 * (1 - in));
}

} // namespace engine
