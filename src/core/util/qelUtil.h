#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct lua_State;

namespace engine {
class Array;
class Dictionary;
} // namespace engine

// Small services shared across the system: clocks, Lua registry references
// and table conversions, string helpers, folders and files, UTF-8 decoding.
// All static; rendering thread only.
class qelUtil {
public:
    qelUtil() = delete;

    // Wall clock in milliseconds (seconds * 1000 + microseconds / 1000).
    static double getCurrentTime();
    // The one process-wide stopwatch: push starts it, pop answers the
    // milliseconds since the last push (the start stays).
    static void useTimePush();
    static double useTimePop();

    // A registry reference to the global, or -1 when it is nil; the stack
    // is as before.
    static int getTableRef(lua_State* L, const char* globalName);
    // A registry reference to the field of the referenced table, or -1 when
    // the table or the field is nil; the stack is as before.
    static int getTableFuncRef(lua_State* L, int tableRef, const char* fieldName);
    // The table at the index as a JSON object of strings, keys ascending;
    // "null" for an empty table, a value that is not a table or no state.
    static std::string luaTableToJsonStr(lua_State* L, int index);
    // Push a new table with the pairs; false (nothing pushed) without a state.
    static bool mapToLuaTable(lua_State* L, const std::map<std::string, std::string>& map);
    static bool mapToLuaTable(lua_State* L, const std::map<int, int>& map);
    // Pushes a table mapping the 0-based position of every node of the
    // array to its script object (other entries leave their position
    // absent); false (nothing pushed) without a state or an array.
    static bool arrToLuaTable(lua_State* L, engine::Array* array);
    // An autoreleased array (capacity 32) of engine strings, one per value
    // of the table in traversal order; the stack is as before.
    static engine::Array* luaTableToStringArr(lua_State* L, int index);
    // Pushes a table of the top-level string members of a JSON object;
    // false (nothing pushed) without a state or text.
    static bool jsonStrToLuaTable(lua_State* L, const char* json);
    // Empties the map and fills it with the table's pairs as strings (the
    // first of two keys with the same text stays); false, map untouched,
    // without a state or when the value is not a table.
    static bool luaTableToMap(lua_State* L, int index, std::map<std::string, std::string>& map);

    static void resSetUsePvr(bool use);
    static bool resGetIsUsePvr();

    // Unloads a sprite sheet and its texture; true when the texture was
    // removed. A texture still held elsewhere defers the removal
    // (qelRemovePlistMgr); a split sheet only loses its frames.
    static bool removePlistAndTexture(const std::string& sheet);
    // Retries the deferred removals once.
    static void removePlistAndTextureLeave();

    // The pieces between separators, empty ones kept; nothing for an empty
    // text or an empty separator.
    static void splitStringList(const std::string& text, const std::string& separator,
                                std::vector<std::string>& list);
    // Removes blanks, line feeds, carriage returns and tabs at both ends.
    static std::string& trim(std::string& text);
    static bool endWith(const std::string& text, const std::string& suffix);

    // The first line (at most 255 characters) of "version.ini" through the
    // search paths; empty when it cannot be read.
    static std::string getCurResVersion();
    // Creates every missing folder along the path (mode 0755); with the
    // strip flag the last part is a file name and is left alone.
    static void creatMultiDir(const char* path, bool stripFileName);
    // Creates the path's folders and writes the bytes (created or
    // truncated); false for null data or a path that cannot be written.
    static bool saveFile(const char* path, const unsigned char* data, int length);

    // The engine string stored under the key, or an empty string.
    static std::string getDictValue(engine::Dictionary* dictionary, const std::string& key);

    // UTF-8 to UTF-16 units: stops at the byte count, a zero byte or a full
    // output; a leading byte-order mark is skipped, a bad lead byte gives
    // "?", a character cut off by the end gives a final "?", a four-byte
    // character gives U+FFFD. Answers the units written (0 for a null
    // argument or a count of 0).
    static int utf8ToUnicode(const unsigned char* utf8, int length, std::uint16_t* out, int outSize);

    // Logs "exit sdk!" and logs the platform user out through the installed
    // logout (the login bridge installs it when it exists).
    static void exitSDK();
    using LogoutHook = void (*)();
    static void setExitSdkLogout(LogoutHook logout);
};
