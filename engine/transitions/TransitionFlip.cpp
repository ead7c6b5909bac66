/*
 * Imitates a page turn with flat scaling, skewing and rotation. apply splits the progress into two
 * halves, shows one scene in each and passes both to turn, where the subclass's axis decides which
 * side narrows and how the scene leans.
 */
#include "engine/transitions/TransitionFlip.h"

#include "engine/transitions/TransitionEasing.h"

#include <cmath>
#include <numbers>

namespace engine {

void TransitionFlip::apply(float p) {
    using namespace transition_easing;
    // The outgoing scene goes from 0 to 1 and the incoming one from 1 back to 0: at p = 0.75 they
    // are at 1 and 0.5.
    const float out = halfProgress(p, 0), in = 1 - halfProgress(p, 0.5f);
    // Half size at the middle of a zooming flip.
    const float zoom = zooms() ? 1 - 0.5f * std::sin(std::numbers::pi_v<float> * p) : 1;
    m_pOutScene->setVisible(p < 0.5f);
    m_pInScene->setVisible(p >= 0.5f);
    turn(m_pOutScene, out, zoom);
    turn(m_pInScene, in, zoom);
}

void TransitionFlip::turn(Scene* scene, float turned, float zoom) const {
    // The width seen of a page turned by a quarter turn times `turned`.
    const float seen = std::cos(0.5f * std::numbers::pi_v<float> * turned);
    // The lean is zero both flat and edge-on and peaks at 20 degrees halfway, so the scenes meet
    // and finish without a tilt.
    const float lean = 20 * direction() * std::sin(std::numbers::pi_v<float> * turned);
    scene->setScaleX(zoom * (axis() == Axis::Y ? 1 : seen));
    scene->setScaleY(zoom * (axis() == Axis::Y ? seen : 1));
    // Cleared on each call so that only the tilt chosen below applies.
    scene->setSkewX(0);
    scene->setSkewY(0);
    scene->setRotation(0);
    switch (axis()) {
    case Axis::X:
        scene->setSkewY(lean);
        break;
    case Axis::Y:
        scene->setSkewX(lean);
        break;
    case Axis::Angular:
        scene->setRotation(45 * direction() * turned);
        break;
    }
}

} // namespace engine
