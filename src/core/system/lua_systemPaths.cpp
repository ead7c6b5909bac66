// The system functions that answer and manage the file utilities' folders.
#include "src/core/system/lua_system.h"

#include "src/core/startup/StartupFiles.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <lua.hpp>

#include <string>

namespace {

engine::FileUtils* fileUtils() {
    return engine::FileUtils::sharedFileUtils();
}

// The explicit length keeps any zero bytes in the text. The return value is the number of Lua
// results, so callers can return this call directly.
int pushText(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

} // namespace

int lua_system::ZRN_GetPathWithFileName(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    // lua_tostring gives null for nil or a table, and a std::string must not be built from null,
    // so such an argument counts as the empty name.
    return pushText(L, fileUtils()->fullPathForFilename(name ? name : ""));
}

std::string lua_system::saveFilePath() {
    // No separator is inserted, so the assets path has to end with one: "/x/assets/" gives
    // "/x/assets/conf/".
    return StartupFiles::getAssetsPath() + "conf/";
}

int lua_system::ZRN_GetSaveFilePath(lua_State* L) {
    const std::string path = saveFilePath();
    engine::log("ZRN_GetSaveFilePath : %s", path.c_str());
    return pushText(L, path);
}

int lua_system::ZRN_GetSetFilePath(lua_State* L) {
    return pushText(L, fileUtils()->getWritablePath());
}

int lua_system::ZRN_UncompressAssets(lua_State* L) {
    const bool unpacked = StartupFiles::uncompressAssets();
    // Unpacking can change which file a name resolves to, so remembered lookups are dropped
    // whether or not it succeeded.
    fileUtils()->purgeCachedEntries();
    lua_pushboolean(L, unpacked);
    return 1;
}

int lua_system::ZRN_GetDownloadPath(lua_State* L) {
    return pushText(L, StartupFiles::getDownloadPath());
}

int lua_system::ZRN_GetAssetsPath(lua_State* L) {
    return pushText(L, StartupFiles::getAssetsPath());
}

int lua_system::ZRN_GetExternalStorageDirectory(lua_State* L) {
    return pushText(L, StartupFiles::getExternalStorageDirectory() + "assets/");
}

int lua_system::ZRN_DeleteDownloadPath(lua_State*) {
    std::string folder = StartupFiles::getDownloadPath();
    // An empty path must stop here: pop_back on an empty string is undefined, and there would be
    // no folder to delete.
    if (folder.empty()) {
        ENGINE_ASSERT(false, "the download folder is not set: nothing is deleted");
        return 0;
    }
    // Drops the closing separator, so "/x/download/" is deleted and recreated as "/x/download".
    // The folder comes back empty only if the deletion succeeded; otherwise what is left stays in
    // place.
    folder.pop_back();
    if (StartupFiles::deletePath(folder)) StartupFiles::createDirectory(folder);
    // Files resolved into the old folder are gone.
    fileUtils()->purgeCachedEntries();
    return 0;
}
