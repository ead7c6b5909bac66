#include "src/binding/LunarUserdata.h"

namespace {

// The key, in a bound class's metatable, of the mark that makes its
// userdata binding userdata.
const char kClassMark = 0;

enum ClassKind { kPlainClass = 1, kEngineClass = 2 };

// The kind of the bound class of the value at the index, or 0.
int boundClassKind(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return 0;
    if (lua_rawlen(L, index) != sizeof(engine::ScriptRecord)) return 0;
    if (!lua_getmetatable(L, index)) return 0;
    lua_rawgetp(L, -1, &kClassMark);
    int kind = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return kind;
}

} // namespace

engine::ScriptRecord* lunar_toRecord(lua_State* L, int index) {
    if (!boundClassKind(L, index)) return nullptr;
    return static_cast<engine::ScriptRecord*>(lua_touserdata(L, index));
}

void lunar_markClassMetatable(lua_State* L, int index, bool engine) {
    index = lua_absindex(L, index);
    lua_pushinteger(L, engine ? kEngineClass : kPlainClass);
    lua_rawsetp(L, index, &kClassMark);
}

void* lua_getLunarObject(lua_State* L, int index) {
    engine::ScriptRecord* record = lunar_toRecord(L, index);
    return record ? record->object : nullptr;
}

engine::Object* getLunarEngineObject(lua_State* L, int index) {
    if (boundClassKind(L, index) != kEngineClass) return nullptr;
    auto* record = static_cast<engine::ScriptRecord*>(lua_touserdata(L, index));
    return static_cast<engine::Object*>(record->object);
}

int lua_setLuaDel(lua_State* L) {
    if (engine::ScriptRecord* record = lunar_toRecord(L, 1)) record->deleteFlag = lua_toboolean(L, 2) ? 1 : 0;
    return 0;
}
