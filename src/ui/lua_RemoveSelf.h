#pragma once

#include "engine/actions/RemoveSelf.h"
#include "src/ui/lua_ActionSupport.h"

// Script class RemoveSelf: removes its target from its parent at once, with or
// without cleanup.
class lua_RemoveSelf : public engine::RemoveSelf {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_RemoveSelf);

    lua_RemoveSelf() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_RemoveSelf(lua_State*) { autorelease(); }
    using engine::RemoveSelf::init;

    int create(lua_State* L);
};
