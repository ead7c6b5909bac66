/*
 * Keeps cells on hand for just the rows in view. Row sizes from the data source become prefix
 * sums, which give the content size, a cell's position and the row under a point. The table is its
 * own scroll delegate, so a moved offset leads to scrollViewDidScroll, which frees cells that left
 * and asks for missing ones. The table holds one reference to a cell, passed between the used and
 * free lists. Positions must be rebuilt before the content size, which reads the last of them.
 */
#include "engine/ui/TableView.h"

#include "engine/director/Touch.h"

#include <algorithm>

namespace engine {

namespace {

bool byIndex(const TableViewCell* a, const TableViewCell* b) {
    return a->getIdx() < b->getIdx();
}

} // namespace

TableView::~TableView() {
    for (TableViewCell* cell : m_cellsUsed)
        cell->release();
    for (TableViewCell* cell : m_cellsFreed)
        cell->release();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize, container)) {
        table->release();
        return nullptr;
    }
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    table->autorelease();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    setDelegate(this);
    m_eVordering = kFillBottomUp;
    setDirection(kDirectionVertical);
    return true;
}

void TableView::setVerticalFillOrder(int order) {
    if (m_eVordering == order) return;
    m_eVordering = order;
    if (!m_cellsUsed.empty()) reloadData();
}

unsigned TableView::numberOfCells() const {
    return m_pDataSource ? m_pDataSource->numberOfCellsInTableView(const_cast<TableView*>(this)) : 0;
}

void TableView::reloadData() {
    for (TableViewCell* cell : m_cellsUsed) {
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_cellsFreed.push_back(cell); // the used list's reference moves over
        cell->reset();
        if (cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
    }
    // Both are emptied before the new layout: the offset change may run scrollViewDidScroll, which
    // skips rows still listed in m_indices.
    m_cellsUsed.clear();
    m_indices.clear();
    m_pTouchedCell = nullptr;
    _updateCellPositions();
    _updateContentSize();
    if (numberOfCells() > 0) scrollViewDidScroll(this);
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = m_cellsFreed.front();
    m_cellsFreed.erase(m_cellsFreed.begin());
    // The list's reference goes to the autorelease pool, so the caller must add or retain the cell
    // to keep it.
    cell->autorelease();
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned index) const {
    if (!m_indices.count(index)) return nullptr;
    auto at = std::lower_bound(m_cellsUsed.begin(), m_cellsUsed.end(), index,
                               [](const TableViewCell* cell, unsigned i) { return cell->getIdx() < i; });
    return at != m_cellsUsed.end() && (*at)->getIdx() == index ? *at : nullptr;
}

void TableView::updateCellAtIndex(unsigned index) {
    if (index == TableViewCell::kInvalidIndex || index >= numberOfCells()) return;
    // The old cell is freed first, so the data source can get it back from dequeueCell.
    if (TableViewCell* old = cellAtIndex(index)) _moveCellOutOfSight(old);
    TableViewCell* cell = m_pDataSource->tableCellAtIndex(this, index);
    // The row stays out of m_indices, so the next scroll asks for it again.
    if (!cell) return;
    _setIndexForCell(index, cell);
    _addCellIfNecessary(cell);
}

void TableView::insertCellAtIndex(unsigned index) {
    if (index == TableViewCell::kInvalidIndex) return;
    const unsigned count = numberOfCells();
    if (count == 0 || index > count - 1) return;
    // The rows from the index on move one place down the list.
    for (TableViewCell* cell : m_cellsUsed)
        if (cell->getIdx() >= index) _setIndexForCell(cell->getIdx() + 1, cell);
    // With an insert at 4, used cells 3, 4, 5 have become 3, 5, 6. The set must show the gap and
    // the list be sorted before the new cell goes in.
    reindexUsedCells();
    _updateCellPositions();
    if (TableViewCell* cell = m_pDataSource->tableCellAtIndex(this, index)) {
        _setIndexForCell(index, cell);
        _addCellIfNecessary(cell);
    }
    _updateContentSize(false);
    scrollViewDidScroll(this);
}

void TableView::removeCellAtIndex(unsigned index) {
    if (index == TableViewCell::kInvalidIndex) return;
    if (TableViewCell* cell = cellAtIndex(index)) _moveCellOutOfSight(cell);
    _updateCellPositions();
    for (TableViewCell* cell : m_cellsUsed)
        if (cell->getIdx() > index) _setIndexForCell(cell->getIdx() - 1, cell);
    reindexUsedCells();
    _updateContentSize(false);
    scrollViewDidScroll(this);
}

void TableView::reindexUsedCells() {
    std::stable_sort(m_cellsUsed.begin(), m_cellsUsed.end(), byIndex);
    m_indices.clear();
    for (TableViewCell* cell : m_cellsUsed)
        m_indices.insert(cell->getIdx());
}

int TableView::indexFromOffset(Point offset) const {
    const unsigned count = static_cast<unsigned>(m_cellsPositions.empty() ? 0 : m_cellsPositions.size() - 1);
    if (count == 0) return -1;
    float search = m_eDirection == kDirectionHorizontal ? offset.x : offset.y;
    // Top-down rows count from the top while y grows upwards: in a 150-point list, y 140 is
    // searched as 10.
    if (m_eDirection != kDirectionHorizontal && m_eVordering == kFillTopDown)
        search = getScrollContentSize().height - search;
    if (search < m_cellsPositions.front()) return 0;
    if (search >= m_cellsPositions.back()) return -1;
    // A moving list asks for rows near the ones it asked for last.
    const auto holds = [&](std::size_t i) {
        // The count check comes first, because a remembered row may lie beyond the end of a list
        // that has since shrunk.
        return i < count && m_cellsPositions[i] <= search && search < m_cellsPositions[i + 1];
    };
    for (std::size_t hint : m_lastFound) {
        for (std::size_t i = hint > 0 ? hint - 1 : 0; i <= hint + 1; ++i)
            if (holds(i)) return remember(i);
    }
    // The last position not above the search value.
    auto at = std::upper_bound(m_cellsPositions.begin(), m_cellsPositions.end(), search);
    // With positions 0, 40, 100, 150 and a search for 120, the first larger position is at 3, so
    // the row is 2. A row of zero size is stepped over, as its start equals the next one's.
    return remember(static_cast<std::size_t>(at - m_cellsPositions.begin()) - 1);
}

// Overwrites the two entries in turn. They are only hints: a stale one costs a binary search but
// does not change the answer.
int TableView::remember(std::size_t index) const {
    m_lastFound[m_nextFound] = index;
    m_nextFound = (m_nextFound + 1) % 2;
    return static_cast<int>(index);
}

Point TableView::offsetFromIndex(unsigned index) const {
    if (index + 1 >= m_cellsPositions.size()) return PointZero;
    if (m_eDirection == kDirectionHorizontal) return Point(m_cellsPositions[index], 0);
    // A top-down row's lower edge is its end in the prefix sums: in a 150-point list, a first row
    // of 40 sits at y 110.
    if (m_eVordering == kFillTopDown)
        return Point(0, getScrollContentSize().height - m_cellsPositions[index + 1]);
    return Point(0, m_cellsPositions[index]);
}

void TableView::_setIndexForCell(unsigned index, TableViewCell* cell) {
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(offsetFromIndex(index));
    cell->setIdx(index);
}

void TableView::_addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != m_pContainer) m_pContainer->addChild(cell);
    if (std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell) == m_cellsUsed.end()) {
        // A cell taken from the free list by hand is no longer free.
        auto freed = std::find(m_cellsFreed.begin(), m_cellsFreed.end(), cell);
        if (freed != m_cellsFreed.end()) {
            m_cellsFreed.erase(freed);
        } else {
            // A cell that was not on the free list, such as a new or dequeued one, brings no
            // reference of the table's, so the used list takes its own.
            cell->retain();
        }
        // The sorted insert compares indices, so _setIndexForCell must have run before.
        m_cellsUsed.insert(std::upper_bound(m_cellsUsed.begin(), m_cellsUsed.end(), cell, byIndex), cell);
    }
    m_indices.insert(cell->getIdx());
}

void TableView::eraseUsed(TableViewCell* cell) {
    auto at = std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell);
    if (at != m_cellsUsed.end()) m_cellsUsed.erase(at);
}

// The delegate is told first, while the cell still has its index. That index is also needed to
// clear m_indices, so reset waits until then. The free list holds its reference before
// removeChild, which keeps the cell alive when the container lets go.
void TableView::_moveCellOutOfSight(TableViewCell* cell) {
    if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    if (cell == m_pTouchedCell) m_pTouchedCell = nullptr;
    m_indices.erase(cell->getIdx());
    eraseUsed(cell);
    m_cellsFreed.push_back(cell); // the used list's reference moves over
    cell->reset();
    if (cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
}

void TableView::_updateCellPositions() {
    const unsigned count = numberOfCells();
    // One entry more than there are rows, so a row's end is the next entry and the last is the
    // full length: sizes 40, 60, 50 give 0, 40, 100, 150.
    m_cellsPositions.assign(count + 1, 0.0f);
    float at = 0;
    for (unsigned i = 0; i < count; ++i) {
        m_cellsPositions[i] = at;
        const Size size = m_pDataSource->tableCellSizeForIndex(this, i);
        at += m_eDirection == kDirectionHorizontal ? size.width : size.height;
    }
    m_cellsPositions[count] = at;
}

void TableView::_updateContentSize(bool adjustOffset) {
    const float length = m_cellsPositions.empty() ? 0 : m_cellsPositions.back();
    const Size size = m_eDirection == kDirectionHorizontal ? Size(length, m_tViewSize.height)
                                                           : Size(m_tViewSize.width, length);
    setContentSize(size);
    if (!adjustOffset) return;
    if (m_eDirection == kDirectionHorizontal) {
        setContentOffset(Point(0, 0));
    } else {
        // A top-down list starts with its top edge at the view's top: at scale 1, 150 points of
        // rows in a 100-point view start at -50.
        setContentOffset(Point(0, m_eVordering == kFillTopDown ? minContainerOffset().y : 0));
    }
}

void TableView::scrollViewDidScroll(ScrollView*) {
    const unsigned count = numberOfCells();
    // The source's count may change before the positions are rebuilt; until they match, no rows
    // are worked out.
    if (count == 0 || m_cellsPositions.size() != count + 1) return;
    const float sx = m_pContainer->getScaleX(), sy = m_pContainer->getScaleY();
    // The negated offset is the view's lower left corner in the container; dividing by the scale
    // turns it into the unscaled points the positions use.
    Point offset = getContentOffset() * -1.0f;
    offset = Point(offset.x / sx, offset.y / sy);
    const bool topDown = m_eDirection != kDirectionHorizontal && m_eVordering == kFillTopDown;
    // The first row is sought at the view's top edge. With 300 points of 50-point rows, a
    // 100-point view and offset -200, the top is y 300, row 0, and the bottom is y 200, row 2.
    if (topDown) offset.y += m_tViewSize.height / sy;
    int first = indexFromOffset(offset);
    if (first < 0) first = static_cast<int>(count) - 1;
    offset.y += topDown ? -m_tViewSize.height / sy : m_tViewSize.height / sy;
    offset.x += m_tViewSize.width / sx;
    int last = indexFromOffset(offset);
    if (last < 0) last = static_cast<int>(count) - 1;
    if (first > last) std::swap(first, last);

    // Cells that left the view at either end go to the free list.
    while (!m_cellsUsed.empty() && m_cellsUsed.front()->getIdx() < static_cast<unsigned>(first))
        _moveCellOutOfSight(m_cellsUsed.front());
    // The used list is sorted, so trimming its two ends is enough to drop the cells outside the
    // range.
    while (!m_cellsUsed.empty() && m_cellsUsed.back()->getIdx() > static_cast<unsigned>(last))
        _moveCellOutOfSight(m_cellsUsed.back());
    // Filling follows the trimming, so the data source can reuse the cells just freed.
    for (int i = first; i <= last; ++i)
        if (!m_indices.count(static_cast<unsigned>(i))) updateCellAtIndex(static_cast<unsigned>(i));
    if (m_pTableViewDelegate) m_pTableViewDelegate->scrollViewDidScroll(this);
}

bool TableView::ccTouchBegan(Touch* touch, Event* event) {
    if (!isVisible()) return false;
    const bool claimed = ScrollView::ccTouchBegan(touch, event);
    if (!claimed) return false;
    const int index = indexFromOffset(m_pContainer->convertTouchToNodeSpace(touch));
    m_pTouchedCell = index < 0 ? nullptr : cellAtIndex(static_cast<unsigned>(index));
    if (m_pTouchedCell && m_pTableViewDelegate)
        m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
    return true;
}

void TableView::ccTouchMoved(Touch* touch, Event* event) {
    ScrollView::ccTouchMoved(touch, event);
    // Checked after the base call, which may scroll the content and so recycle the touched cell. A
    // drag ends the chance of a tap.
    if (m_pTouchedCell && isTouchMoved()) {
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
}

void TableView::ccTouchEnded(Touch* touch, Event* event) {
    if (!isVisible()) return;
    if (touch == m_pTrackedTouch && m_pTouchedCell) {
        TableViewCell* cell = m_pTouchedCell;
        m_pTouchedCell = nullptr;
        // A tap counts only when the finger lifts inside the view; a drag has already cleared the
        // touched cell.
        if (m_pTableViewDelegate && getViewRect().containsPoint(touch->getLocation())) {
            m_pTableViewDelegate->tableCellUnhighlight(this, cell);
            m_pTableViewDelegate->tableCellTouched(this, cell);
        }
    }
    ScrollView::ccTouchEnded(touch, event);
}

void TableView::ccTouchCancelled(Touch* touch, Event* event) {
    if (touch == m_pTrackedTouch && m_pTouchedCell) {
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
    ScrollView::ccTouchCancelled(touch, event);
}

} // namespace engine
