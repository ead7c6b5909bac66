/*
 * Adapts a menu class to script entries that take a Lua state and return no results. Argument
 * reading is left to the shared qelMenu functions, so MenuBase must derive from engine::Menu. A
 * subclass can react to spacing changes through one virtual hook.
 */
#pragma once

#include "src/ui/qelMenuScript.h"

#include <lua.hpp>

// The menu entries of the script menus over an engine menu class: the
// items from argument 1 and the alignments; afterPaddedAlignment runs
// after each alignment with a spacing.
template <class MenuBase> class qelScriptMenu : public MenuBase {
public:
    int initWithItems(lua_State* L) {
        // The outcome of the init is dropped, so a script cannot tell a failure from the return.
        qelMenuInitWithItems(this, L, 1);
        return 0;
    }
    int alignItemsVertically(lua_State*) {
        // The qualified name reaches the engine's version without arguments instead of this entry.
        MenuBase::alignItemsVertically();
        return 0;
    }
    int alignItemsVerticallyWithPadding(lua_State* L) {
        qelMenuAlignVerticallyWithPadding(this, L);
        // Runs after the items have been placed; a spacing that is no number raises a script error
        // first, so the hook is not reached.
        afterPaddedAlignment();
        return 0;
    }
    int alignItemsHorizontally(lua_State*) {
        MenuBase::alignItemsHorizontally();
        return 0;
    }
    int alignItemsHorizontallyWithPadding(lua_State* L) {
        qelMenuAlignHorizontallyWithPadding(this, L);
        afterPaddedAlignment();
        return 0;
    }
    int alignItemsInColumns(lua_State* L) {
        qelMenuAlignInColumns(this, L);
        return 0;
    }
    int alignItemsInRows(lua_State* L) {
        qelMenuAlignInRows(this, L);
        return 0;
    }
    using MenuBase::alignItemsHorizontally;
    using MenuBase::alignItemsHorizontallyWithPadding;
    using MenuBase::alignItemsInColumns;
    using MenuBase::alignItemsInRows;
    using MenuBase::alignItemsVertically;
    using MenuBase::alignItemsVerticallyWithPadding;
    using MenuBase::initWithItems;

protected:
    // Does nothing by default; the plain, column and row alignments do not call it.
    virtual void afterPaddedAlignment() {}
};
