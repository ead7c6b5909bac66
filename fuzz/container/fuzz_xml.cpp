// The script XML module's parser, entity decoding and encoding, and the
// file-text path (container, "ZRN#" scrambling) over arbitrary bytes.
#include "src/core/resource/LuaXml.h"
#include "src/core/resource/LuaXmlLoad.h"

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {
lua_State* state() {
    // Built on the first call and kept for later inputs, so globals set by one input would remain
    // for the next.
    static lua_State* L = [] {
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        // The final 1 also stores the module as the global "xml", which call() looks up; the copy
        // left on the stack is popped.
        luaL_requiref(s, "xml", luaopen_xml, 1);
        lua_pop(s, 1);
        return s;
    }();
    return L;
}

// The explicit length keeps zero bytes inside the text. The protected call leaves either a result
// or an error message, and clearing the stack drops it with the module table, so a failed parse
// does not affect the next call.
void call(lua_State* L, const char* function, const char* text, size_t length) {
    lua_getglobal(L, "xml");
    lua_getfield(L, -1, function);
    lua_pushlstring(L, text, length);
    lua_pcall(L, 1, 1, 0);
    lua_settop(L, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    lua_State* L = state();
    const char* text = reinterpret_cast<const char*>(data);
    call(L, "eval", text, size);
    call(L, "encode", text, size);
    std::vector<unsigned char> bytes(data, data + size);
    std::string fileText;
    luaXmlTextFromBytes(bytes.data(), bytes.size(), fileText);
    call(L, "eval", fileText.data(), fileText.size());
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
