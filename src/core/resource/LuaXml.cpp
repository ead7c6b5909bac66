/*
 * Turns XML text into nested Lua tables and gives scripts functions to encode text, register codes
 * and save files. Loading and evaluating both end in evalText, which pulls tokens from
 * XmlTokenizer and builds the tree on the Lua stack. In an element table the name sits at key 0,
 * attributes under their names, and text and child elements from 1 up in document order. Decoding
 * and encoding share one XmlCodeTable, so a code registered by a script affects later parses too.
 */
#include "src/core/resource/LuaXml.h"

#include "src/core/resource/LuaXmlLoad.h"
#include "src/core/resource/XmlCodeTable.h"
#include "src/core/resource/XmlTokenizer.h"
#include "src/core/resource/ZRNEncodeXML.h"

#include "engine/base/Assert.h"
#include "engine/platform/AtomicFile.h"

#include <lua.hpp>

#include <cstdio>
#include <string>

namespace {

// Gives an element table its metatable: __index the global "xml",
// __tostring that table's "str".
void setElementMetatable(lua_State* L) {
    lua_newtable(L);
    lua_getglobal(L, "xml");
    if (lua_istable(L, -1)) {
        // The stack is element, metatable, xml, str here, so -3 is the metatable; once str is
        // popped, the metatable is at -2.
        lua_getfield(L, -1, "str");
        lua_setfield(L, -3, "__tostring");
        lua_setfield(L, -2, "__index");
    } else {
        lua_pop(L, 1);
    }
    lua_setmetatable(L, -2);
}

void pushDecoded(lua_State* L, std::string_view text) {
    const std::string decoded = XmlCodeTable::shared()->decode(text);
    lua_pushlstring(L, decoded.data(), decoded.size());
}

// name="value": the value between the quotes, entity-decoded.
void addAttribute(lua_State* L, const std::string& token) {
    const size_t equals = token.find('=');
    if (equals == std::string::npos) return;
    // Skips the equals sign and the opening quote, while end drops the closing one. For id="7"
    // equals is 2, start 4 and end 5, giving 7; for id="" start and end are both 4, giving an
    // empty value.
    const size_t start = equals + 2;
    const size_t end = token.size() - 1;
    const std::string_view value =
        start < end ? std::string_view(token).substr(start, end - start) : std::string_view();
    lua_pushlstring(L, token.data(), equals);
    pushDecoded(L, value);
    lua_rawset(L, -3);
}

using Kind = XmlTokenizer::Kind;

// Reads an opening tag's name and attributes into the new element on top;
// answers the marker that ended the tag (End, EndOfTag or Close).
Kind readTag(lua_State* L, XmlTokenizer& tokenizer) {
    Kind kind = tokenizer.next();
    if (kind == Kind::Text) {
        lua_pushlstring(L, tokenizer.text().data(), tokenizer.text().size());
        // Key 0 lies outside the sequence that lua_rawlen counts, so the name does not shift the
        // numbering of the children.
        lua_rawseti(L, -2, 0);
        kind = tokenizer.next();
    }
    for (;; kind = tokenizer.next()) {
        if (kind == Kind::End || kind == Kind::EndOfTag || kind == Kind::Close) return kind;
        if (kind == Kind::Text) addAttribute(L, tokenizer.text());
    }
}

// Parses the text into element tables; the open elements live on the
// stack, the root at index 1. Answers the number of results.
int evalText(lua_State* L, const char* text, size_t length) {
    // Clears the arguments so that the root lands at index 1, where the end of this function
    // expects it.
    lua_settop(L, 0);
    XmlTokenizer tokenizer(text, length);
    int depth = 0;
    bool haveRoot = false;
    for (Kind kind = tokenizer.next(); kind != Kind::End; kind = tokenizer.next()) {
        if (kind == Kind::Open) {
            if (depth == 0 && haveRoot) break;
            // Nesting deeper than the stack allows ends the document.
            if (!lua_checkstack(L, 8)) break;
            lua_newtable(L);
            // The child is linked to its parent before its tag is read, so a text that stops
            // midway still leaves it in the tree. lua_rawseti pops the copy; the child itself
            // stays on top as the open element.
            if (depth > 0) {
                lua_pushvalue(L, -1);
                lua_rawseti(L, -3, static_cast<int>(lua_rawlen(L, -3)) + 1);
            }
            haveRoot = true;
            ++depth;
            setElementMetatable(L);
            const Kind end = readTag(L, tokenizer);
            if (end == Kind::End) break;
            if (end == Kind::Close) {
                if (depth == 1) break;
                lua_pop(L, 1);
                --depth;
            }
        } else if (kind == Kind::Text) {
            if (depth == 0) continue;
            pushDecoded(L, tokenizer.text());
            lua_rawseti(L, -2, static_cast<int>(lua_rawlen(L, -2)) + 1);
        } else if (kind == Kind::Close) {
            // The token carries no name, so a closing tag ends the innermost open element,
            // whatever it is called. At depth 0 it is ignored.
            if (depth == 1) break;
            if (depth > 1) {
                lua_pop(L, 1);
                --depth;
            }
        }
    }
    if (!haveRoot) {
        lua_settop(L, 0);
        return 0;
    }
    // Drops descendants left open by an early end; the root still reaches them through the links
    // made above.
    lua_settop(L, 1);
    return 1;
}

int xml_eval(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // The stack is cleared while parsing: keep a copy of the text.
    const std::string copy(text, length);
    return evalText(L, copy.data(), copy.size());
}

int xml_loadString(lua_State* L) {
    return xml_eval(L);
}

int xml_load(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    std::string text;
    if (!luaXmlReadFile(path, text)) return 0;
    return evalText(L, text.data(), text.size());
}

int xml_encode(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isstring(L, 1)) return 0;
    size_t length = 0;
    // A number passes lua_isstring as well and is converted in place at index 1, which keeps the
    // text alive during the encoding.
    const char* text = lua_tolstring(L, 1, &length);
    const std::string encoded = XmlCodeTable::shared()->encode(std::string_view(text, length));
    lua_pushlstring(L, encoded.data(), encoded.size());
    return 1;
}

int xml_registerCode(lua_State* L) {
    size_t plainLength = 0;
    size_t encodedLength = 0;
    const char* plain = luaL_checklstring(L, 1, &plainLength);
    const char* encoded = luaL_checklstring(L, 2, &encodedLength);
    if (!XmlCodeTable::shared()->registerCode(std::string_view(plain, plainLength),
                                              std::string_view(encoded, encodedLength)))
        return luaL_error(L, "LuaXml ERROR: code already exists.");
    return 0;
}

int xml_save(lua_State* L) {
    if (lua_gettop(L) != 2) return 0;
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    const char* path = lua_tostring(L, 2);
    if (!text || !path) return 0;
    unsigned char* scrambled = nullptr;
    size_t scrambledLength = 0;
    ZRNEncodeXML::Encode(&scrambled, text, length, &scrambledLength);
    // A null buffer counts as a failed save. The buffer is owned here and freed before the check
    // below, which needs just the flag and the path.
    const bool saved = scrambled && engine::writeFileAtomically(path, scrambled, scrambledLength);
    delete[] scrambled;
    // The old file stays; the scripts' error handler hears of the failure.
    ENGINE_ASSERT(saved, (std::string("xml._save can not write ") + path).c_str());
    return 0;
}

const luaL_Reg kXmlFunctions[] = {
    {"load", xml_load},     {"loadString", xml_loadString},     {"eval", xml_eval},
    {"encode", xml_encode}, {"registerCode", xml_registerCode}, {"_save", xml_save},
    {nullptr, nullptr},
};

} // namespace

int luaopen_xml(lua_State* L) {
    XmlCodeTable::shared();
    luaL_newlib(L, kXmlFunctions);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "xml");
    return 1;
}

void luaclose_xml() {
    XmlCodeTable::release();
}
