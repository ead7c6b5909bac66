#include "src/ui/lua_RemoveSelf.h"

#include "src/binding/ObjectEntries.h"
#include <string>

LUA_ACTION_WRAPPER_DEFINE(lua_RemoveSelf, engine::RemoveSelf, "RemoveSelf")

Lunar<lua_RemoveSelf>::RegType lua_RemoveSelf::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_RemoveSelf),
    {"create", &lua_RemoveSelf::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_RemoveSelf> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "RemoveSelf", method, {0, 1});
    bool cleanup = true;
    if (lua_gettop(L) == 1) {
        if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
            const std::string text = lua_tostring(L, 1);
            cleanup = !(text == "false" || text == "0" || text == "False");
        } else {
            cleanup = lua_toboolean(L, 1) != 0;
        }
    }
    return [=](lua_RemoveSelf* w) { w->init(cleanup); };
}

} // namespace

int lua_RemoveSelf::create(lua_State* L) {
    return createWrapper<lua_RemoveSelf>(L, readInit(L, "create"));
}
