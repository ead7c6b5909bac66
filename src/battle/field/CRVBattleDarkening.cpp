/*
 * Darkens the battle by fading the opacity of black layers that the caller owns and passes in.
 * setLayerDark counts its requests, so overlapping ones share one fade in and one fade out, while
 * setCutInDark keeps no count and replaces a running flash. Both first centre their layer on the
 * window, and syncDarkLayerPosByCamera then keeps it in place as the camera moves.
 */
#include "src/battle/field/CRVBattleDarkening.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/LayerColor.h"

#include <algorithm>

namespace {

engine::Size frameSize() {
    engine::GLView* view = engine::Director::sharedDirector()->getOpenGLView();
    return view ? view->getFrameSize() : engine::Director::sharedDirector()->getWinSize();
}

} // namespace

engine::LayerColor* CRVBattleDarkening::createLayerDark(engine::Node* map) {
    const engine::Size frame = frameSize();
    // Anchored at its middle, a layer for a frame 1000 wide is 3000 wide and reaches 1500 to each
    // side of its position.
    engine::LayerColor* layer =
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, frame.width * 3, frame.height * 3);
    // Without this the position would set the layer's lower left corner instead of its middle.
    layer->ignoreAnchorPointForPosition(false);
    layer->setAnchorPoint(engine::Point(0.5f, 0.5f));
    if (map)
        layer->setPosition(map->convertToNodeSpace(engine::Point(frame.width * 0.5f, frame.height * 0.5f)));
    return layer;
}

// The window's centre is converted into the map's space, so the layer lands mid-screen wherever
// the map has scrolled. Without a map it stays where it is.
void CRVBattleDarkening::centreOnWindow(engine::LayerColor* layer, engine::Node* map) {
    if (!map) return;
    const engine::Size win = engine::Director::sharedDirector()->getWinSize();
    layer->setPosition(map->convertToNodeSpace(engine::Point(win.width * 0.5f, win.height * 0.5f)));
}

// The fade, followed by the callback when there is one.
engine::FiniteTimeAction* CRVBattleDarkening::thenCall(engine::FiniteTimeAction* fade,
                                                       engine::FiniteTimeAction* callback) {
    return callback ? engine::Sequence::createWithTwoActions(fade, callback) : fade;
}

void CRVBattleDarkening::setLayerDark(engine::LayerColor* lower, engine::Node* map, bool dark,
                                      engine::FiniteTimeAction* callback) {
    // Without a layer the request is not counted and the callback does not run.
    if (!lower) return;
    int32_t count;
    if (dark) {
        // The count before a darkening and the count after a release are both 0 just when
        // something must be seen. Two darkenings and two releases give 0, 1, 1, 0: fade in,
        // nothing, nothing, fade out.
        count = m_nDarkRequests++;
    } else {
        // A release too many stays at 0 rather than going negative, so the next darkening still
        // fades in.
        m_nDarkRequests = std::max(m_nDarkRequests - 1, 0);
        count = m_nDarkRequests;
    }
    if (count != 0) {
        if (callback) lower->runAction(callback);
        return;
    }
    centreOnWindow(lower, map);
    lower->runAction(thenCall(dark ? engine::FadeTo::create(kLayerDarkInTime, kLayerDarkOpacity)
                                   : engine::FadeTo::create(kLayerDarkOutTime, 0),
                              callback));
}

void CRVBattleDarkening::setCutInDark(engine::LayerColor* upper, engine::Node* map, float duration,
                                      engine::FiniteTimeAction* callback) {
    if (!upper) return;
    centreOnWindow(upper, map);
    upper->stopActionByTag(kCutInActionTag);
    // The fade in takes half the time but at most 0.1: a duration of 0.5 splits into 0.1 and 0.4,
    // one of 0.1 into 0.05 and 0.05.
    const float in = std::min(duration * 0.5f, 0.1f);
    engine::FiniteTimeAction* flash =
        thenCall(engine::Sequence::createWithTwoActions(engine::FadeTo::create(in, kCutInOpacity),
                                                        engine::FadeTo::create(duration - in, 0)),
                 callback);
    // The tag goes on the whole sequence, so stopping it by tag also drops a callback still
    // waiting at its end.
    flash->setTag(kCutInActionTag);
    upper->runAction(flash);
}

void CRVBattleDarkening::syncDarkLayerPosByCamera(engine::Node* camera, engine::Node* map,
                                                  engine::LayerColor* lower, engine::LayerColor* upper) {
    if (!camera) return;
    float x = camera->getPositionX();
    engine::Node* parent = camera->getParent();
    // Under another parent the camera's position is in that parent's space, so it goes through
    // world space into the map's. Only x is used; the layers keep the y of their last centring.
    if (map && parent && parent != map)
        x = map->convertToNodeSpace(parent->convertToWorldSpace(camera->getPosition())).x;
    for (engine::LayerColor* layer : {lower, upper})
        if (layer) layer->setPositionX(x);
}
