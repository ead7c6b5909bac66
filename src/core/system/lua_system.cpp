/*
 * Gives Lua scripts global functions for time, platform name and text checks. initLua registers
 * the table's entries in a state; the ZRN_ functions below are thin wrappers that read arguments
 * from the Lua stack, call a plain C++ helper where there is one, and return the number of results
 * they pushed. Text measuring goes through unitsOf, so both lengths count UTF-16 units, not bytes.
 * Date and tick count read the engine's current clock and therefore follow a virtual clock when
 * one is installed.
 */
#include "src/core/system/lua_system.h"

#include "src/core/util/Utf8ToUtf16.h"
#include "src/core/util/qelUtil.h"

#include "engine/base/Clock.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

// Index into kPlatformNames, so a value set here must stay within 0 to 7. Negative means not set,
// and getPlatformString then turns it into 0, "unknow".
int lua_system::s_nPlatformType = -1;
lua_State* lua_system::m_pHotUpdateState = nullptr;

namespace {

const char* const kPlatformNames[] = {"unknow",  "ios",   "android", "windows",
                                      "symbian", "webos", "bada",    "wince"};

const luaL_Reg kSystemFunctions[] = {
    {"ZRN_GetPathWithFileName", &lua_system::ZRN_GetPathWithFileName},
    {"ZRN_GetSaveFilePath", &lua_system::ZRN_GetSaveFilePath},
    {"ZRN_GetSetFilePath", &lua_system::ZRN_GetSetFilePath},
    {"ZRN_GetPlatformString", &lua_system::ZRN_GetPlatformString},
    {"ZRN_CopyFile", &lua_system::ZRN_CopyFile},
    {"ZRN_GetDateTime", &lua_system::ZRN_GetDateTime},
    {"ZRN_GetTicketCount", &lua_system::ZRN_GetTicketCount},
    {"ZRN_ExecExecute", &lua_system::ZRN_ExecExecute},
    {"ZRN_IsFileExist", &lua_system::ZRN_IsFileExist},
    {"ZRN_IsXmlValid", &lua_system::ZRN_IsXmlValid},
    {"ZRN_HotUpdate", &lua_system::ZRN_HotUpdate},
    {"ZRN_SetConsoleColor", &lua_system::ZRN_SetConsoleColor},
    {"ZRN_UncompressAssets", &lua_system::ZRN_UncompressAssets},
    {"ZRN_DumpTextureInfo", &lua_system::ZRN_DumpTextureInfo},
    {"ZRN_GetCurrentTime", &lua_system::ZRN_GetCurrentTime},
    {"ZRN_CheckNickName", &lua_system::ZRN_CheckNickName},
    {"ZRN_CheckStringLegal", &lua_system::ZRN_CheckStringLegal},
    {"ZRN_GetDownloadPath", &lua_system::ZRN_GetDownloadPath},
    {"ZRN_GetAssetsPath", &lua_system::ZRN_GetAssetsPath},
    {"ZRN_GetExternalStorageDirectory", &lua_system::ZRN_GetExternalStorageDirectory},
    {"ZRN_GetUtf8Len", &lua_system::ZRN_GetUtf8Len},
    {"ZRN_GetUtf8WordLen", &lua_system::ZRN_GetUtf8WordLen},
    {"ZRN_DeleteDownloadPath", &lua_system::ZRN_DeleteDownloadPath},
    {"ZRN_ShowUmengFeedback", &lua_system::ZRN_ShowUmengFeedback},
    {"ZRN_CloseGame", &lua_system::ZRN_CloseGame},
};

// The UTF-16 units of the text up to its first zero unit.
std::u16string unitsOf(const char* text) {
    std::u16string units;
    if (text) utf8ToUtf16(text, units);
    std::size_t end = units.find(u'\0');
    if (end != std::u16string::npos) units.resize(end);
    return units;
}

} // namespace

void lua_system::initLua(lua_State* L) {
    for (const luaL_Reg& function : kSystemFunctions)
        lua_register(L, function.name, function.func);
}

int lua_system::getTicketCount() {
    double milliseconds = engine::Clock::current()->wallMilliseconds();
    auto seconds = static_cast<long long>(std::floor(milliseconds / 1000.0));
    auto micros = static_cast<long long>((milliseconds - static_cast<double>(seconds) * 1000.0) * 1000.0);
    // Wrapping the seconds at 1,048,576 keeps the result within an int: the largest is
    // 1,048,575,999. A wall time of 1,048,577,250 ms gives second 1 and 250,000 microseconds, so
    // 1250. The count restarts about every 12 days, and a difference taken across that point is
    // negative.
    long long wrapped = seconds % (1LL << 20);
    return static_cast<int>(wrapped * 1000 + micros / 1000);
}

float lua_system::getCpuClock() {
    // Processor time used by the process, not elapsed time; the divisor is the POSIX tick rate.
    return static_cast<float>(std::clock()) / 1000000.0f;
}

bool lua_system::pathFileExist(const char* path) {
    if (!path) return false;
    // Tests by opening for reading, so a file that exists but may not be read counts as absent.
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool lua_system::isCJK(std::uint16_t unit) {
    // The bounds differ: 0x2FE0 to 0x2FEF is left out, while 0x9FBF is included. Surrogates match
    // no range, so a character stored as a pair counts as two narrow units.
    return (unit >= 0x2E80 && unit < 0x2FE0) || (unit >= 0x2FF0 && unit <= 0x9FBF) ||
           (unit >= 0xAC00 && unit <= 0xD7AF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0xFE30 && unit <= 0xFE4F);
}

bool lua_system::checkNickName(const char* name) {
    if (!name) return false;
    const int length = static_cast<int>(std::strlen(name));
    // Every byte gives at most one unit.
    std::vector<std::uint16_t> units(static_cast<std::size_t>(length) + 1);
    int count = qelUtil::utf8ToUnicode(reinterpret_cast<const unsigned char*>(name), length, units.data(),
                                       static_cast<int>(units.size()));
    if (count == 0) return false;
    for (int i = 0; i < count; ++i) {
        std::uint16_t unit = units[i];
        bool letter = (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
        bool digit = unit >= '0' && unit <= '9';
        // One unit outside the sets rejects the whole name, so an ASCII space, an underscore or an
        // accented Latin letter fails. Kana pass, as they lie within isCJK's second range.
        if (!letter && !digit && !isCJK(unit)) return false;
    }
    return true;
}

void lua_system::spliteString(char* text, const char* separators, std::vector<char*>& pieces) {
    if (!text || !separators) return;
    char* state = nullptr;
    // strtok_r writes zero bytes into text and the pieces point into it, so the buffer must be
    // writable and outlive them. Runs of separators yield no empty pieces: "a,,b" split at ","
    // gives "a" and "b". Results are appended to what pieces already holds.
    for (char* piece = strtok_r(text, separators, &state); piece;
         piece = strtok_r(nullptr, separators, &state))
        pieces.push_back(piece);
}

int lua_system::getUtf8DisplayWidth(const char* text) {
    int width = 0;
    // A Latin letter followed by one Chinese character has width 1 + 2 = 3, while
    // getUtf8WordLength gives 2. Null text gives 0 in both.
    for (char16_t unit : unitsOf(text))
        width += isCJK(static_cast<std::uint16_t>(unit)) ? 2 : 1;
    return width;
}

int lua_system::getUtf8WordLength(const char* text) {
    return static_cast<int>(unitsOf(text).size());
}

const char* lua_system::getPlatformString() {
    if (s_nPlatformType < 0) s_nPlatformType = 0;
    return kPlatformNames[s_nPlatformType];
}

int lua_system::ZRN_GetPlatformString(lua_State* L) {
    lua_pushstring(L, getPlatformString());
    return 1;
}

int lua_system::ZRN_GetDateTime(lua_State* L) {
    auto now = static_cast<std::time_t>(std::floor(engine::Clock::current()->wallMilliseconds() / 1000.0));
    std::tm local{};
    localtime_r(&now, &local);
    // Values stay in the C library's form, years from 1900 and months from 0, with the weekday
    // ahead of the hour. Tuesday 5 March 2024 starts 124, 2, 5, 2.
    const int fields[] = {local.tm_year, local.tm_mon, local.tm_mday, local.tm_wday,
                          local.tm_hour, local.tm_min, local.tm_sec};
    for (int field : fields)
        lua_pushinteger(L, field);
    return 7;
}

int lua_system::ZRN_GetTicketCount(lua_State* L) {
    lua_pushinteger(L, getTicketCount());
    return 1;
}

int lua_system::ZRN_ExecExecute(lua_State* L) {
    // The argument is read and dropped: nothing is executed, and the script gets no result.
    lua_tostring(L, 1);
    return 0;
}

int lua_system::ZRN_SetConsoleColor(lua_State*) {
    return 0;
}

int lua_system::ZRN_GetCurrentTime(lua_State* L) {
    lua_pushnumber(L, qelUtil::getCurrentTime());
    return 1;
}

int lua_system::ZRN_CheckNickName(lua_State* L) {
    // lua_tostring gives null for nil or a table, which is answered with false; a number is
    // converted to text first, so 123 passes.
    lua_pushboolean(L, checkNickName(lua_tostring(L, 1)));
    return 1;
}

int lua_system::ZRN_GetUtf8Len(lua_State* L) {
    lua_pushinteger(L, getUtf8DisplayWidth(lua_tostring(L, 1)));
    return 1;
}

int lua_system::ZRN_GetUtf8WordLen(lua_State* L) {
    lua_pushinteger(L, getUtf8WordLength(lua_tostring(L, 1)));
    return 1;
}
