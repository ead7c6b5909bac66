/*
 * Makes an engine sprite frame available to Lua as an object with an empty method table, whose
 * single null row only marks its end.
 */
#include "src/ui/lua_SpriteFrame.h"

const char lua_SpriteFrame::className[] = "SpriteFrame";

Lunar<lua_SpriteFrame>::RegType lua_SpriteFrame::methods[] = {
    {nullptr, nullptr},
};

lua_SpriteFrame::lua_SpriteFrame(lua_State*) {
    autorelease();
}

int lua_SpriteFrame::pushMeToLua(lua_State* L) {
    Lunar<lua_SpriteFrame>::push(L, this, false);
    return 1;
}

int lua_SpriteFrame::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
