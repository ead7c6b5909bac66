#include "src/core/startup/StartupFiles.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/core/startup/ShellState.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const char* const StartupFiles::kNoCacheFolder =
    "the shell's cache folder is not set: nothing is unpacked or deleted";

namespace {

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

// A zip entry names a file inside the package only: no absolute path, no
// "..", no folder entry.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string::npos)
        return false;
    for (const auto& part : fs::path(name)) {
        if (part == "..") return false;
    }
    return true;
}

// Unpacks the kept entries of a zip package: its root is the package's
// assets folder.
bool unpackZipPackage(engine::FileUtils* utils, const std::string& cachePath) {
    bool ok = true;
    for (const std::string& entry : utils->getPackageEntries("")) {
        const std::string name = "assets/" + entry;
        if (!isUnpacked(name)) continue;
        if (!isSafeEntryName(entry)) {
            engine::log("refused the package entry %s", entry.c_str());
            continue;
        }
        engine::log("strFileName is  %s", name.c_str());
        unsigned long size = 0;
        unsigned char* data = utils->engine::FileUtils::getFileData(entry.c_str(), "rb", &size);
        if (!data) {
            ok = false;
            continue;
        }
        const fs::path target = fs::path(cachePath) / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        FILE* out = std::fopen(target.c_str(), "wb");
        if (!out || std::fwrite(data, 1, size, out) != size) ok = false;
        if (out && std::fclose(out) != 0) ok = false;
        delete[] data;
    }
    return ok;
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
    engine::FileUtils* utils = engine::FileUtils::sharedFileUtils();
    if (utils->isZipPackage()) {
        const bool unpacked = unpackZipPackage(utils, getCachePath());
        engine::log("end uncompressing");
        return unpacked;
    }
    const std::string package = utils->getPackagePath();
    std::error_code ec;
    const fs::path root = package.empty() ? fs::current_path(ec) : fs::path(package);
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string name = "assets/" + fs::relative(it->path(), root, ec).generic_string();
        if (!isUnpacked(name)) continue;
        engine::log("strFileName is  %s", name.c_str());
        const fs::path target = fs::path(getCachePath()) / name;
        fs::create_directories(target.parent_path(), ec);
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec) ok = false;
    }
    engine::log("end uncompressing");
    return ok && !ec;
}
