#pragma once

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

    int getTag(lua_State* L) {
        lua_pushinteger(L, Base::getTag());
        return 1;
    }
    int setTag(lua_State* L) {
        Base::setTag(lua_isnumber(L, 1) ? static_cast<int>(lua_tonumber(L, 1)) : 0);
        return 0;
    }
    int Update(lua_State* L) {
        this->update(lua_isnumber(L, 1) ? static_cast<float>(lua_tonumber(L, 1)) : 0.0f);
        return 0;
    }
};
