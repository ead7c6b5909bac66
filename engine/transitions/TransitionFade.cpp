/*
 * Hides the change of scenes behind a colour layer the size of the window. apply raises the
 * layer's opacity until the middle, switches the visible scene there and lowers it again; draw
 * visits the layer after the scenes so that it covers them.
 */
#include "engine/transitions/TransitionFade.h"

#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"

#include <cmath>

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B{0, 0, 0});
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return makeTransition<TransitionFade>(duration, scene, color);
}

TransitionFade::~TransitionFade() {
    if (m_pLayer) m_pLayer->release();
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
    return initWithDuration(duration, scene, Color3B{0, 0, 0});
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    m_tColor = color;
    // A repeated init replaces the layer, so the reference to the earlier one is given up first.
    if (m_pLayer) m_pLayer->release();
    const Size win = Director::sharedDirector()->getWinSize();
    m_pLayer = LayerColor::create(Color4B{color.r, color.g, color.b, 0}, win.width, win.height);
    if (m_pLayer) m_pLayer->retain();
    return m_pLayer != nullptr;
}

void TransitionFade::apply(float p) {
    // Rises from 0 to 1 and falls back: p = 0.25 and p = 0.75 both give 0.5, an opacity of 128. At
    // p = 0.5 the layer is opaque, which is why the scenes can switch there unseen.
    const float covered = p < 0.5f ? 2 * p : 2 - 2 * p;
    m_pOutScene->setVisible(p < 0.5f);
    m_pInScene->setVisible(p >= 0.5f);
    if (m_pLayer) m_pLayer->setOpacity(static_cast<uint8_t>(std::lround(255 * covered)));
}

void TransitionFade::draw() {
    visitScenes();
    if (m_pLayer) m_pLayer->visit();
}

} // namespace engine
