// The package's assets and the search paths of the framework launch.

#include "src/core/startup/ZRN_GameDelegate.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/core/startup/StartupFiles.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kVersionFile = "version.ini";

std::string withoutTrailingSlash(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// The whole file as text, or false when it cannot be read.
bool readText(engine::FileUtils* files, const std::string& path, std::string& text) {
    unsigned long size = 0;
    unsigned char* data = files->getFileData(path.c_str(), "rt", &size);
    if (!data) return false;
    text.assign(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return true;
}

} // namespace

void ZRN_GameDelegate::checkUncompress() {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string assets = StartupFiles::getAssetsPath();
    const std::string download = StartupFiles::getDownloadPath();
    if (StartupFiles::getCachePath().empty()) {
        // Nothing to unpack into, and nothing of the user's may be deleted.
        ENGINE_ASSERT(false, StartupFiles::kNoCacheFolder);
        initSearchPath();
        return;
    }
    const std::string installedVersion = assets + kVersionFile;
    bool unpack = true;
    if (files->isFileExist(installedVersion)) {
        // The search paths are still the engine's own: this is the package's copy.
        std::string packaged, installed;
        const bool havePackaged = readText(files, files->fullPathForFilename(kVersionFile), packaged);
        ENGINE_ASSERT(havePackaged, "");
        const bool haveInstalled = readText(files, installedVersion, installed);
        if (havePackaged && haveInstalled && packaged == installed) {
            engine::log("HAVEN'T   Uncompress ! ");
            unpack = false;
        }
    } else {
        StartupFiles::createDirectory(StartupFiles::getUncompressPath());
    }
    if (unpack) {
        const std::string oldAssets = withoutTrailingSlash(assets);
        StartupFiles::deletePath(oldAssets);
        engine::log("delete the old assert path : %s", oldAssets.c_str());
        StartupFiles::createDirectory(assets);
        StartupFiles::uncompressAssets();
        const std::string oldDownload = withoutTrailingSlash(download);
        StartupFiles::deletePath(oldDownload);
        StartupFiles::createDirectory(download);
        engine::log("delete the old download path : %s", oldDownload.c_str());
    }
    initSearchPath();
}

void ZRN_GameDelegate::initSearchPath() {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
    // Without a cache folder only the package is searched.
    if (!StartupFiles::getCachePath().empty()) {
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
