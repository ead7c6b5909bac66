#pragma once

#include "engine/base/Array.h"
#include "engine/ui/TableView.h"
#include "src/ui/qelTableViewEventHandle.h"

#include <string>
#include <utility>

// The system's table view: string-tagged cell reuse, a cell counter kept
// by its event handle, insertion and removal without a full reload, reload
// with or without resetting the offset, a scroll switch and scrollTo by a
// rate of the scroll range.
class qelTableView : public engine::TableView {
public:
    static constexpr float kScrollPointsPerSecond = 120;
    static constexpr float kScrollMinSeconds = 0.5f;
    static constexpr float kScrollMaxSeconds = 2.0f;
    static constexpr int kScrollToTag = 0x5C2012;

    ~qelTableView() override;

    void draw() override {}
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    bool initWithViewSize(const engine::Size& size, engine::Node* container) override;
    void insertCellAtIndex(unsigned index) override;
    void removeCellAtIndex(unsigned index) override;

    void reloadData() override;
    virtual void _reset();
    virtual void reloadDataNoAdjust();
    // The handle becomes data source and delegate; an owned one dies with
    // the view.
    virtual void setEventHandle(qelTableViewEventHandle* handle, bool owned);
    qelTableViewEventHandle* getEventHandle() const { return m_pEventHandle; }
    virtual void resetNumberOfCellsInTableView(unsigned count, bool reload, bool resetOffset);
    // A free cell with the tag (any free cell for an empty tag), taken off
    // the free list and autoreleased; null when none.
    virtual engine::TableViewCell* dequeueCellByStringTag(const char* tag);
    // rate 0 is the list's start, 1 its end; nothing for "both".
    virtual void scrollTo(float rate, bool immediate);
    virtual bool getIsEnableScroll() const { return m_bScrollEnabled; }
    virtual void setIsEnableScroll(bool enabled) { m_bScrollEnabled = enabled; }

    // First and last visible index; (-1, -1) without cells.
    std::pair<int, int> getShowRange() const;
    float _getCellSize(unsigned index) const;
    bool isMovingPlacement() const { return m_bMoving; }
    // Dragged, gliding, animated or running a scrollTo.
    bool isMoving() const override;
    engine::Array* getPendingPlacements() const { return m_pPlacements; }

protected:
    void _setIndexForCell(unsigned index, engine::TableViewCell* cell) override;
    void _moveCallback() { m_bMoving = false; }
    // Positions and content size anew, the offset kept; with refill the
    // shown cells are dropped and asked for again.
    void relayout(bool refill);
    void scrollToUpdate(float dt);
    void scrollToStart();
    void scrollToEnd();
    unsigned count() const { return m_pEventHandle ? m_pEventHandle->getNumberOfCellsInTableView() : 0; }

    bool m_bScrollEnabled = true;
    qelTableViewEventHandle* m_pEventHandle = nullptr;
    bool m_bOwnsEventHandle = false;
    unsigned m_uFirstAnimatedIndex = 0;
    bool m_bAnimatedPlacement = false;
    engine::Array* m_pPlacements = nullptr; // retained
    float m_fPlacementSeconds = 0.2f;
    bool m_bMoving = false;
    bool m_bScrollingTo = false;
};
