#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// The system library: the "ZRN_" script globals (paths, files, clocks, text
// measures, the name and keyword checks, the hot-update request, closing
// the game) and a few native services. A static class.
class lua_system {
public:
    lua_system() = delete;

    // Registers the "ZRN_" globals into the state.
    static void initLua(lua_State* L);

    // Millisecond tick: (seconds mod 2^20) * 1000 + microseconds / 1000.
    static int getTicketCount();
    // Processor time of the process, in seconds.
    static float getCpuClock();
    // Whether the full path (not resolved) can be opened for reading.
    static bool pathFileExist(const char* path);
    // CJK characters, ASCII letters and digits only, at least one.
    static bool checkNickName(const char* name);
    // The teardown's last step of the hot update (defined with the reset).
    static void executeHotUpdate();
    // Cuts the writable text in place at every run of separator characters
    // and appends each non-empty piece.
    static void spliteString(char* text, const char* separators, std::vector<char*>& pieces);

    // The CJK ranges shared by the nickname rule and the display width.
    static bool isCJK(std::uint16_t unit);
    // Display width of a UTF-8 text: UTF-16 units, CJK counted twice.
    static int getUtf8DisplayWidth(const char* text);
    // UTF-16 units of a UTF-8 text.
    static int getUtf8WordLength(const char* text);
    // The platform name of the current platform type ("unknow" here).
    static const char* getPlatformString();

    // -1 until first asked; then 0 (nothing sets another platform).
    static int s_nPlatformType;
    // The second state that runs the hot-update script.
    static lua_State* m_pHotUpdateState;

    // The save folder: the installed assets folder followed by "conf/".
    static std::string saveFilePath();

    // Script functions.
    static int ZRN_GetPathWithFileName(lua_State* L);
    static int ZRN_GetSaveFilePath(lua_State* L);
    static int ZRN_GetSetFilePath(lua_State* L);
    static int ZRN_GetPlatformString(lua_State* L);
    static int ZRN_CopyFile(lua_State* L);
    static int ZRN_GetDateTime(lua_State* L);
    static int ZRN_GetTicketCount(lua_State* L);
    static int ZRN_ExecExecute(lua_State* L);
    static int ZRN_IsFileExist(lua_State* L);
    static int ZRN_IsXmlValid(lua_State* L);
    static int ZRN_HotUpdate(lua_State* L);
    static int ZRN_SetConsoleColor(lua_State* L);
    static int ZRN_UncompressAssets(lua_State* L);
    static int ZRN_DumpTextureInfo(lua_State* L);
    static int ZRN_GetCurrentTime(lua_State* L);
    static int ZRN_CheckNickName(lua_State* L);
    static int ZRN_CheckStringLegal(lua_State* L);
    static int ZRN_GetDownloadPath(lua_State* L);
    static int ZRN_GetAssetsPath(lua_State* L);
    static int ZRN_GetExternalStorageDirectory(lua_State* L);
    static int ZRN_GetUtf8Len(lua_State* L);
    static int ZRN_GetUtf8WordLen(lua_State* L);
    static int ZRN_DeleteDownloadPath(lua_State* L);
    static int ZRN_ShowUmengFeedback(lua_State* L);
    static int ZRN_CloseGame(lua_State* L);
};
