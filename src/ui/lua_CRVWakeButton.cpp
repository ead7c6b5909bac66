/*
 * Exposes the wake button to scripts and keeps that script type through creation and copying.
 * create() and the script constructor both give an initialised, autoreleased object, so a holder
 * has to retain it to keep it.
 */
#include "src/ui/lua_CRVWakeButton.h"

#include "src/binding/NodeMethods.h"

const char lua_CRVWakeButton::className[] = "CRVWakeButton";

Lunar<lua_CRVWakeButton>::RegType lua_CRVWakeButton::methods[] = {
    LUA_NODE_METHODS,
    {"setEnableLuaTouch", &lua_CRVWakeButton::setEnableLuaTouch},
    {"getEnableLuaTouch", &lua_CRVWakeButton::getEnableLuaTouch},
    {"setLuaTouchName", &engine::Node::luaSetLuaTouchName},
    {"SetCoolTime", static_cast<int (lua_TouchProxy::*)(lua_State*)>(&lua_TouchProxy::SetCoolTime)},
    {nullptr, nullptr},
};

lua_CRVWakeButton* lua_CRVWakeButton::create() {
    auto* button = new lua_CRVWakeButton();
    button->init();
    button->autorelease();
    return button;
}

lua_CRVWakeButton::lua_CRVWakeButton(lua_State*) {
    init();
    autorelease();
}

int lua_CRVWakeButton::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_CRVWakeButton::pushMeToLua(lua_State* L) {
    Lunar<lua_CRVWakeButton>::push(L, this, false);
    return 1;
}

engine::Object* lua_CRVWakeButton::copyWithZone(engine::CopyZone* zone) {
    // Declared outside the branch because zone may point at it until the base call returns.
    engine::CopyZone own;
    if (!zone || !zone->object) {
        // With no destination supplied, one of this class is made, so the base copies into a
        // script button and not a plain one.
        auto* copy = new lua_CRVWakeButton();
        copy->init();
        own.object = copy;
        zone = &own;
    }
    return CRVWakeButton::copyWithZone(zone);
}
