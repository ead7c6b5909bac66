// The conversions between scripts and engine containers.
#include "src/core/util/qelUtil.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"

#include <lua.hpp>

bool qelUtil::arrToLuaTable(lua_State* L, engine::Array* array) {
    if (!L || !array) return false;
    lua_createtable(L, 0, static_cast<int>(array->count()));
    // Counts every entry, nodes or not, so keys match array positions: node, string, node fills 0
    // and 2 and leaves 1 absent.
    int position = 0;
    array->forEach([&](engine::Object* object) {
        auto* node = dynamic_cast<engine::Node*>(object);
        if (node) {
            lua_pushinteger(L, position);
            // The code relies on exactly one pushed value whatever the answer: rawset expects key
            // and value above the table, and the other branch pops both.
            if (node->pushMeToLua(L) == 1)
                lua_rawset(L, -3);
            else
                lua_pop(L, 2);
        }
        ++position;
    });
    return true;
}

engine::Array* qelUtil::luaTableToStringArr(lua_State* L, int index) {
    engine::Array* array = engine::Array::createWithCapacity(32);
    if (!L || !lua_istable(L, index)) return array;
    // Made absolute because the pushes below would shift a negative index.
    int table = lua_absindex(L, index);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        lua_pushvalue(L, -1);
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // Only strings and numbers convert; other values give null and are skipped.
        if (text) array->addObject(engine::String::create(std::string(text, length)));
        // Removes the copy and the value but leaves the key, which lua_next needs to continue.
        lua_pop(L, 2);
    }
    return array;
}

std::string qelUtil::getDictValue(engine::Dictionary* dictionary, const std::string& key) {
    if (!dictionary) return std::string();
    const engine::String* value = dictionary->valueForKey(key);
    return value ? value->getString() : std::string();
}
