/*
 * Resolves sound file names through the shared file utilities and reads them in one of two ways:
 * as the installed subclass does, or straight from the resolved file.
 */
#include "src/core/audio/CRVAudioFiles.h"

#include "engine/platform/FileUtils.h"

std::string CRVAudioFiles::fullPath(const std::string& name) {
    return engine::FileUtils::sharedFileUtils()->fullPathForFilename(name);
}

std::string CRVAudioFiles::pathForWriting(const std::string& name) {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string full = fullPath(name);
    // An unchanged result means no search path holds the name. With the package folder "/data",
    // "banks/a.xml" then becomes "/data/banks/a.xml".
    if (full != name || files->isAbsolutePath(name) || files->getPackagePath().empty()) return full;
    const std::string& package = files->getPackagePath();
    return package + (package.back() == '/' ? "" : "/") + name;
}

bool CRVAudioFiles::read(const std::string& name, std::string& bytes) {
    bytes.clear();
    return engine::FileUtils::sharedFileUtils()->readFile(fullPath(name), bytes);
}

bool CRVAudioFiles::readDirect(const std::string& name, std::string& bytes) {
    bytes.clear();
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    unsigned long size = 0;
    // The base class's own read: the installed subclass would also look
    // into the resource pack and unscramble.
    unsigned char* data = files->engine::FileUtils::getFileData(fullPath(name).c_str(), "rb", &size);
    if (!data) return false;
    bytes.assign(reinterpret_cast<const char*>(data), size);
    // The buffer from getFileData() is the caller's to free, once its bytes are copied.
    delete[] data;
    return true;
}
