/*
 * Binds the engine's menu to scripts. The method table joins the common node methods with the item
 * and alignment calls, and the script constructor passes its arguments straight to initWithItems
 * before it autoreleases the menu.
 */
#include "src/ui/lua_Menu.h"

#include "src/binding/NodeMethods.h"

const char lua_Menu::className[] = "Menu";

#define LUA_MENU_ENTRY(name)                                                                                 \
    { #name, &lua_Menu::name }

Lunar<lua_Menu>::RegType lua_Menu::methods[] = {
    LUA_NODE_METHODS,
    LUA_MENU_ENTRY(initWithItems),
    LUA_MENU_ENTRY(alignItemsVertically),
    LUA_MENU_ENTRY(alignItemsVerticallyWithPadding),
    LUA_MENU_ENTRY(alignItemsHorizontally),
    LUA_MENU_ENTRY(alignItemsHorizontallyWithPadding),
    LUA_MENU_ENTRY(alignItemsInColumns),
    LUA_MENU_ENTRY(alignItemsInRows),
    {nullptr, nullptr},
};

lua_Menu::lua_Menu(lua_State* L) {
    // Without arguments no init runs here; the script can still call initWithItems later.
    if (lua_gettop(L) > 0) initWithItems(L);
    autorelease();
}

int lua_Menu::pushMeToLua(lua_State* L) {
    Lunar<lua_Menu>::push(L, this, false);
    return 1;
}

int lua_Menu::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
