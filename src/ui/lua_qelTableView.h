#pragma once

#include "src/binding/Lunar.h"
#include "src/ui/qelTableView.h"

// Script class "qelTableView": a table view whose data source and delegate
// is a Lua table (see "LuaTableView_create").
class lua_qelTableView : public qelTableView {
public:
    static const char className[];
    static Lunar<lua_qelTableView>::RegType methods[];

    lua_qelTableView() = default;
    // Scripts make views with "LuaTableView_create"; this one has no data
    // source and a view of 0 x 0.
    explicit lua_qelTableView(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    // Pushes the cell shown at the index; nothing when none.
    int cellAtIndex(lua_State* L);
    using qelTableView::cellAtIndex;

    int luaSetContentSize(lua_State* L);
    int luaGetContentSize(lua_State* L);
    int luaSetDirection(lua_State* L);
    int luaGetDirection(lua_State* L);
    int luaReloadData(lua_State* L);
    int luaDequeueCell(lua_State* L);
    int luaResetNumberOfCellsInTableView(lua_State* L);
    int luaInsertCellAtIndex(lua_State* L);
    int luaRemoveCellAtIndex(lua_State* L);
    int luaDequeueAllUnUseCell(lua_State* L);
    int luaDequeueAllUseCell(lua_State* L);
    int luaSetVerticalFillOrder(lua_State* L);
    int luaGetIsScrolling(lua_State* L);
    int luaSetIsEnableScroll(lua_State* L);
    int luaScrollTo(lua_State* L);
};

// Script global "LuaTableView_create"(dataSource, width, height).
int LuaTableView_create(lua_State* L);
