#include "src/core/startup/StartupFiles.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Unpack.h"
#include "src/core/startup/ShellState.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

const char* const StartupFiles::kNoCacheFolder =
    "the shell's cache folder is not set: nothing is unpacked or deleted";

namespace {

constexpr const char* kVersionFile = "version.ini";

std::string folderOf(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

bool isUnpacked(const std::string& name) {
    return engine::FileUtils::isUnpackedAssetName(name);
}

// Whether path lies strictly inside folder (both absolute, compared by
// whole components after normalising).
bool isInside(const fs::path& path, const std::string& folder) {
    if (folder.empty()) return false;
    const fs::path root = fs::path(folder).lexically_normal();
    if (!root.is_absolute()) return false;
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Unpacks the kept entries of the package (a zip or a folder, whose root is
// the package's assets folder) into the cache path. Every file is replaced
// whole; the version file comes last and only after every other file.
bool unpackPackage(engine::FileUtils* utils, const std::string& cachePath) {
    std::vector<std::string> names;
    for (const std::string& entry : utils->getPackageEntries("")) {
        if (!isUnpacked("assets/" + entry)) continue;
        if (!engine::unpack::isSafeEntryName(entry)) {
            engine::log("refused the package entry %s", entry.c_str());
            continue;
        }
        names.push_back(entry);
    }
    engine::unpack::Budget budget;
    for (const std::string& entry : engine::unpack::versionFilesLast(std::move(names))) {
        const std::string name = "assets/" + entry;
        engine::log("strFileName is  %s", name.c_str());
        unsigned long size = 0;
        unsigned char* data = utils->engine::FileUtils::getFileData(entry.c_str(), "rb", &size);
        if (!data) return false;
        const fs::path target = fs::path(cachePath) / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        const bool ok = budget.take(size, name) && engine::writeFileAtomically(target.string(), data, size);
        delete[] data;
        if (!ok) return false;
    }
    return true;
}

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

std::string StartupFiles::getCachePath() {
    const ShellFolders& folders = ShellState::folders();
    return folderOf(folders.cache.empty() ? folders.internalFiles : folders.cache);
}

std::string StartupFiles::getExternalFilesDir() {
    return folderOf(ShellState::folders().externalFiles);
}
std::string StartupFiles::getExternalStorageDirectory() {
    return folderOf(ShellState::folders().externalStorage);
}
// Without a cache folder there are none of the folders under it: an empty
// answer, never a name relative to the working folder.
std::string StartupFiles::underCache(const char* name) {
    const std::string cache = getCachePath();
    return cache.empty() ? std::string() : cache + name;
}
std::string StartupFiles::getAssetsPath() {
    return underCache("assets/");
}
std::string StartupFiles::getDownloadPath() {
    return underCache("download/");
}
std::string StartupFiles::getUncompressPath() {
    return underCache("uncompress/");
}

bool StartupFiles::isDeletable(const std::string& path) {
    if (path.empty()) return false;
    const fs::path target = fs::path(path).lexically_normal();
    if (!target.is_absolute()) return false;
    const ShellFolders& folders = ShellState::folders();
    for (const std::string* folder :
         {&folders.cache, &folders.internalFiles, &folders.externalFiles, &folders.externalStorage})
        if (isInside(target, *folder)) return true;
    return false;
}

bool StartupFiles::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec;
}

bool StartupFiles::deletePath(const std::string& path) {
    if (!isDeletable(path)) {
        ENGINE_ASSERT(false, ("refused to delete " + (path.empty() ? std::string("an unset folder") : path) +
                              ": not inside the shell's folders")
                                 .c_str());
        return false;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool StartupFiles::uncompressAssets() {
    if (getCachePath().empty()) {
        ENGINE_ASSERT(false, kNoCacheFolder);
        return false;
    }
    engine::log("begin uncompressing");
    const bool unpacked = unpackPackage(engine::FileUtils::sharedFileUtils(), getCachePath());
    engine::log("end uncompressing");
    return unpacked;
}

bool StartupFiles::refreshInstalledAssets() {
    if (getCachePath().empty()) {
        // Nothing to unpack into, and nothing of the user's may be deleted.
        ENGINE_ASSERT(false, kNoCacheFolder);
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string assets = getAssetsPath();
    const std::string download = getDownloadPath();
    const std::string installedVersion = assets + kVersionFile;
    if (files->isFileExist(installedVersion)) {
        // The search paths are still the engine's own: this is the package's copy.
        std::string packaged, installed;
        const bool havePackaged = readText(files, files->fullPathForFilename(kVersionFile), packaged);
        ENGINE_ASSERT(havePackaged, "");
        const bool haveInstalled = readText(files, installedVersion, installed);
        if (havePackaged && haveInstalled && packaged == installed) {
            engine::log("HAVEN'T   Uncompress ! ");
            return true;
        }
    } else {
        createDirectory(getUncompressPath());
    }
    // The version file goes first, so that a start cut short while the old
    // files are removed unpacks again.
    std::error_code ec;
    fs::remove(installedVersion, ec);
    const std::string oldAssets = withoutTrailingSlash(assets);
    deletePath(oldAssets);
    engine::log("delete the old assert path : %s", oldAssets.c_str());
    createDirectory(assets);
    if (!uncompressAssets()) engine::log("the unpack is incomplete; the next start unpacks again");
    const std::string oldDownload = withoutTrailingSlash(download);
    deletePath(oldDownload);
    createDirectory(download);
    engine::log("delete the old download path : %s", oldDownload.c_str());
    return true;
}
