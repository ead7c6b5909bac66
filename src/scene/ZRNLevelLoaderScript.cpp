// The script entries "loadLevelFile" and "loadLevelFileAsync".
#include "src/scene/ZRNLevelLoader.h"

#include "src/scene/SceneFileLimits.h"
#include "src/scene/qelDwqLoader.h"
#include "src/scene/qelDwqLoaderSequence.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "src/binding/LunarUserdata.h"
#include "src/ui/qelScriptRef.h"

#include <lua.hpp>

namespace {

// Strings, numbers, nil and a missing argument fail here, which is how an optional object argument
// is recognised as left out.
bool isObjectArgument(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TTABLE || type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA;
}

// The file names of argument 1: one string, or the string values of a
// table in its traversal order.
bool readFileNames(lua_State* L, std::vector<std::string>& names) {
    if (lua_type(L, 1) == LUA_TSTRING) {
        names.emplace_back(lua_tostring(L, 1));
        return true;
    }
    // Any other type ends the request without building anything, whereas an empty table succeeds
    // with no names.
    if (lua_type(L, 1) != LUA_TTABLE) return false;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        if (lua_type(L, -1) == LUA_TSTRING) {
            if (names.size() >= scene_limits::kMaxFilesPerRequest) {
                engine::log("loadLevelFile: more than %zu scene files in one request; the rest are refused",
                            scene_limits::kMaxFilesPerRequest);
                // Leaving the traversal early means dropping both key and value; a finished
                // lua_next leaves neither behind.
                lua_pop(L, 2);
                break;
            }
            names.emplace_back(lua_tostring(L, -1));
        }
        // Only the value goes; lua_next needs the key to find the following entry.
        lua_pop(L, 1);
    }
    return true;
}

std::unique_ptr<qelScriptRef> referTo(lua_State* L, int index) {
    auto ref = std::make_unique<qelScriptRef>();
    ref->set(L, index);
    return ref;
}

// The bind table: a table, or the name of a global table; anything else is
// none.
std::shared_ptr<const qelScriptRef> InitLuaTableRefIndex(lua_State* L, int index) {
    const int top = lua_gettop(L);
    if (lua_type(L, index) == LUA_TSTRING)
        lua_getglobal(L, lua_tostring(L, index));
    else
        lua_pushvalue(L, index);
    std::shared_ptr<const qelScriptRef> table;
    // The check comes after the global lookup, so a name that leads to no table gives null, just
    // as a wrong argument type does.
    if (lua_type(L, -1) == LUA_TTABLE) table = referTo(L, lua_gettop(L));
    lua_settop(L, top);
    return table;
}

engine::Node* parentArgument(lua_State* L) {
    // An absent or nil parent is accepted silently, while a value that is no node is logged and
    // the load still goes on without a parent.
    if (lua_isnoneornil(L, 2)) return nullptr;
    auto* node = dynamic_cast<engine::Node*>(getLunarEngineObject(L, 2));
    if (!node) engine::log("loadLevelFile: argument 2 is no node; the scene is built without a parent");
    return node;
}

int qelLoadLevelFile(lua_State* L, bool async) {
    std::vector<std::string> names;
    if (!readFileNames(L, names)) return 0;
    engine::Node* parent = parentArgument(L);
    // The optional arguments have no fixed slots: next advances only past an argument that was
    // recognised. With (names, parent, "onLoad", "bind"), slot 3 is no object and becomes the
    // callback name, slot 4 is no object either, so "bind" is read as the name of the bind table.
    // A table in slot 3 is therefore taken as the callback object.
    int next = 3;
    std::unique_ptr<qelScriptRef> callbackObject;
    std::unique_ptr<qelScriptRef> callbackArgument;
    std::string callbackName;
    if (isObjectArgument(L, next)) callbackObject = referTo(L, next++);
    if (lua_type(L, next) == LUA_TSTRING) callbackName = lua_tostring(L, next++);
    if (isObjectArgument(L, next)) callbackArgument = referTo(L, next++);
    std::shared_ptr<const qelScriptRef> bindTable = InitLuaTableRefIndex(L, next);

    qelDwqLoaderSequence* sequence = qelDwqLoaderSequence::create();
    sequence->setScriptState(L);
    sequence->initWithData(names, parent, std::move(callbackObject), callbackName,
                           std::move(callbackArgument), std::move(bindTable), async);
    // The asynchronous entry only hands the sequence to the shared loader, while the synchronous
    // one calls upDate itself before returning to the script.
    if (async)
        qelDwqLoader::shared()->pushSequence(sequence);
    else
        sequence->upDate(L);
    return 0;
}

} // namespace

int ZRNLevelLoader::loadLevelFile(lua_State* L) {
    return qelLoadLevelFile(L, false);
}

int ZRNLevelLoader::loadLevelFileAsync(lua_State* L) {
    return qelLoadLevelFile(L, true);
}
