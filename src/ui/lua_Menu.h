#pragma once

#include "engine/ui/Menu.h"
#include "src/binding/Lunar.h"
#include "src/ui/qelScriptMenu.h"

// Script class Menu: the engine's menu; its script constructor takes the
// items (any number) and autoreleases the menu.
class lua_Menu : public qelScriptMenu<engine::Menu> {
public:
    static const char className[];
    static Lunar<lua_Menu>::RegType methods[];

    lua_Menu() = default;
    explicit lua_Menu(lua_State* L);

    virtual int getClassType() { return 4; }
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getObject(lua_State* L);
    void destroy() { release(); }
    void keep() { retain(); }
};
