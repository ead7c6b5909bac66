#pragma once

#include "engine/ui/Menu.h"

#include <vector>

// A menu whose items are dragged along one axis (x, or y when vertical)
// and snap to stop positions with an exponential ease. The stops are the
// items' positions along the axis, kept in descending order; stop k
// brings the item at -stop[k] to the menu's origin (its position when it
// first entered the scene). A short tap on an item away from the current
// stop scrolls to it; on the current one it activates it.
class MenuScroll : public engine::Menu {
public:
    static constexpr int kScrollActionTag = 0x5C011;
    static constexpr float kScrollSeconds = 0.4f;
    // A release that moved less than this is a tap.
    static constexpr int kTapDistance = 10;

    MenuScroll() = default;

    void onEnter() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    // The current stop changed; nothing here.
    virtual void onScrollIndex(int index) {}

    // The stop for a release at offset a from the origin after a drag:
    // a drag longer than a fifth of a step counts half a step further.
    // Sets index; with no stops answers a and leaves index alone.
    float getScrollNearPos(float a, float drag, int& index) const;
    // The stop index of an item at x (exact), or -1.
    int findScrollIndex(float x) const;
    // Eases to stop k; nothing for a k out of range.
    void moveToScrollIndex(int k);
    void insertPosList(float x);
    // The stops from the children's positions, and the current index.
    void initScrollPosList();

    const std::vector<float>& getPosList() const { return m_vPosList; }
    int getCurIndex() const { return m_nCurIndex; }
    void setEnableScroll(bool enabled) { m_bEnableScroll = enabled; }
    bool isEnableScroll() const { return m_bEnableScroll; }
    bool isVertical() const { return m_bVertical; }
    const engine::Point& getOrigin() const { return m_tOrigin; }

protected:
    float axisOf(const engine::Point& p) const { return m_bVertical ? p.y : p.x; }
    engine::Point onAxis(const engine::Point& base, float along) const;
    void easeTo(const engine::Point& target);

    int m_nCurIndex = 0;
    bool m_bVertical = false;
    std::vector<float> m_vPosList;
    engine::Point m_tTouchStart;
    engine::Point m_tStartPos;
    engine::Point m_tOrigin;
    bool m_bEnableScroll = true;
    bool m_bOriginRecorded = false;
};
