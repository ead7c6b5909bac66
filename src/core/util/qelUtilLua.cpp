/*
 * Moves data between Lua tables, string maps and JSON text, and hands out registry references.
 * Both readers of tables go through forEachStringPair(), which uses copyAsString() to take text
 * without disturbing the traversal, so they skip the same pairs and treat equal keys alike. The
 * writers push one new table and fill it with raw sets. Apart from that pushed result, the stack
 * is left as it was found.
 */
#include "src/core/util/qelUtil.h"

#include "src/core/lua/LuaCall.h"

#include "engine/base/NestingDepth.h"

#include <cstring>

#include <lua.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// The text of a string or number at the index, without changing the value
// on the stack (lua_tolstring would turn a number key into a string).
bool copyAsString(lua_State* L, int index, std::string& out) {
    int type = lua_type(L, index);
    // This test also guarantees that lua_tolstring below gives text and not null.
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    lua_pushvalue(L, index);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    out.assign(text, length);
    lua_pop(L, 1);
    return true;
}

// Calls visit(key, value) with the text of every string-or-number pair of
// the table at the absolute index; other pairs are skipped.
template <class Visit> void forEachStringPair(lua_State* L, int table, Visit visit) {
    // A nil key starts the traversal. The visitor must not add fields to the table, since lua_next
    // does not allow that during a traversal.
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        std::string key;
        std::string value;
        if (copyAsString(L, -2, key) && copyAsString(L, -1, value)) visit(key, value);
        // Drops the value only; the key stays for the next lua_next.
        lua_pop(L, 1);
    }
}

} // namespace

int qelUtil::getTableRef(lua_State* L, const char* globalName) {
    lua_getglobal(L, globalName);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return -1;
    }
    // luaL_ref pops the value, which restores the stack. The reference keeps the value alive until
    // the caller frees it with luaL_unref.
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

int qelUtil::getTableFuncRef(lua_State* L, int tableRef, const char* fieldName) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    // A tableRef of -1, the failure answer of getTableRef(), finds no table in the registry and
    // ends here, so the two calls can be chained without a check between them.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return -1;
    }
    // The table's metamethods run protected: native callers are outside
    // any script call.
    protectedGetField(L, -1, fieldName);
    if (lua_isnil(L, -1)) {
        // Takes off the nil field and the table beneath it.
        lua_pop(L, 2);
        return -1;
    }
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    return ref;
}

std::string qelUtil::luaTableToJsonStr(lua_State* L, int index) {
    if (!L || !lua_istable(L, index)) return "null";
    // The sorted map fixes the member order, as Lua's own traversal order is unspecified. Numbers
    // become strings: a table with hp = 5 gives {"hp":"5"}.
    std::map<std::string, std::string> members;
    forEachStringPair(L, lua_absindex(L, index),
                      [&](const std::string& key, const std::string& value) { members.emplace(key, value); });
    // Also reached when a table has entries but no string-or-number pair, for example one holding
    // only true.
    if (members.empty()) return "null";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : members) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool qelUtil::mapToLuaTable(lua_State* L, const std::map<std::string, std::string>& map) {
    if (!L) return false;
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map) {
        // Pushed with explicit lengths, so zero bytes inside a key or value survive.
        lua_pushlstring(L, key.data(), key.size());
        lua_pushlstring(L, value.data(), value.size());
        lua_rawset(L, -3);
    }
    return true;
}

bool qelUtil::mapToLuaTable(lua_State* L, const std::map<int, int>& map) {
    if (!L) return false;
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map) {
        // Keys go in unchanged; a map starting at 0 is not shifted to Lua's usual 1.
        lua_pushinteger(L, key);
        lua_pushinteger(L, value);
        lua_rawset(L, -3);
    }
    return true;
}

bool qelUtil::jsonStrToLuaTable(lua_State* L, const char* json) {
    if (!L || !json) return false;
    // Pushed before the text is examined, so text that is too deeply nested, malformed or not an
    // object still answers true with an empty table.
    lua_newtable(L);
    if (!engine::checkJsonNesting(json, std::strlen(json), "json text")) return true;
    rapidjson::Document document;
    // The iterative flag keeps the parser from recursing once per nesting level.
    document.Parse<rapidjson::kParseIterativeFlag>(json);
    if (document.HasParseError() || !document.IsObject()) return true;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        // Other kinds of member are left out: {"a":"x","b":1} gives only a. Of two members with
        // the same name the later one wins, since rawset overwrites.
        if (!it->value.IsString()) continue;
        lua_pushlstring(L, it->name.GetString(), it->name.GetStringLength());
        lua_pushlstring(L, it->value.GetString(), it->value.GetStringLength());
        lua_rawset(L, -3);
    }
    return true;
}

bool qelUtil::luaTableToMap(lua_State* L, int index, std::map<std::string, std::string>& map) {
    if (!L || !lua_istable(L, index)) return false;
    // Cleared only after the checks, so a refused call leaves the caller's map alone.
    map.clear();
    forEachStringPair(L, lua_absindex(L, index),
                      [&](const std::string& key, const std::string& value) { map.emplace(key, value); });
    return true;
}
