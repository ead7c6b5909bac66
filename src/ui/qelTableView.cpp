/*
 * Keeps the base table view's used and free cell lists, positions and content size in step with a
 * cell count that lives in the event handle. Insertion and removal change that counter and then
 * call relayout, which either only moves the layout or frees the shown cells and asks for them
 * again through scrollViewDidScroll. scrollTo places the container at once or runs a tagged action
 * whose first and last steps switch a per-frame delegate notification on and off. Without an event
 * handle count() is 0, so the handle must be set before cells can be inserted, removed or counted.
 */
#include "src/ui/qelTableView.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseExponential.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using engine::Point;
using engine::TableViewCell;

qelTableView::~qelTableView() {
    if (m_bOwnsEventHandle) delete m_pEventHandle;
    m_pEventHandle = nullptr;
    setDataSource(nullptr);
    setTableDelegate(nullptr);
    // The array exists only after a successful initWithViewSize, hence the null check.
    if (m_pPlacements) m_pPlacements->release();
}

bool qelTableView::initWithViewSize(const engine::Size& size, engine::Node* container) {
    if (!engine::TableView::initWithViewSize(size, container)) return false;
    // The view holds its own reference, given back in the destructor; the null check keeps a
    // repeated init from replacing an array still held.
    if (!m_pPlacements) {
        m_pPlacements = engine::Array::createWithCapacity(32);
        m_pPlacements->retain();
    }
    return true;
}

void qelTableView::setEventHandle(qelTableViewEventHandle* handle, bool owned) {
    // Setting the same handle again must not delete it; such a call only changes who owns it.
    if (m_bOwnsEventHandle && m_pEventHandle != handle) delete m_pEventHandle;
    setDataSource(handle);
    setTableDelegate(handle);
    m_pEventHandle = handle;
    m_bOwnsEventHandle = handle && owned;
}

bool qelTableView::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    return engine::TableView::ccTouchBegan(touch, event);
}

void qelTableView::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // Only the drag is dropped here. ccTouchBegan still goes to the base, so a view with scrolling
    // switched off keeps receiving touches.
    if (m_bMoving || !m_bScrollEnabled) return;
    engine::TableView::ccTouchMoved(touch, event);
}

void qelTableView::reloadData() {
    if (m_pPlacements) m_pPlacements->removeAllObjects();
    engine::TableView::reloadData();
}

void qelTableView::_reset() {
    // Walking from the back puts the cells on the free list in reverse order, which decides the
    // one an untagged dequeue takes first.
    for (auto it = m_cellsUsed.rbegin(); it != m_cellsUsed.rend(); ++it) {
        TableViewCell* cell = *it;
        m_cellsFreed.push_back(cell); // the used list's reference moves over
        m_indices.erase(cell->getIdx());
        cell->reset();
        // A cell that has been moved under another parent stays there.
        if (cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
    }
    m_cellsUsed.clear();
    m_indices.clear();
    m_pTouchedCell = nullptr;
}

// Unlike _reset, this tells the delegate about each cell before it is recycled. The container is
// not repositioned here, so the list stays where it was scrolled.
void qelTableView::reloadDataNoAdjust() {
    if (m_pPlacements) m_pPlacements->removeAllObjects();
    for (TableViewCell* cell : m_cellsUsed) {
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_cellsFreed.push_back(cell);
        cell->reset();
        if (cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
    }
    m_indices.clear();
    m_cellsUsed.clear();
    m_pTouchedCell = nullptr;
    _updateCellPositions();
    _updateContentSize(false);
    // The scroll notification is what fetches cells for the visible range, so an empty list has no
    // need of it.
    if (count() != 0) scrollViewDidScroll(this);
}

void qelTableView::resetNumberOfCellsInTableView(unsigned number, bool reload, bool resetOffset) {
    // A count equal to the current one returns before the reload, so reload = true has no effect
    // then.
    if (!m_pEventHandle || m_pEventHandle->getNumberOfCellsInTableView() == number) return;
    m_pEventHandle->setNumberOfCellsInTableView(number);
    if (!reload) return;
    if (resetOffset) {
        reloadData();
    } else {
        reloadDataNoAdjust();
    }
}

void qelTableView::insertCellAtIndex(unsigned index) {
    // Any place from the head to just after the tail, an empty list too.
    if (index == TableViewCell::kInvalidIndex || !m_pEventHandle) return;
    const unsigned before = count();
    if (index > before) return;
    // The range must be read before the counter grows. With cells 2 to 5 shown, inserting at 5
    // refills the view, while inserting at 6 only updates positions and content size.
    const int lastShown = getShowRange().second;
    m_pEventHandle->setNumberOfCellsInTableView(before + 1);
    relayout(before == 0 || static_cast<int>(index) <= lastShown);
}

void qelTableView::relayout(bool refill) {
    if (refill) _reset();
    _updateCellPositions();
    _updateContentSize(false);
    if (refill) scrollViewDidScroll(this);
}

void qelTableView::removeCellAtIndex(unsigned index) {
    if (index == TableViewCell::kInvalidIndex || !m_pEventHandle) return;
    const unsigned before = count();
    if (before == 0 || index > before - 1) return;
    m_pEventHandle->setNumberOfCellsInTableView(before - 1);
    const int lastShown = getShowRange().second;
    // -1 means that the last cell has just gone; the refill then takes the leftover cell off the
    // container.
    const bool refill = lastShown == -1 || static_cast<int>(index) <= lastShown;
    relayout(refill);
    if (refill) deaccelerateScrolling(0);
}

TableViewCell* qelTableView::dequeueCellByStringTag(const char* tag) {
    if (m_cellsFreed.empty()) return nullptr;
    // A null or empty tag keeps this front position; otherwise the first free cell with an equal
    // tag is taken.
    auto at = m_cellsFreed.begin();
    if (tag && *tag) {
        at = std::find_if(m_cellsFreed.begin(), m_cellsFreed.end(),
                          [tag](const TableViewCell* cell) { return cell->getStringTag() == tag; });
        if (at == m_cellsFreed.end()) return nullptr;
    }
    TableViewCell* cell = *at;
    m_cellsFreed.erase(at); // the free list's reference goes to the pool
    cell->autorelease();
    return cell;
}

void qelTableView::_setIndexForCell(unsigned index, TableViewCell* cell) {
    cell->setAnchorPoint(Point(0, 0));
    cell->setIdx(index);
    // Cells from the first animated index on start one slot further along and slide into their
    // own: index 3 starts at the offset of index 4. The move is also kept in the placements array,
    // which the next reload empties.
    if (m_bAnimatedPlacement && index >= m_uFirstAnimatedIndex) {
        cell->setPosition(offsetFromIndex(index + 1));
        engine::Action* move = engine::MoveTo::create(m_fPlacementSeconds, offsetFromIndex(index));
        m_pPlacements->addObject(move);
        cell->runAction(move);
        return;
    }
    cell->setPosition(offsetFromIndex(index));
}

std::pair<int, int> qelTableView::getShowRange() const {
    const unsigned n = count();
    if (n == 0) return {-1, -1};
    const bool topDown = m_eVordering == kFillTopDown;
    const float sx = m_pContainer->getScaleX(), sy = m_pContainer->getScaleY();
    // The negated content offset is the view's lower left corner in container space. For a
    // top-down list 100 high at scale 1 with offset y -300, the visible band is 300 to 400, so the
    // first index is looked up at 400 and the last at 300.
    Point offset = getContentOffset() * -1.0f;
    if (topDown) offset.y += m_tViewSize.height / sy;
    int first = indexFromOffset(offset);
    offset.y += topDown ? -m_tViewSize.height / sy : m_tViewSize.height / sy;
    offset.x += m_tViewSize.width / sx;
    int last = indexFromOffset(offset);
    // A lookup past the cells gives -1, which is read as the last cell.
    if (first == -1) first = static_cast<int>(n) - 1;
    if (last == -1) last = static_cast<int>(n) - 1;
    return {first, last};
}

float qelTableView::_getCellSize(unsigned index) const {
    // A size is the gap between two neighbouring positions, so the entry after the index must
    // exist too. Positions 0, 40, 100 give cell 1 a size of 60.
    if (count() == 0 || index >= count() || index + 1 >= m_cellsPositions.size()) return 0;
    return m_cellsPositions[index + 1] - m_cellsPositions[index];
}

void qelTableView::scrollTo(float rate, bool immediate) {
    if (m_eDirection == kDirectionBoth || !m_pContainer) return;
    const Point low = minContainerOffset(), high = maxContainerOffset();
    // The axes run opposite ways. With limits -300 and 0, rate 0.25 gives x = -75 for a horizontal
    // list but y = -225 for a vertical one, whose start is at the low limit.
    const Point target = m_eDirection == kDirectionHorizontal
                             ? Point(low.x + (high.x - low.x) * (1 - rate), low.y)
                             : Point(high.x, high.y - (high.y - low.y) * (1 - rate));
    if (immediate) {
        m_pContainer->setPosition(target);
        if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
        return;
    }
    const Point distance = target - m_pContainer->getPosition();
    m_tScrollDistance = distance;
    const float along = m_eDirection == kDirectionHorizontal ? distance.x : distance.y;
    // The time follows the distance within bounds: 120 points take 1 second, 30 points are raised
    // to 0.5 and 600 points are cut to 2.
    const float seconds =
        std::clamp(std::fabs(along) / kScrollPointsPerSecond, kScrollMinSeconds, kScrollMaxSeconds);
    // Two relative moves running together would add up, so the earlier one is stopped. It then
    // never reaches scrollToEnd; the new run's last step clears the flag and the schedule instead.
    m_pContainer->stopActionByTag(kScrollToTag);
    engine::Action* run = engine::Sequence::create(
        {engine::CallFunc::create([this] { scrollToStart(); }),
         engine::EaseExponentialOut::create(engine::MoveBy::create(seconds, distance)),
         engine::CallFunc::create([this] { scrollToEnd(); })});
    run->setTag(kScrollToTag);
    m_pContainer->runAction(run);
}

void qelTableView::scrollToStart() {
    m_bScrollingTo = true;
    schedule(schedule_selector(qelTableView::scrollToUpdate));
}

void qelTableView::scrollToUpdate(float) {
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void qelTableView::scrollToEnd() {
    unschedule(schedule_selector(qelTableView::scrollToUpdate));
    // Cleared before the last notification, so a delegate that asks isMoving() there no longer
    // sees this scroll.
    m_bScrollingTo = false;
    // The last step of the move came after this frame's update.
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

bool qelTableView::isMoving() const {
    return m_bScrollingTo || engine::TableView::isMoving();
}
