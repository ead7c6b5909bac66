#pragma once

#include "engine/ui/MenuItemImage.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_MenuCallback.h"

// Script class MenuItemImage: an image menu item whose activation calls
// the global function of its callback name with its tag (debounced, see
// lua_MenuCallback).
class lua_MenuItemImage : public engine::MenuItemImage {
public:
    static const char className[];
    static Lunar<lua_MenuItemImage>::RegType methods[];

    lua_MenuItemImage() = default;
    // Runs initFromNormalImage with the arguments; autoreleased.
    explicit lua_MenuItemImage(lua_State* L);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getObject(lua_State* L);
    void destroy() { release(); }
    void keep() { retain(); }
    const lua_MenuCallback& getCallback() const { return m_callback; }

    // (normal, selected [, callbackName]) or (normal, selected, disabled,
    // callbackName): image files.
    int initFromNormalImage(lua_State* L);
    int setIsEnabled(lua_State* L);
    int getIsEnabled(lua_State* L);

private:
    lua_MenuCallback m_callback;
};
