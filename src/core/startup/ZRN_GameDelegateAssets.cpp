// The package's assets and the search paths of the framework launch.

#include "src/core/startup/ZRN_GameDelegate.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/core/startup/StartupFiles.h"

#include <vector>

void ZRN_GameDelegate::checkUncompress() {
    StartupFiles::refreshInstalledAssets();
    // Must follow the refresh, which looks up the packaged version.ini by search path: with the
    // installed folder already in front, the installed copy could be compared with itself. It runs
    // even when the refresh fails.
    initSearchPath();
}

void ZRN_GameDelegate::initSearchPath() {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
    // Without a cache folder only the package is searched.
    if (!StartupFiles::getCachePath().empty()) {
        // Each insert goes to the front, so the last one wins: storage assets, then downloads,
        // then installed assets, then the earlier paths.
        paths.insert(paths.begin(), StartupFiles::getAssetsPath());
        paths.insert(paths.begin(), StartupFiles::getDownloadPath());
    }
    const std::string storage = StartupFiles::getExternalStorageDirectory();
    engine::log("The SD Path is : %s", storage.c_str());
    if (!storage.empty()) paths.insert(paths.begin(), storage + "assets/");
    engine::log("SearchPath Include : ");
    for (const std::string& path : paths)
        engine::log("%s", path.c_str());
    engine::log("SearchPath  End");
    files->setSearchPaths(paths);
}
