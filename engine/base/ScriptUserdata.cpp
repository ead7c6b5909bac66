/*
 * Recognizes the userdata that stand for bound objects and reads the objects out of them. Marking
 * stores a class kind in a metatable; the lookups all go through scriptClassKindAt, which reads
 * that mark back, before they treat the memory as a ScriptRecord.
 */
#include "engine/base/ScriptUserdata.h"

#include <lua.hpp>

namespace engine {

namespace {

// The key, in a bound class's metatable, of the mark that makes its
// userdata script userdata.
const char kClassMark = 0;

} // namespace

void markScriptClassMetatable(lua_State* L, int index, ScriptClassKind kind) {
    // A relative index such as -1 would name the pushed integer after the next line.
    index = lua_absindex(L, index);
    lua_pushinteger(L, static_cast<lua_Integer>(kind));
    // The address of kClassMark is the key, so no script value can collide with it; its content
    // does not matter.
    lua_rawsetp(L, index, &kClassMark);
}

ScriptClassKind scriptClassKindAt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return ScriptClassKind::None;
    if (lua_rawlen(L, index) != sizeof(ScriptRecord)) return ScriptClassKind::None;
    if (!lua_getmetatable(L, index)) return ScriptClassKind::None;
    lua_rawgetp(L, -1, &kClassMark);
    // A metatable without the mark gives nil, which converts to 0 and so ends as None.
    const lua_Integer kind = lua_tointeger(L, -1);
    lua_pop(L, 2);
    if (kind == static_cast<lua_Integer>(ScriptClassKind::Plain)) return ScriptClassKind::Plain;
    if (kind == static_cast<lua_Integer>(ScriptClassKind::Engine)) return ScriptClassKind::Engine;
    return ScriptClassKind::None;
}

ScriptRecord* scriptRecordAt(lua_State* L, int index) {
    if (scriptClassKindAt(L, index) == ScriptClassKind::None) return nullptr;
    return static_cast<ScriptRecord*>(lua_touserdata(L, index));
}

Object* scriptObjectAt(lua_State* L, int index) {
    if (scriptClassKindAt(L, index) != ScriptClassKind::Engine) return nullptr;
    return static_cast<Object*>(static_cast<ScriptRecord*>(lua_touserdata(L, index))->object);
}

Object* checkScriptObjectArg(lua_State* L, int index, const char* expected) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (scriptClassKindAt(L, index) != ScriptClassKind::Engine) {
        // The instance was removed ahead of the member's arguments: the call
        // counts it as its first.
        luaL_argerror(L, index + 1,
                      lua_pushfstring(L, "%s expected, got %s", expected, luaL_typename(L, index)));
    }
    // Reached only for an engine class, as luaL_argerror does not return. The object is null once
    // its destruction has cleared the record.
    return static_cast<Object*>(static_cast<ScriptRecord*>(lua_touserdata(L, index))->object);
}

} // namespace engine
