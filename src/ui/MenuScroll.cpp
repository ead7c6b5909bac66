/*
 * Drags a menu along one axis and settles it on a stop. The descending stop list has to be filled
 * before anything can snap or scroll. A touch goes from began through moved to ended or cancelled,
 * with m_eState letting in one at a time. On release, a tap activates its item or scrolls to it,
 * and a drag picks a near stop, counted as an offset from the recorded origin.
 */
#include "src/ui/MenuScroll.h"

#include "engine/actions/EaseExponential.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using engine::Point;

void MenuScroll::onEnter() {
    // Recorded once, so that coming back on stage while scrolled does not shift every stop.
    if (!m_bOriginRecorded) {
        m_tOrigin = getPosition();
        m_bOriginRecorded = true;
    }
    engine::Menu::onEnter();
}

void MenuScroll::registerWithTouchDispatcher() {
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, getTouchPriorityStr(true), true);
}

Point MenuScroll::onAxis(const Point& base, float along) const {
    return m_bVertical ? Point(base.x, base.y + along) : Point(base.x + along, base.y);
}

bool MenuScroll::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (m_eState != kStateWaiting || !isVisible() || !m_bEnableScroll) return false;
    m_tTouchStart = touch->getLocation();
    m_tStartPos = getPosition();
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem) m_pSelectedItem->selected();
    m_eState = kStateTrackingTouch;
    return true;
}

void MenuScroll::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    ENGINE_ASSERT(m_eState == kStateTrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    const Point moved = touch->getLocation() - m_tTouchStart;
    setPosition(onAxis(m_tStartPos, axisOf(moved)));
}

void MenuScroll::ccTouchEnded(engine::Touch*, engine::Event*) {
    ENGINE_ASSERT(m_eState == kStateTrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    const float drag = axisOf(getPosition() - m_tStartPos);
    // The cast drops the fraction, so 9.9 is still a tap and 10 is a drag.
    const int distance = std::abs(static_cast<int>(drag));
    engine::MenuItem* item = m_pSelectedItem;
    m_pSelectedItem = nullptr;
    m_eState = kStateWaiting;
    if (item) item->unselected();
    if (distance < kTapDistance && item) {
        const int index = findScrollIndex(axisOf(item->getPosition()));
        // An ease still under way also turns the tap into a scroll, as the menu is not at rest
        // yet.
        if (index != m_nCurIndex || getActionByTag(kScrollActionTag)) {
            moveToScrollIndex(index);
            return;
        }
        // The callback may remove the menu.
        retain();
        item->activate();
        // Read before release, which may free the menu; a menu taken off stage is not touched
        // again.
        const bool stillRunning = isRunning();
        release();
        if (!stillRunning) return;
    }
    // Without stops there is nothing to snap to.
    if (m_vPosList.empty()) return;
    int index = m_nCurIndex;
    const float stop = getScrollNearPos(axisOf(getPosition() - m_tOrigin), drag, index);
    if (index != m_nCurIndex) {
        m_nCurIndex = index;
        onScrollIndex(index);
    }
    easeTo(onAxis(m_tOrigin, stop));
}

void MenuScroll::ccTouchCancelled(engine::Touch*, engine::Event*) {
    ENGINE_ASSERT(m_eState == kStateTrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
    m_eState = kStateWaiting;
}

float MenuScroll::getScrollNearPos(float a, float drag, int& index) const {
    const std::vector<float>& p = m_vPosList;
    if (p.empty()) return a;
    // One stop has no step to measure a drag by.
    if (p.size() > 1) {
        // The first two stops stand for the spacing of them all. With stops 100, 0 and -100, a
        // drag of 30 from 0 exceeds 20 and raises a to 80, which snaps to 100 instead of back to
        // 0.
        const float step = p[0] - p[1];
        if (static_cast<float>(std::abs(static_cast<int>(drag))) > step / 5)
            a += drag > 0 ? step * 0.5f : -step * 0.5f;
    }
    if (a > p.front()) {
        index = 0;
        return p.front();
    }
    if (a < p.back()) {
        index = static_cast<int>(p.size()) - 1;
        return p.back();
    }
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i] >= a && a >= p[i + 1]) {
            // A tie goes to the lower stop: 50 between 100 and 0 gives 0.
            index = (a - p[i + 1] <= p[i] - a) ? static_cast<int>(i) + 1 : static_cast<int>(i);
            return p[static_cast<std::size_t>(index)];
        }
    }
    index = 0;
    return p.front();
}

// The index is mirrored because the menu moves against the item: with stops 100, 0 and -100 the
// item at 100 gets index 2, whose stop -100 brings it to the origin. This pairing relies on
// positions laid out evenly around 0.
int MenuScroll::findScrollIndex(float x) const {
    const int n = static_cast<int>(m_vPosList.size());
    for (int i = 0; i < n; ++i)
        if (m_vPosList[static_cast<std::size_t>(i)] == x) return n - 1 - i;
    return -1;
}

void MenuScroll::easeTo(const Point& target) {
    stopActionByTag(kScrollActionTag);
    engine::Action* ease = engine::EaseExponentialOut::create(engine::MoveTo::create(kScrollSeconds, target));
    ease->setTag(kScrollActionTag);
    runAction(ease);
}

void MenuScroll::moveToScrollIndex(int k) {
    if (k < 0 || k >= static_cast<int>(m_vPosList.size())) return;
    m_nCurIndex = k;
    easeTo(onAxis(m_tOrigin, m_vPosList[static_cast<std::size_t>(k)]));
    onScrollIndex(k);
}

void MenuScroll::insertPosList(float x) {
    if (std::find(m_vPosList.begin(), m_vPosList.end(), x) != m_vPosList.end()) return;
    // getScrollNearPos needs the descending order, as it takes the front for the highest stop and
    // the back for the lowest.
    m_vPosList.insert(std::upper_bound(m_vPosList.begin(), m_vPosList.end(), x, std::greater<float>()), x);
}

void MenuScroll::initScrollPosList() {
    if (getChildren().empty()) return;
    m_vPosList.clear();
    for (engine::Node* child : getChildren())
        insertPosList(axisOf(child->getPosition()));
    int index = m_nCurIndex;
    // Only the index is wanted here; a drag of 0 adds no half step, and the menu stays where it
    // is.
    getScrollNearPos(axisOf(getPosition()), 0, index);
    m_nCurIndex = index;
}
