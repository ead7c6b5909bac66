#include "src/ui/lua_Menu.h"

#include "src/binding/NodeMethods.h"
#include "src/ui/qelMenuScript.h"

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

int lua_Menu::initWithItems(lua_State* L) {
    qelMenuInitWithItems(this, L, 1);
    return 0;
}

int lua_Menu::alignItemsVertically(lua_State*) {
    alignItemsVertically();
    return 0;
}

int lua_Menu::alignItemsVerticallyWithPadding(lua_State* L) {
    qelMenuAlignVerticallyWithPadding(this, L);
    return 0;
}

int lua_Menu::alignItemsHorizontally(lua_State*) {
    alignItemsHorizontally();
    return 0;
}

int lua_Menu::alignItemsHorizontallyWithPadding(lua_State* L) {
    qelMenuAlignHorizontallyWithPadding(this, L);
    return 0;
}

int lua_Menu::alignItemsInColumns(lua_State* L) {
    qelMenuAlignInColumns(this, L);
    return 0;
}

int lua_Menu::alignItemsInRows(lua_State* L) {
    qelMenuAlignInRows(this, L);
    return 0;
}
