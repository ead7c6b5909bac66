#include "src/core/util/lua_qelUtil.h"

#include "src/core/util/qelUtil.h"

#include "src/core/resource/ResourceFile.h"

#include "engine/base/Log.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace {

// Pushes cjson.decode and the file's text up to its first zero byte;
// false, with nothing pushed, when the file cannot be read or no decoder
// exists.
bool pushDecoderAndFileText(lua_State* L, const char* path) {
    std::vector<unsigned char> bytes;
    if (!path || !readResourceFile(path, bytes)) return false;
    lua_getglobal(L, "cjson");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, "decode");
    lua_remove(L, -2);
    auto end = std::find(bytes.begin(), bytes.end(), 0);
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::size_t>(end - bytes.begin()));
    return true;
}

} // namespace

void lua_qelUtil::registerGlobals(lua_State* L) {
    lua_register(L, "qelUtil_useTimePush", &lua_qelUtil::qelUtil_useTimePush);
    lua_register(L, "qelUtil_useTimePop", &lua_qelUtil::qelUtil_useTimePop);
    lua_register(L, "qelUtil_log", &lua_qelUtil::qelUtil_log);
    lua_register(L, "qetUtil_jsonDecodeByFile", &lua_qelUtil::qetUtil_jsonDecodeByFile);
}

int lua_qelUtil::qelUtil_useTimePush(lua_State*) {
    qelUtil::useTimePush();
    return 0;
}

int lua_qelUtil::qelUtil_useTimePop(lua_State* L) {
    double elapsed = qelUtil::useTimePop();
    engine::log("CUITravern:onShow( %.3f", elapsed);
    lua_pushnumber(L, elapsed);
    return 1;
}

int lua_qelUtil::qelUtil_log(lua_State* L) {
    int type = lua_type(L, 1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) engine::log("%s", lua_tostring(L, 1));
    return 0;
}

int lua_qelUtil::qetUtil_jsonDecodeByFile(lua_State* L) {
    if (!pushDecoderAndFileText(L, lua_tostring(L, 1))) return 0;
    // A malformed file raises the decoder's error in the calling script;
    // no native object is alive here for the error to skip.
    lua_call(L, 1, 1);
    return 1;
}
