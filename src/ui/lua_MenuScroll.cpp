/*
 * Binds the scrolling menu to scripts. initWithItems stores a function name and then the items,
 * and onScrollIndex later calls that global function with the stop index. The script overloads
 * read their arguments from the Lua stack and forward to the native methods of the same name.
 */
#include "src/ui/lua_MenuScroll.h"

#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/qelLuaCallback.h"
#include "src/ui/qelMenuScript.h"

const char lua_MenuScroll::className[] = "MenuScroll";

#define LUA_MENU_SCROLL_ENTRY(name)                                                                          \
    { #name, &lua_MenuScroll::name }

Lunar<lua_MenuScroll>::RegType lua_MenuScroll::methods[] = {
    LUA_NODE_METHODS,
    LUA_MENU_SCROLL_ENTRY(initWithItems),
    LUA_MENU_SCROLL_ENTRY(alignItemsVertically),
    LUA_MENU_SCROLL_ENTRY(alignItemsVerticallyWithPadding),
    LUA_MENU_SCROLL_ENTRY(alignItemsHorizontally),
    LUA_MENU_SCROLL_ENTRY(alignItemsHorizontallyWithPadding),
    LUA_MENU_SCROLL_ENTRY(alignItemsInColumns),
    LUA_MENU_SCROLL_ENTRY(alignItemsInRows),
    LUA_MENU_SCROLL_ENTRY(moveToScrollIndex),
    LUA_MENU_SCROLL_ENTRY(setEnableScroll),
    LUA_MENU_SCROLL_ENTRY(setIsTouchEnabled),
    {nullptr, nullptr},
};

lua_MenuScroll::lua_MenuScroll(lua_State* L) {
    if (lua_gettop(L) > 0) initWithItems(L);
    autorelease();
}

void lua_MenuScroll::onScrollIndex(int index) {
    lua_State* L = lua_TouchInterface::luaState();
    // Without a callback name the menu still scrolls, but reports nothing.
    if (m_sLuaCallback.empty() || !L) return;
    lua_pushnumber(L, index);
    qelCallGlobal(L, m_sLuaCallback.c_str(), 1);
}

int lua_MenuScroll::pushMeToLua(lua_State* L) {
    Lunar<lua_MenuScroll>::push(L, this, false);
    return 1;
}

int lua_MenuScroll::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_MenuScroll::initWithItems(lua_State* L) {
    // The first slot belongs to the name even when unused, as the items start at index 2: (nil, a,
    // b) gives a menu of a and b without a callback.
    m_sLuaCallback = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    // Cleared before the items are read, so a repeated init does not start with the flag an
    // earlier use left.
    m_bVertical = false;
    qelMenuInitWithItems(this, L, 2);
    return 0;
}

int lua_MenuScroll::moveToScrollIndex(lua_State* L) {
    // The int argument selects the native overload, so this does not call itself. The cast cuts
    // fractions, 2.7 to 2, and a value that is no number raises a Lua error.
    moveToScrollIndex(static_cast<int>(luaL_checknumber(L, 1)));
    return 0;
}

int lua_MenuScroll::setEnableScroll(lua_State* L) {
    setEnableScroll(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_MenuScroll::setIsTouchEnabled(lua_State* L) {
    setIsTouchEnabled(lua_tobooleanEx(L, 1));
    return 0;
}
