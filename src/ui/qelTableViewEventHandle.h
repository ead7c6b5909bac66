#pragma once

#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

// The native data source and delegate of a table view: the number of
// cells is a counter of its own; sizes, cells and taps are its heirs'.
class qelTableViewEventHandle : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    ~qelTableViewEventHandle() override = default;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned index) override = 0;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned index) override = 0;
    unsigned numberOfCellsInTableView(engine::TableView*) override { return m_uNumberOfCells; }
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override = 0;

    unsigned getNumberOfCellsInTableView() const { return m_uNumberOfCells; }
    void setNumberOfCellsInTableView(unsigned count) { m_uNumberOfCells = count; }

    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

private:
    unsigned m_uNumberOfCells = 0;
};
