#pragma once

#include "src/ui/qelTableViewEventHandle.h"

#include <lua.hpp>

// A Lua table as a table view's data source and delegate. Reference 0 is
// the table; 1 to 7 its functions "tableCellSizeForIndex",
// "tableCellAtIndex", "numberOfCellsInTableView" (never called: the count
// is native), "tableCellTouched", "tableCellHighlight",
// "tableCellUnhighlight" and "tableCellWillRecycle", taken once at
// construction. Each is called as a method, through the protected call,
// with the view and a 0-based index or the cell; a missing function or an
// error means no result. When the state closes, the handle forgets it and
// calls nothing more.
class lua_qelTableViewEventHandle : public qelTableViewEventHandle {
public:
    static constexpr int kSlots = 8;
    static const char* const kFunctionNames[kSlots];

    // tableRef: a registry reference to the table in L, or -1.
    lua_qelTableViewEventHandle(lua_State* L, int tableRef);
    ~lua_qelTableViewEventHandle() override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned index) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned index) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellWillRecycle(engine::TableView* table, engine::TableViewCell* cell) override;

    lua_State* getLuaState() const { return m_pState; }
    int getRef(int slot) const { return slot >= 0 && slot < kSlots ? m_refs[slot] : -1; }

private:
    // Pushes the table and the slot's function; false (stack unchanged)
    // when either is missing.
    bool getGlobalTableFunc(int slot);
    // Calls the slot's function with self, the view and one more value
    // (pushed by pushArg); nresults results on success, else nothing.
    template <class PushArg> bool call(int slot, engine::TableView* table, int nresults, PushArg pushArg);
    void notify(int slot, engine::TableView* table, engine::TableViewCell* cell);
    static void forgetClosingState(lua_State* closing);

    int m_refs[kSlots];
    lua_State* m_pState;
};
