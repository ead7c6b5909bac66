#pragma once

#include "src/binding/Lunar.h"
#include "src/ui/MenuScroll.h"
#include "src/ui/qelScriptMenu.h"

#include <string>

// Script class MenuScroll: a scrolling menu that reports each new stop
// index to the global Lua function of its callback name.
class lua_MenuScroll : public qelScriptMenu<MenuScroll> {
public:
    static const char className[];
    static Lunar<lua_MenuScroll>::RegType methods[];

    lua_MenuScroll() = default;
    // (callbackName, item, item, ...) runs initWithItems; autoreleased.
    explicit lua_MenuScroll(lua_State* L);

    void onScrollIndex(int index) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getObject(lua_State* L);
    const std::string& getLuaCallbackName() const { return m_sLuaCallback; }

    // (callbackName, item, item, ...).
    int initWithItems(lua_State* L);
    int moveToScrollIndex(lua_State* L);
    int setEnableScroll(lua_State* L);
    int setIsTouchEnabled(lua_State* L);
    using engine::Menu::initWithItems;
    using engine::Menu::setIsTouchEnabled;
    using MenuScroll::moveToScrollIndex;
    using MenuScroll::setEnableScroll;

protected:
    // The stops follow the items.
    void afterPaddedAlignment() override { initScrollPosList(); }

private:
    std::string m_sLuaCallback;
};
