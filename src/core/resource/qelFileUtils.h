#pragma once

#include "engine/platform/FileUtils.h"

#include <string>
#include <vector>

// The system's file utilities: every read falls back to the resource pack
// for files that are neither on disk nor in the package, and files ending
// with the "qelFile" marker are unscrambled. Installed in place of the
// engine's plain object with install().
class qelFileUtils : public engine::FileUtils {
public:
    // Makes a qelFileUtils the file-utilities instance (keeping the
    // package, writable folder and search paths of the one it replaces).
    static qelFileUtils* install();

    unsigned char* getFileData(const char* path, const char* mode, unsigned long* size) override;
    bool isFileExist(const std::string& path) const override;

private:
    // The forms of a name to ask the pack for: as given, package-relative,
    // on disk.
    std::vector<std::string> packNames(const std::string& path) const;
    unsigned char* packFileData(const char* path, unsigned long* size) const;
    bool packHasFile(const std::string& path) const;
};
