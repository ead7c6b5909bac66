#include "src/core/startup/StartupFiles.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/core/startup/ShellState.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

// The names that unpacking keeps (scripts, protocol files, the keyword
// list and the version file).
bool isUnpacked(const std::string& name) {
    return name.find("sc/") != std::string::npos || name.find("proto/") != std::string::npos ||
           name.find("word.txt") != std::string::npos || name.find("version.ini") != std::string::npos;
}

} // namespace

std::string StartupFiles::getCachePath() {
    const ShellFolders& folders = ShellState::folders();
    return folderOf(folders.cache.empty() ? folders.internalFiles : folders.cache);
}

std::string StartupFiles::getExternalFilesDir() { return folderOf(ShellState::folders().externalFiles); }
std::string StartupFiles::getExternalStorageDirectory() { return folderOf(ShellState::folders().externalStorage); }
std::string StartupFiles::getAssetsPath() { return getCachePath() + "assets/"; }
std::string StartupFiles::getDownloadPath() { return getCachePath() + "download/"; }
std::string StartupFiles::getUncompressPath() { return getCachePath() + "uncompress/"; }

bool StartupFiles::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec;
}

bool StartupFiles::deletePath(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool StartupFiles::uncompressAssets() {
    engine::log("begin uncompressing");
    const std::string package = engine::FileUtils::sharedFileUtils()->getPackagePath();
    std::error_code ec;
    const fs::path root = package.empty() ? fs::current_path(ec) : fs::path(package);
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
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
