/*
 * Gives scripts a scrolling table view: each entry reads Lua arguments, calls the inherited native
 * method and pushes what it returns. LuaTableView_create ties a view to an event handle built on a
 * Lua table, and that handle then answers for cell sizes and cells. Cells reach the script through
 * pushCell and pushCells, which leave a fixed number of values whatever the cell itself pushes.
 * Indexes are 0-based on both sides, so they pass through without a shift.
 */
#include "src/ui/lua_qelTableView.h"

#include "src/binding/NodeMethods.h"
#include "src/ui/lua_qelTableViewEventHandle.h"

#include <vector>

const char lua_qelTableView::className[] = "qelTableView";

Lunar<lua_qelTableView>::RegType lua_qelTableView::methods[] = {
    LUA_NODE_METHODS,
    // These two replace the node's: they size the scrolled content.
    {"setContentSize", &lua_qelTableView::luaSetContentSize},
    {"getContentSize", &lua_qelTableView::luaGetContentSize},
    {"setDirection", &lua_qelTableView::luaSetDirection},
    {"getDirection", &lua_qelTableView::luaGetDirection},
    {"reloadData", &lua_qelTableView::luaReloadData},
    {"dequeueCell", &lua_qelTableView::luaDequeueCell},
    {"resetNumberOfCellsInTableView", &lua_qelTableView::luaResetNumberOfCellsInTableView},
    {"insertCellAtIndex", &lua_qelTableView::luaInsertCellAtIndex},
    {"removeCellAtIndex", &lua_qelTableView::luaRemoveCellAtIndex},
    {"dequeueAllUnUseCell", &lua_qelTableView::luaDequeueAllUnUseCell},
    {"dequeueAllUseCell", &lua_qelTableView::luaDequeueAllUseCell},
    {"setVerticalFillOrder", &lua_qelTableView::luaSetVerticalFillOrder},
    {"getIsScrolling", &lua_qelTableView::luaGetIsScrolling},
    {"setIsEnableScroll", &lua_qelTableView::luaSetIsEnableScroll},
    {"scrollTo", &lua_qelTableView::luaScrollTo},
    {nullptr, nullptr},
};

// Unlike the default constructor, this one also runs the init and hands the creation reference to
// the autorelease pool, so whoever keeps the view must retain it.
lua_qelTableView::lua_qelTableView(lua_State*) {
    initWithViewSize(engine::SizeZero, nullptr);
    autorelease();
}

int lua_qelTableView::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_qelTableView::pushMeToLua(lua_State* L) {
    Lunar<lua_qelTableView>::push(L, this, false);
    return 1;
}

namespace {

// Pushes the cells as {[0] = cell, ...}; nothing for none.
int pushCells(lua_State* L, const std::vector<engine::TableViewCell*>& cells) {
    // With no cells the script receives nil rather than an empty table, so it has to test before
    // looping.
    if (cells.empty()) return 0;
    lua_createtable(L, static_cast<int>(cells.size()), 0);
    const int table = lua_gettop(L);
    // Keys start at 0: three cells land at 0, 1 and 2, so ipairs skips the first one and a script
    // should count from 0 or use pairs.
    int i = 0;
    for (engine::TableViewCell* cell : cells) {
        cell->pushMeToLua(L);
        // lua_rawseti stores the top value and pops it, so exactly one value must lie above the
        // table; this cuts extra pushes and pads a missing one with nil.
        lua_settop(L, table + 1);
        lua_rawseti(L, table, i++);
    }
    return 1;
}

int pushCell(lua_State* L, engine::TableViewCell* cell) {
    if (!cell) return 0;
    // The top is noted before the push so that the result is one value, matching the returned
    // count.
    const int top = lua_gettop(L);
    cell->pushMeToLua(L);
    lua_settop(L, top + 1);
    return 1;
}

// Going through long long makes a negative index wrap instead of being an undefined float
// conversion: -1 becomes 4294967295 with a 32-bit unsigned. Fractions are cut, so 2.9 gives 2, and
// a value that is no number gives 0.
unsigned indexArg(lua_State* L, int index) {
    return static_cast<unsigned>(static_cast<long long>(lua_tonumber(L, index)));
}

} // namespace

int lua_qelTableView::cellAtIndex(lua_State* L) {
    // The qualified name selects the native overload that takes an index, not this script entry.
    return pushCell(L, qelTableView::cellAtIndex(indexArg(L, 1)));
}

int lua_qelTableView::luaSetContentSize(lua_State* L) {
    // A missing width or height reads as 0.
    setContentSize(
        engine::Size(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2))));
    return 0;
}

int lua_qelTableView::luaGetContentSize(lua_State* L) {
    const engine::Size& size = getScrollContentSize();
    lua_pushnumber(L, size.width);
    lua_pushnumber(L, size.height);
    return 2;
}

int lua_qelTableView::luaSetDirection(lua_State* L) {
    setDirection(static_cast<int>(lua_tonumber(L, 1)));
    return 0;
}

int lua_qelTableView::luaGetDirection(lua_State* L) {
    lua_pushnumber(L, getDirection());
    return 1;
}

int lua_qelTableView::luaReloadData(lua_State*) {
    reloadData();
    return 0;
}

int lua_qelTableView::luaDequeueCell(lua_State* L) {
    // Only a real string counts as a tag; a number, which Lua would otherwise convert, is passed
    // on as null like a missing argument.
    const char* tag = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    return pushCell(L, dequeueCellByStringTag(tag));
}

int lua_qelTableView::luaResetNumberOfCellsInTableView(lua_State* L) {
    const auto count = static_cast<unsigned>(static_cast<long long>(lua_tonumber(L, 1)));
    // The defaults depend on how many arguments came, not on nil: (5) reloads, while (5, nil) has
    // two arguments and so sets the count without a reload.
    const bool reload = lua_gettop(L) >= 2 ? lua_toboolean(L, 2) != 0 : true;
    const bool resetOffset = lua_gettop(L) >= 3 ? lua_toboolean(L, 3) != 0 : false;
    resetNumberOfCellsInTableView(count, reload, resetOffset);
    return 0;
}

int lua_qelTableView::luaInsertCellAtIndex(lua_State* L) {
    insertCellAtIndex(indexArg(L, 1));
    return 0;
}

int lua_qelTableView::luaRemoveCellAtIndex(lua_State* L) {
    removeCellAtIndex(indexArg(L, 1));
    return 0;
}

int lua_qelTableView::luaDequeueAllUnUseCell(lua_State* L) {
    // Keyed from 0 like the list of used cells; both entries give nil when their list is empty.
    return pushCells(L, getFreeCells());
}

int lua_qelTableView::luaDequeueAllUseCell(lua_State* L) {
    return pushCells(L, getUsedCells());
}

int lua_qelTableView::luaSetVerticalFillOrder(lua_State* L) {
    // Zero, a missing argument and text that is no number all mean top-down; every other number
    // means bottom-up.
    setVerticalFillOrder(lua_tonumber(L, 1) == 0 ? kFillTopDown : kFillBottomUp);
    return 0;
}

int lua_qelTableView::luaGetIsScrolling(lua_State* L) {
    lua_pushboolean(L, isMoving());
    return 1;
}

int lua_qelTableView::luaSetIsEnableScroll(lua_State* L) {
    // Anything but a boolean, such as 1 or nil, leaves the setting as it was.
    if (lua_type(L, 1) == LUA_TBOOLEAN) setIsEnableScroll(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_qelTableView::luaScrollTo(lua_State* L) {
    // The strict type test also turns away numeric strings such as "40".
    if (lua_type(L, 1) != LUA_TNUMBER) return 0;
    // Only a literal true asks for the immediate move; a 1 in this place does not.
    const bool immediate = lua_type(L, 2) == LUA_TBOOLEAN && lua_toboolean(L, 2);
    scrollTo(static_cast<float>(lua_tonumber(L, 1)), immediate);
    return 0;
}

int LuaTableView_create(lua_State* L) {
    int ref = -1;
    if (lua_istable(L, 1)) {
        // luaL_ref pops the value it stores, so a copy is pushed to keep the table at 1 and the
        // sizes at 2 and 3.
        lua_pushvalue(L, 1);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    const float width = static_cast<float>(lua_tonumber(L, 2));
    const float height = static_cast<float>(lua_tonumber(L, 3));
    auto* view = new lua_qelTableView();
    // Without a table the reference is still -1, and the handle then answers every request with no
    // result.
    auto* handle = new lua_qelTableViewEventHandle(L, ref);
    // The default constructor does no init, so the view must get its size here before it is used.
    view->initWithViewSize(engine::Size(width, height), nullptr);
    view->setEventHandle(handle, true);
    view->autorelease();
    return view->pushMeToLua(L);
}
