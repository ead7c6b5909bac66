/*
 * Forwards a table view's requests and touch events to functions of a Lua table, held by registry
 * references. The constructor looks the functions up once; after that each event goes through
 * call, which has getGlobalTableFunc push table and function, adds the arguments and runs them
 * protected. Every path leaves the Lua stack as it found it once the results are read. A shared
 * list of live handles lets one close listener cut them all off from a state that is going away.
 */
#include "src/ui/lua_qelTableViewEventHandle.h"

#include "engine/base/ScriptUserdata.h"
#include "engine/ui/TableView.h"
#include "src/core/lua/LuaCall.h"

#include <algorithm>
#include <vector>

namespace {

// The live handles, for forgetting a closing state.
std::vector<lua_qelTableViewEventHandle*>& liveHandles() {
    static std::vector<lua_qelTableViewEventHandle*> handles;
    return handles;
}

} // namespace

// The position is the slot number used in m_refs and passed to call and notify, so names, slots
// and those literals must change together. Slot 0 is the table itself and has no name.
const char* const lua_qelTableViewEventHandle::kFunctionNames[kSlots] = {
    nullptr,
    "tableCellSizeForIndex",
    "tableCellAtIndex",
    "numberOfCellsInTableView",
    "tableCellTouched",
    "tableCellHighlight",
    "tableCellUnhighlight",
    "tableCellWillRecycle",
};

lua_qelTableViewEventHandle::lua_qelTableViewEventHandle(lua_State* L, int tableRef) : m_pState(L) {
    // -1 marks an empty slot; it equals LUA_REFNIL, which luaL_ref returns only for nil, so it
    // cannot clash with a stored table or function.
    std::fill(std::begin(m_refs), std::end(m_refs), -1);
    m_refs[0] = tableRef;
    // One listener serves all handles, so only the first construction registers it.
    static bool listening = false;
    if (!listening) {
        lua_managerEx::addCloseListener(forgetClosingState);
        listening = true;
    }
    liveHandles().push_back(this);
    if (!L || tableRef == -1) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    if (lua_istable(L, -1)) {
        for (int slot = 1; slot < kSlots; ++slot) {
            lua_getfield(L, -1, kFunctionNames[slot]);
            // luaL_ref pops the function and the other branch pops by hand, so the table is on top
            // again for the next lookup. A function put into the table later is not noticed.
            m_refs[slot] = lua_isfunction(L, -1) ? luaL_ref(L, LUA_REGISTRYINDEX) : (lua_pop(L, 1), -1);
        }
    }
    lua_pop(L, 1);
}

lua_qelTableViewEventHandle::~lua_qelTableViewEventHandle() {
    auto& handles = liveHandles();
    // The handle must leave the list, or a later close would write into freed memory.
    handles.erase(std::remove(handles.begin(), handles.end(), this), handles.end());
    // Once the state has closed there is nothing left to release, since the registry went with it.
    if (!m_pState) return;
    for (int ref : m_refs)
        if (ref != -1) luaL_unref(m_pState, LUA_REGISTRYINDEX, ref);
}

void lua_qelTableViewEventHandle::forgetClosingState(lua_State* closing) {
    for (lua_qelTableViewEventHandle* handle : liveHandles()) {
        if (handle->m_pState != closing) continue;
        // The references are dropped without luaL_unref because closing the state frees the whole
        // registry.
        handle->m_pState = nullptr;
        std::fill(std::begin(handle->m_refs), std::end(handle->m_refs), -1);
    }
}

bool lua_qelTableViewEventHandle::getGlobalTableFunc(int slot) {
    // The range test comes first because it guards the array access at the end of the condition.
    if (slot < 1 || slot >= kSlots || !m_pState || m_refs[0] == -1 || m_refs[slot] == -1) return false;
    lua_State* L = m_pState;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_refs[0]);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_refs[slot]);
    if (lua_isnil(L, -1)) {
        // Both the nil and the table under it go, so a failure leaves nothing behind.
        lua_pop(L, 2);
        return false;
    }
    return true;
}

template <class PushArg>
bool lua_qelTableViewEventHandle::call(int slot, engine::TableView* table, int nresults, PushArg pushArg) {
    if (!getGlobalTableFunc(slot)) return false;
    lua_State* L = m_pState;
    // table, function -> function, table (self), view, argument
    lua_pushvalue(L, -2);
    if (table) {
        table->pushMeToLua(L);
    } else {
        lua_pushnil(L);
    }
    pushArg(L);
    // The three arguments are the table as self, the view or nil, and the pushed value.
    if (klua_callk(L, 3, nresults) != 0) {
        lua_pop(L, 2); // the error value and the table
        return false;
    }
    // With two results the stack is table, first, second, so the table sits at -3, which is -1 -
    // 2; removing it leaves just the results for the caller.
    lua_remove(L, -1 - nresults); // the table under the results
    return true;
}

engine::Size lua_qelTableViewEventHandle::tableCellSizeForIndex(engine::TableView* table, unsigned index) {
    lua_State* L = m_pState;
    // Without a state L is null, but call then fails before anything uses it.
    if (!call(1, table, 2, [index](lua_State* S) { lua_pushinteger(S, static_cast<lua_Integer>(index)); }))
        return engine::SizeZero;
    // Missing results arrive as nil and read as 0: a function returning only 80 gives a size of 80
    // x 0.
    const engine::Size size(static_cast<float>(lua_tonumber(L, -2)), static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 2);
    return size;
}

engine::TableViewCell* lua_qelTableViewEventHandle::tableCellAtIndex(engine::TableView* table,
                                                                     unsigned index) {
    lua_State* L = m_pState;
    if (!call(2, table, 1, [index](lua_State* S) { lua_pushinteger(S, static_cast<lua_Integer>(index)); }))
        return nullptr;
    // The cast turns an object of some other class into null, so the view is never handed a plain
    // node as a cell.
    auto* cell = dynamic_cast<engine::TableViewCell*>(engine::scriptObjectAt(L, -1));
    lua_pop(L, 1);
    return cell;
}

void lua_qelTableViewEventHandle::notify(int slot, engine::TableView* table, engine::TableViewCell* cell) {
    // No results are asked for and the outcome is ignored, so a missing function or a script error
    // just means that the event has no effect.
    call(slot, table, 0, [cell](lua_State* S) {
        if (cell) {
            cell->pushMeToLua(S);
        } else {
            lua_pushnil(S);
        }
    });
}

void lua_qelTableViewEventHandle::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    notify(4, table, cell);
}

void lua_qelTableViewEventHandle::tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) {
    notify(5, table, cell);
}

void lua_qelTableViewEventHandle::tableCellUnhighlight(engine::TableView* table,
                                                       engine::TableViewCell* cell) {
    notify(6, table, cell);
}

void lua_qelTableViewEventHandle::tableCellWillRecycle(engine::TableView* table,
                                                       engine::TableViewCell* cell) {
    notify(7, table, cell);
}
