#pragma once

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

#include <cstddef>
#include <set>
#include <vector>

namespace engine {

// A scroll view that shows one cell per index along one axis. Only the
// cells that meet the view are in the container: as the content moves,
// cells that leave go to the free list (for dequeueCell) and the data
// source is asked for the ones that come in. Cell positions are prefix
// sums of the cell sizes, so finding the index at an offset is a binary
// search and a frame's cost does not grow with the row count. Vertical
// lists fill top-down (index 0 at the top) or bottom-up.
class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum FillOrder : int { kFillTopDown = 0, kFillBottomUp = 1 };

    ~TableView() override;

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container) override;

    TableViewDataSource* getDataSource() const { return m_pDataSource; }
    void setDataSource(TableViewDataSource* source) { m_pDataSource = source; }
    TableViewDelegate* getTableDelegate() const { return m_pTableViewDelegate; }
    void setTableDelegate(TableViewDelegate* delegate) { m_pTableViewDelegate = delegate; }
    int getVerticalFillOrder() const { return m_eVordering; }
    void setVerticalFillOrder(int order);

    // Recycles every cell, lays the rows out anew and resets the offset.
    virtual void reloadData();
    // A free cell (autoreleased), or null.
    TableViewCell* dequeueCell();
    // The cell shown at the index, or null.
    TableViewCell* cellAtIndex(unsigned index) const;
    // Asks the data source for the cell of the index again.
    void updateCellAtIndex(unsigned index);
    // After the data source's count grew or shrank by one at the index.
    virtual void insertCellAtIndex(unsigned index);
    virtual void removeCellAtIndex(unsigned index);

    // The index whose row holds the container point; -1 beyond the last
    // row, 0 before the first.
    int indexFromOffset(Point offset) const;
    // The container point of the row's lower left corner.
    Point offsetFromIndex(unsigned index) const;
    unsigned numberOfCells() const;

    const std::vector<TableViewCell*>& getUsedCells() const { return m_cellsUsed; }
    const std::vector<TableViewCell*>& getFreeCells() const { return m_cellsFreed; }
    const std::set<unsigned>& getIndices() const { return m_indices; }
    const std::vector<float>& getCellPositions() const { return m_cellsPositions; }

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override {}

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

protected:
    virtual void _setIndexForCell(unsigned index, TableViewCell* cell);
    void _addCellIfNecessary(TableViewCell* cell);
    void _moveCellOutOfSight(TableViewCell* cell);
    void _updateCellPositions();
    // The content size from the positions; with adjustOffset the offset
    // goes back to the list's start.
    void _updateContentSize(bool adjustOffset = true);
    void eraseUsed(TableViewCell* cell);
    void reindexUsedCells();

    TableViewDataSource* m_pDataSource = nullptr;
    TableViewDelegate* m_pTableViewDelegate = nullptr;
    int m_eVordering = kFillBottomUp;
    std::vector<TableViewCell*> m_cellsUsed;  // retained, sorted by index
    std::vector<TableViewCell*> m_cellsFreed; // retained
    std::set<unsigned> m_indices;
    std::vector<float> m_cellsPositions; // count + 1 prefix sums
    TableViewCell* m_pTouchedCell = nullptr;

private:
    int remember(std::size_t index) const;
    // The last two rows found (a frame asks for its first and last).
    mutable std::size_t m_lastFound[2] = {0, 0};
    mutable int m_nextFound = 0;
};

} // namespace engine
