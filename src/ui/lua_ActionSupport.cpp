/*
 * Holds the shared bodies of the action wrappers' tag and progress entries and the readers that
 * turn script arguments into C++ values.
 */
#include "src/ui/lua_ActionSupport.h"

#include <string>

int actionGetTag(lua_State* L, engine::Action* action) {
    lua_pushinteger(L, action->getTag());
    return 1;
}

int actionSetTag(lua_State* L, engine::Action* action) {
    // Index 1 is the first script argument, since the receiving action comes in as a parameter and
    // not on the stack.
    action->setTag(static_cast<int>(lua_tonumber(L, 1)));
    return 0;
}

int actionUpdate(lua_State* L, engine::Action* action) {
    action->update(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

void requireArgCount(lua_State* L, const char* className, const char* method,
                     std::initializer_list<int> counts) {
    const int given = lua_gettop(L);
    std::string expected;
    for (int count : counts) {
        // With counts 1 and 2, a call with 2 returns here, while one with 3 collects "1 or 2" for
        // the message.
        if (count == given) return;
        if (!expected.empty()) expected += " or ";
        expected += std::to_string(count);
    }
    luaL_error(L, "wrong number of arguments to '%s.%s' (%s expected, %d given)", className, method,
               expected.c_str(), given);
}

float numberArg(lua_State* L, int index) {
    return static_cast<float>(luaL_checknumber(L, index));
}

uint8_t byteArg(lua_State* L, int index) {
    // The detour through long long makes the reduction modulo 256 well defined; converting an
    // out-of-range floating value straight to uint8_t would be undefined.
    return static_cast<uint8_t>(static_cast<long long>(luaL_checknumber(L, index)));
}

int integerArg(lua_State* L, int index) {
    return static_cast<int>(luaL_checknumber(L, index));
}
