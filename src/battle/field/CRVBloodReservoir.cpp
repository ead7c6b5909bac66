/*
 * Tracks one unit's HP as a bar that fades in on change, animates its value and fades out when
 * idle. A change goes from refresh, which reads and clamps the host's share, through
 * refreshToPercent to the virtual refreshBlood, and then to show. Refreshes do nothing until
 * setActive(true), and following needs recordStartPos once before updatePosition. The per-frame
 * update advances a private clock that times the auto hide.
 */
#include "src/battle/field/CRVBloodReservoir.h"

#include "src/battle/field/CRVBloodHost.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Assert.h"
#include "engine/scene/ColorNode.h"

namespace {

const engine::Color4B kFrameColour{50, 50, 50, 255};
const engine::Color4B kBackgroundColour{234, 85, 65, 255};
const engine::Color4B kValueColour{245, 226, 0, 255};

} // namespace

void CRVBloodReservoir::setPartOpacity(engine::Node* part, uint8_t opacity) {
    if (auto* coloured = dynamic_cast<engine::ColorNode*>(part)) coloured->setOpacity(opacity);
}

CRVBloodReservoir* CRVBloodReservoir::createBlood(CRVBloodHost* host, const engine::Size& size) {
    auto* bar = new CRVBloodReservoir();
    bar->onInit(size);
    bar->setHostObj(host);
    bar->ignoreAnchorPointForPosition(false);
    return bar;
}

CRVBloodReservoir::~CRVBloodReservoir() {
    if (m_pHostNode) m_pHostNode->release();
}

void CRVBloodReservoir::onInit(const engine::Size& size) {
    ENGINE_ASSERT(!m_pBackground && !m_pValueBar, "CRVBloodReservoir: the bar is initialised already");
    // Past the assertion, a second call still changes nothing, so the parts are not added twice.
    if (m_pBackground || m_pValueBar) return;
    initWithColor(kFrameColour, size.width, size.height);
    m_tBorder = engine::Size(1, 1);
    const engine::Size inner(size.width - 2 * m_tBorder.width, size.height - 2 * m_tBorder.height);
    engine::LayerColor* background = engine::LayerColor::create(kBackgroundColour, inner.width, inner.height);
    background->setPosition(engine::Point(m_tBorder.width, m_tBorder.height));
    addChild(background, 100);
    m_pBackground = background;
    engine::LayerColor* value = engine::LayerColor::create(kValueColour, inner.width, inner.height);
    value->setPosition(engine::Point(m_tBorder.width, m_tBorder.height));
    // Anchored at the left edge, so that scaling x shrinks the bar towards the left.
    value->setAnchorPoint(engine::Point(0, 0));
    addChild(value, 200);
    m_pValueBar = value;
    resetBlood();
    setOpacity(0);
}

void CRVBloodReservoir::reset() {
    setOpacity(0);
    setVisible(true);
    resetBlood();
    stopActionByTag(kShowActionTag);
    m_bActive = false;
    m_bHideWhenEmpty = false;
    m_bFollowsHost = false;
    m_bShown = false;
    m_bAutoHide = true;
    m_fLastShown = 0;
    m_fClock = 0;
}

void CRVBloodReservoir::resetBlood() {
    if (m_pValueBar) m_pValueBar->setScaleX(1);
}

float CRVBloodReservoir::getBloodPercent() {
    return m_pValueBar ? m_pValueBar->getScaleX() : 1.0f;
}

bool CRVBloodReservoir::refreshBlood(float percent) {
    if (!m_pValueBar) return true;
    m_pValueBar->stopActionByTag(kValueActionTag);
    engine::Action* scale = engine::ScaleTo::create(kValueTime, percent, 1);
    scale->setTag(kValueActionTag);
    m_pValueBar->runAction(scale);
    return true;
}

float CRVBloodReservoir::getCurrentPercent() {
    if (!m_pHost) return 0;
    const int maximum = m_pHost->getBloodMaxHP();
    if (maximum <= 0) return 0;
    return static_cast<float>(m_pHost->getBloodCurrentHP()) / static_cast<float>(maximum);
}

void CRVBloodReservoir::setOpacity(uint8_t opacity) {
    engine::LayerColor::setOpacity(opacity);
    setPartOpacity(m_pBackground, opacity);
    setPartOpacity(m_pValueBar, opacity);
}

void CRVBloodReservoir::update(float dt) {
    m_fClock += dt;
    if (!m_bShown) return;
    const bool stale = m_bAutoHide && m_fClock - m_fLastShown > kAutoHideDelay;
    // Reads the share on display, not the host's HP, so the bar runs down to empty before it
    // fades.
    const bool empty = m_bHideWhenEmpty && getBloodPercent() < 0.001f;
    // show clears m_bShown, so the next update returns early and the fade is not restarted.
    if (stale || empty) show(false);
}

void CRVBloodReservoir::onEnter() {
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void CRVBloodReservoir::onExit() {
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void CRVBloodReservoir::setHostObj(CRVBloodHost* host) {
    if (host == m_pHost) return;
    engine::Node* node = host ? host->getBloodHostNode() : nullptr;
    // Retained before the old node is released, in case both are the same node.
    if (node) node->retain();
    if (m_pHostNode) m_pHostNode->release();
    m_pHostNode = node;
    // A host without a node counts as none, so a set m_pHost implies a set m_pHostNode;
    // updatePosition relies on it.
    m_pHost = node ? host : nullptr;
}

void CRVBloodReservoir::show(bool shown) {
    m_bShown = shown;
    stopActionByTag(kShowActionTag);
    engine::Action* fade = engine::FadeTo::create(kShowTime, shown ? m_nShownOpacity : 0);
    fade->setTag(kShowActionTag);
    runAction(fade);
}

void CRVBloodReservoir::refresh() {
    if (!m_bActive || !m_pHost) return;
    float percent = getCurrentPercent();
    // 45 of 60 HP gives 0.75; HP above the maximum shows as full and negative HP as empty.
    if (percent > 1) percent = 1;
    if (percent < 0.001f) percent = 0;
    refreshToPercent(percent);
}

void CRVBloodReservoir::refreshToPercent(float percent) {
    if (!m_pValueBar || !m_bActive || !refreshBlood(percent)) return;
    if (!m_bShown) show(true);
    // Each change restarts the wait: one at clock 10 keeps the bar up until the clock passes 14.
    if (m_bAutoHide) m_fLastShown = m_fClock;
}

void CRVBloodReservoir::setActive(bool active) {
    m_bActive = active;
    // With auto hide on, the bar stays as it is until the next value change shows it.
    if (m_bAutoHide) return;
    setOpacity(m_nShownOpacity);
    refresh();
}

void CRVBloodReservoir::setAutoHide(bool autoHide) {
    m_bAutoHide = autoHide;
    if (autoHide) return;
    setOpacity(m_nShownOpacity);
    refresh();
}

engine::Point CRVBloodReservoir::hostPosInParent() const {
    engine::Node* hostParent = m_pHostNode ? m_pHostNode->getParent() : nullptr;
    if (!hostParent || !getParent()) return engine::Point(0, 0);
    // Goes through world space, because the bar and the host may hang under different parents.
    return getParent()->convertToNodeSpace(hostParent->convertToWorldSpace(m_pHostNode->getPosition()));
}

void CRVBloodReservoir::recordStartPos() {
    if (!m_pHost) return;
    const engine::Point host = hostPosInParent();
    // A host at (100, 50) and a bar at (100, 90) give (0, 40); with the host at (130, 50) the bar
    // goes to (130, 90).
    m_tOffset = engine::Point(getPosition().x - host.x, getPosition().y - host.y);
    m_bFollowsHost = true;
}

void CRVBloodReservoir::updatePosition() {
    if (!m_bActive || !getParent() || !m_pHost || !m_pHostNode->getParent() || !m_bFollowsHost) return;
    const engine::Point host = hostPosInParent();
    setPosition(engine::Point(host.x + m_tOffset.x, host.y + m_tOffset.y));
}

void CRVBloodReservoir::addDecorate(engine::Node* node, const engine::Point& relative, float scale,
                                    int zOrder) {
    if (!node) return;
    addChild(node, zOrder);
    if (auto* coloured = dynamic_cast<engine::ColorNode*>(node)) coloured->setCascadeOpacityEnabled(true);
    node->setScale(scale);
    const engine::Size bar = getContentSize();
    // Measured after scaling, so the offset below fits the node's size as drawn. For a bar of 60
    // by 8 and a centred node of 20 by 10, (0, 1) gives (30, 13), and the node's lower edge at 8
    // meets the bar's top.
    const engine::Size size = node->boundingBox().size;
    node->setPosition(engine::Point(bar.width / 2 + (bar.width + size.width) / 2 * relative.x,
                                    bar.height / 2 + (bar.height + size.height) / 2 * relative.y));
}
