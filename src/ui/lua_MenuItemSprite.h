#pragma once

#include "engine/ui/MenuItemSprite.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_MenuCallback.h"

// Script class MenuItemSprite: a sprite menu item of script nodes whose
// activation calls the global function of its callback name with its tag,
// debounced as the image items are.
class lua_MenuItemSprite : public engine::MenuItemSprite {
public:
    static const char className[];
    static Lunar<lua_MenuItemSprite>::RegType methods[];

    lua_MenuItemSprite() = default;
    // Runs initFromNormalSprite with the arguments; autoreleased.
    explicit lua_MenuItemSprite(lua_State* L);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getObject(lua_State* L);
    const std::string& getCallbackName() const { return m_callback.getName(); }

    // (normal, selected [, callbackName]) or (normal, selected, disabled,
    // callbackName): script nodes without a parent.
    int initFromNormalSprite(lua_State* L);

private:
    lua_MenuCallback m_callback;
};
