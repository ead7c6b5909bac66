#pragma once

#include "engine/ui/MenuItemFont.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_MenuCallback.h"

// Script class MenuItemFont: a text menu item whose activation calls the
// global function of its callback name with its tag, debounced as the
// image items are.
class lua_MenuItemFont : public engine::MenuItemFont {
public:
    static const char className[];
    static Lunar<lua_MenuItemFont>::RegType methods[];

    lua_MenuItemFont() = default;
    // Runs initFromString with the arguments (its result is dropped);
    // autoreleased.
    explicit lua_MenuItemFont(lua_State* L);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getObject(lua_State* L);
    void destroy() { release(); }
    void keep() { retain(); }
    const std::string& getCallbackName() const { return m_callback.getName(); }

    // (text [, callbackName]) -> whether the engine init succeeded.
    int initFromString(lua_State* L);

private:
    lua_MenuCallback m_callback;
};
