/*
 * Binds the phone queries to Lua: each script function checks or prepares its arguments, calls the
 * plain function with the "_c" ending and pushes the answer.
 */
#include "src/online/device/ZRN_Mobile.h"

#include <lua.hpp>

namespace {

constexpr std::size_t kSmsCenterCapacity = 255;

const ScriptGlobalEntry kGlobals[] = {
    {"ZRN_Mobile_Get_SMS_Center", ZRN_Mobile_Get_SMS_Center},
    {"ZRN_Mobile_Is_Online", ZRN_Mobile_Is_Online},
    {"ZRN_Mobile_Send_SMS", ZRN_Mobile_Send_SMS},
    {"ZRN_Mobile_SetDVS", ZRN_Mobile_SetDVS},
};

} // namespace

void ZRN_Mobile_Get_SMS_Center_c(char*, std::size_t) {}

bool ZRN_Mobile_Is_Online_c() {
    return true;
}

bool ZRN_Mobile_Send_SMS_c(int, const char*) {
    return false;
}

int ZRN_Mobile_Get_SMS_Center(lua_State* L) {
    // One byte is added for the terminator. The zero fill matters because the getter leaves the
    // buffer untouched, so the script gets an empty string.
    char center[kSmsCenterCapacity + 1] = {};
    ZRN_Mobile_Get_SMS_Center_c(center, sizeof center);
    lua_pushstring(L, center);
    return 1;
}

int ZRN_Mobile_Is_Online(lua_State* L) {
    lua_pushboolean(L, ZRN_Mobile_Is_Online_c());
    return 1;
}

int ZRN_Mobile_Send_SMS(lua_State* L) {
    // The type tests are strict: a numeral passed as a string, such as "123", is refused as the
    // number.
    const bool sent = lua_type(L, 1) == LUA_TNUMBER && lua_type(L, 2) == LUA_TSTRING &&
                      ZRN_Mobile_Send_SMS_c(static_cast<int>(lua_tonumber(L, 1)), lua_tostring(L, 2));
    lua_pushboolean(L, sent);
    return 1;
}

int ZRN_Mobile_SetDVS(lua_State*) {
    return 0;
}

std::span<const ScriptGlobalEntry> mobileGlobals() {
    return kGlobals;
}
