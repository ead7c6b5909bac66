/*
 * Binds an image menu item to scripts. The constructor and the script call share
 * initFromNormalImage, which sorts out the file names, names the item's own m_callback and passes
 * its address to the engine as the activation target.
 */
#include "src/ui/lua_MenuItemImage.h"

#include "src/binding/NodeMethods.h"

#include <cstring>

const char lua_MenuItemImage::className[] = "MenuItemImage";

Lunar<lua_MenuItemImage>::RegType lua_MenuItemImage::methods[] = {
    LUA_NODE_METHODS,
    {"initFromNormalImage", &lua_MenuItemImage::initFromNormalImage},
    {"setIsEnabled", &lua_MenuItemImage::setIsEnabled},
    {"getIsEnabled", &lua_MenuItemImage::getIsEnabled},
    {nullptr, nullptr},
};

namespace {
// A type other than string gives an empty text, so a null from lua_tostring never reaches
// std::string.
std::string textAt(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : "";
}
} // namespace

lua_MenuItemImage::lua_MenuItemImage(lua_State* L) {
    initFromNormalImage(L);
    autorelease();
}

int lua_MenuItemImage::initFromNormalImage(lua_State* L) {
    const int count = lua_gettop(L);
    if (count < 2 || count > 4) return 0;
    // The name comes last: with three arguments index 3 is the callback name, with four it is the
    // disabled image and the name moves to 4.
    const int nameIndex = count == 4 ? 4 : 3;
    const std::string disabled = count == 4 ? textAt(L, 3) : "";
    // nil keeps the current name, while another non-string value clears it through textAt.
    if (count >= 3 && !lua_isnil(L, nameIndex)) m_callback.setName(textAt(L, nameIndex));
    initWithNormalImage(textAt(L, 1), textAt(L, 2), disabled, &m_callback,
                        static_cast<engine::SEL_MenuHandler>(&lua_MenuCallback::menuCallback));
    return 0;
}

int lua_MenuItemImage::setIsEnabled(lua_State* L) {
    // Stays false for nil, numbers and other types. A string enables unless it is exactly "false".
    bool enabled = false;
    if (lua_type(L, 1) == LUA_TBOOLEAN)
        enabled = lua_toboolean(L, 1) != 0;
    else if (lua_type(L, 1) == LUA_TSTRING)
        enabled = std::strcmp(lua_tostring(L, 1), "false") != 0;
    setEnabled(enabled);
    return 0;
}

int lua_MenuItemImage::getIsEnabled(lua_State* L) {
    lua_pushboolean(L, isEnabled());
    return 1;
}

int lua_MenuItemImage::pushMeToLua(lua_State* L) {
    Lunar<lua_MenuItemImage>::push(L, this, false);
    return 1;
}

int lua_MenuItemImage::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
