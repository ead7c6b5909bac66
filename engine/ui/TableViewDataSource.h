#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class TableView;
class TableViewCell;

// What a table view asks about its rows: how many, how large each is, and
// the cell that shows one (new or taken from dequeueCell).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, unsigned index) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return SizeZero; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned index) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

} // namespace engine
