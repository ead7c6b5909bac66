/*
 * Draws the incoming scene at full strength, then lays a captured picture of the outgoing scene
 * over it, its opacity falling from 255 to 0 as progress goes from 0 to 1.
 */
#include "engine/transitions/TransitionCrossFade.h"

#include <cmath>

namespace engine {

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    return makeTransition<TransitionCrossFade>(duration, scene);
}

void TransitionCrossFade::draw() {
    m_pInScene->visit();
    // When the capture cannot start, the frame shows the incoming scene alone.
    if (!m_picture.begin()) return;
    m_pOutScene->visit();
    m_picture.end();
    const auto opacity = static_cast<uint8_t>(std::lround(255 * (1 - m_fProgress)));
    std::vector<V3F_C4B_T2F> triangles;
    m_picture.addQuad(triangles, m_picture.shown(), m_picture.shown(), opacity);
    m_picture.draw(triangles);
}

} // namespace engine
