// The system functions that read files.
#include "src/core/system/lua_system.h"

#include "src/core/resource/FileOutputStream.h"
#include "src/core/resource/LzmaContainer.h"
#include "src/core/resource/ResourceFile.h"
#include "src/core/resource/ZRNEncodeXML.h"

#include "engine/base/Assert.h"
#include "engine/base/NestingDepth.h"
#include "engine/platform/FileUtils.h"

#include <lua.hpp>
#include <rapidxml/rapidxml.hpp>

#include <vector>

namespace {

// Whether zero-terminated XML text parses into a document with a root
// element; a parse error is an answer, never an escape.
bool hasRootElement(std::vector<char>& text) {
    // The nesting check comes before the parse because rapidxml descends recursively into child
    // elements, so very deep markup could exhaust the stack, which the catch below cannot turn
    // into a false answer.
    if (!engine::checkXmlNesting(text.data(), text.size(), "xml file")) return false;
    try {
        rapidxml::xml_document<> document;
        // The parse works in place: it writes into the buffer and its nodes point into it, so the
        // text must outlive the document and is no longer the original afterwards. Empty text
        // parses without an error but has no first node, hence the null test.
        document.parse<0>(text.data());
        return document.first_node() != nullptr;
    } catch (const rapidxml::parse_error&) {
        return false;
    }
}

} // namespace

int lua_system::ZRN_CopyFile(lua_State* L) {
    // Numbers pass too, since lua_tostring converts them. The check stands before the vector is
    // built because luaL_argerror does not return and may leave by a long jump, which runs no
    // destructors.
    for (int argument = 1; argument <= 2; ++argument) {
        int type = lua_type(L, argument);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) return luaL_argerror(L, argument, "string expected");
    }
    std::vector<unsigned char> bytes;
    if (!readResourceFile(lua_tostring(L, 1), bytes)) {
        lua_pushboolean(L, false);
        return 1;
    }
    FileOutputStream destination(lua_tostring(L, 2));
    if (!destination.isOpen()) {
        lua_pushboolean(L, false);
        return 1;
    }
    destination.write(bytes.data(), 0, static_cast<int>(bytes.size()));
    const bool copied = destination.close() == 0;
    // Path lookups remembered from before the copy may no longer hold, so they are dropped even
    // when close() reports a failure.
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    lua_pushboolean(L, copied);
    return 1;
}

int lua_system::ZRN_IsFileExist(lua_State* L) {
    lua_pushboolean(L, resourceFileExists(lua_tostring(L, 1)));
    return 1;
}

int lua_system::ZRN_IsXmlValid(lua_State* L) {
    std::vector<unsigned char> bytes;
    bool read = readResourceFile(lua_tostring(L, 1), bytes);
    ENGINE_ASSERT(read, "");
    // A compressed file is judged by its container alone; the XML inside is not parsed.
    if (lzma_is_lzma_buffer(bytes.data(), bytes.size())) {
        lua_pushboolean(L, lzma_verify_buffer(bytes.data(), bytes.size()));
        return 1;
    }
    std::vector<char> text(bytes.begin(), bytes.end());
    // The terminator is added first and then kept out of the decoded length, so Decode cannot
    // change the zero that the parser needs to find the end.
    text.push_back('\0');
    ZRNEncodeXML::Decode(reinterpret_cast<unsigned char*>(text.data()), text.size() - 1);
    lua_pushboolean(L, hasRootElement(text));
    return 1;
}
