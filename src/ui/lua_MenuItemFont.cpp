/*
 * Binds a text menu item to scripts. initFromString checks the arguments, names the item's own
 * m_callback and gives the engine its address, so callback and item live equally long.
 */
#include "src/ui/lua_MenuItemFont.h"

#include "src/binding/ObjectEntries.h"

const char lua_MenuItemFont::className[] = "MenuItemFont";

Lunar<lua_MenuItemFont>::RegType lua_MenuItemFont::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initFromString", &lua_MenuItemFont::initFromString},
    {nullptr, nullptr},
};

lua_MenuItemFont::lua_MenuItemFont(lua_State* L) {
    const int top = lua_gettop(L);
    initFromString(L);
    // Drops the boolean that initFromString pushes, so the stack is back at its old height.
    lua_settop(L, top);
    autorelease();
}

int lua_MenuItemFont::initFromString(lua_State* L) {
    const int count = lua_gettop(L);
    bool done = false;
    // A number serves as text too, since lua_tostring converts it: 12 becomes "12".
    if ((count == 1 || count == 2) && (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)) {
        // Without a string here the callback keeps its earlier name.
        if (count == 2 && lua_type(L, 2) == LUA_TSTRING) m_callback.setName(lua_tostring(L, 2));
        done = initWithString(lua_tostring(L, 1), &m_callback,
                              static_cast<engine::SEL_MenuHandler>(&lua_MenuCallback::menuCallback));
    }
    lua_pushboolean(L, done);
    return 1;
}

int lua_MenuItemFont::pushMeToLua(lua_State* L) {
    Lunar<lua_MenuItemFont>::push(L, this, false);
    return 1;
}

int lua_MenuItemFont::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
