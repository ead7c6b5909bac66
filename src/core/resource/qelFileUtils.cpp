/*
 * Puts the resource pack behind the engine's file lookups. A read tries the engine first, then
 * asks the pack under several spellings of the name, and data from either source passes through
 * the unscrambling step before it reaches the caller. The existence check follows the same order,
 * so both agree on where a file may be found.
 */
#include "src/core/resource/qelFileUtils.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/resource/qelEncrypt.h"
#include "src/core/resource/qelPackResPool.h"

#include "engine/base/Log.h"

qelFileUtils* qelFileUtils::install() {
    engine::FileUtils* current = engine::FileUtils::sharedFileUtils();
    // A repeated call returns the object already in place, so its settings are not copied again.
    if (auto* installed = dynamic_cast<qelFileUtils*>(current)) return installed;
    auto* utils = new qelFileUtils();
    // The settings are carried over before the swap, while sharedFileUtils() still answers with
    // the old object.
    utils->setPackagePath(current->getPackagePath());
    utils->setWritablePath(current->getWritablePath());
    utils->setCachePath(current->getCachePath());
    utils->setExternalFilesDir(current->getExternalFilesDir());
    utils->setExternalStorageDirectory(current->getExternalStorageDirectory());
    utils->setSearchPaths(current->getSearchPaths());
    utils->setPopupNotify(current->isPopupNotify());
    engine::FileUtils::setInstance(utils);
    return utils;
}

std::vector<std::string> qelFileUtils::packNames(const std::string& path) const {
    // The pack's names are relative to its root, which may be given as a
    // package-relative or as a disk path: ask in the caller's form first.
    std::vector<std::string> names{path};
    const std::string root = withTrailingSlash(getPackagePath());
    // With the root "assets/", "assets/ui/a.png" also gives "ui/a.png". The trailing slash keeps
    // "assets2/a.png" from matching.
    if (!root.empty() && path.compare(0, root.size(), root) == 0) names.push_back(path.substr(root.size()));
    const std::string onDisk = diskPath(path);
    if (onDisk != path) names.push_back(onDisk);
    return names;
}

// The first form the pack knows wins. The size pointer must not be null; a miss leaves 0 in it, as
// the pool resets the length on each try.
unsigned char* qelFileUtils::packFileData(const char* path, unsigned long* size) const {
    qelPackResPool* pool = qelPackResPool::shared();
    size_t length = 0;
    unsigned char* data = nullptr;
    for (const std::string& name : packNames(path)) {
        data = pool->getFileData(name.c_str(), &length);
        if (data) break;
    }
    *size = static_cast<unsigned long>(length);
    return data;
}

bool qelFileUtils::packHasFile(const std::string& path) const {
    qelPackResPool* pool = qelPackResPool::shared();
    for (const std::string& name : packNames(path))
        if (pool->isFileExist(name.c_str())) return true;
    return false;
}

unsigned char* qelFileUtils::getFileData(const char* path, const char* mode, unsigned long* size) {
    unsigned long length = 0;
    unsigned char* data = engine::FileUtils::getFileData(path, mode, &length);
    if (!data && path) data = packFileData(path, &length);
    if (!data) {
        const std::string message =
            std::string("error: Get data from file(") + (path ? path : "") + ") failed!";
        engine::log("%s", message.c_str());
        printToSystemErrorLog(message.c_str());
        if (size) *size = 0;
        return nullptr;
    }
    // A separate variable is needed because the call takes a size_t reference, which cannot bind
    // to an unsigned long where the two types differ.
    size_t plainLength = length;
    // The answer can be ignored: plain data keeps its length, while 107 marked bytes shrink to
    // 100.
    qelUnEncryptFileData(data, plainLength);
    if (size) *size = static_cast<unsigned long>(plainLength);
    return data;
}

bool qelFileUtils::isFileExist(const std::string& path) const {
    return engine::FileUtils::isFileExist(path) || (!path.empty() && packHasFile(path));
}
