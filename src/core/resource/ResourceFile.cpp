/*
 * Resolves a resource name through the shared file utilities and copies its bytes into the
 * caller's vector, which stays empty on failure.
 */
#include "src/core/resource/ResourceFile.h"

#include "engine/platform/FileUtils.h"

bool readResourceFile(const char* path, std::vector<unsigned char>& out) {
    out.clear();
    if (!path) return false;
    engine::FileUtils* utils = engine::FileUtils::sharedFileUtils();
    const std::string fullPath = utils->fullPathForFilename(path);
    unsigned long size = 0;
    unsigned char* data = utils->getFileData(fullPath.c_str(), "rb", &size);
    if (!data) return false;
    out.assign(data, data + size);
    // The array is owned here once returned, and can go because out holds a copy.
    delete[] data;
    return true;
}

bool resourceFileExists(const char* path) {
    return path && engine::FileUtils::sharedFileUtils()->isFileExist(path);
}
