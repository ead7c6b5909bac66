#pragma once

#include "src/ui/lua_ActionSupport.h"

#include <lua.hpp>

// The script members every action wrapper has beside its object entries:
// "getTag" (the tag as a number), "setTag" (number, truncated; a non-number
// gives 0) and "Update" (number t, a non-number gives 0: applies the action
// at progress t). Base is the engine action the wrapper derives from.
template <class Base> class lua_ActionMembers : public Base {
public:
    using Base::Base;
    using Base::getTag;
    using Base::setTag;

    int getTag(lua_State* L) { return actionGetTag(L, this); }
    int setTag(lua_State* L) { return actionSetTag(L, this); }
    int Update(lua_State* L) { return actionUpdate(L, this); }
};
