/*
 * Binds a menu item made of script nodes. initFromNormalSprite, which the constructor also runs,
 * picks its images through imageAt, names the item's own m_callback and hands both to the engine's
 * init.
 */
#include "src/ui/lua_MenuItemSprite.h"

#include "engine/base/ScriptUserdata.h"
#include "src/binding/ObjectEntries.h"

const char lua_MenuItemSprite::className[] = "MenuItemSprite";

Lunar<lua_MenuItemSprite>::RegType lua_MenuItemSprite::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initFromNormalSprite", &lua_MenuItemSprite::initFromNormalSprite},
    {nullptr, nullptr},
};

namespace {
// A script node that is free to become an item's image.
engine::Node* imageAt(lua_State* L, int index) {
    auto* node = engine::checkScriptArg<engine::Node>(L, index, "Node");
    // A node has one parent at most, so one that is already in a tree counts as no image, just
    // like an argument that fails the type check.
    return node && !node->getParent() ? node : nullptr;
}
} // namespace

lua_MenuItemSprite::lua_MenuItemSprite(lua_State* L) {
    initFromNormalSprite(L);
    autorelease();
}

int lua_MenuItemSprite::initFromNormalSprite(lua_State* L) {
    const int count = lua_gettop(L);
    if (count < 2 || count > 4) return 0;
    const int nameIndex = count == 4 ? 4 : 3;
    // Only a string changes the name; another type leaves it as it was.
    if (count >= 3 && lua_type(L, nameIndex) == LUA_TSTRING) m_callback.setName(lua_tostring(L, nameIndex));
    // Index 3 is an image only with four arguments, since with three it holds the callback name.
    initWithNormalSprite(imageAt(L, 1), imageAt(L, 2), count == 4 ? imageAt(L, 3) : nullptr, &m_callback,
                         static_cast<engine::SEL_MenuHandler>(&lua_MenuCallback::menuCallback));
    return 0;
}

int lua_MenuItemSprite::pushMeToLua(lua_State* L) {
    Lunar<lua_MenuItemSprite>::push(L, this, false);
    return 1;
}

int lua_MenuItemSprite::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
