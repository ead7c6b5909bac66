#pragma once

#include <string>

// The folders and file operations that start-up needs from the file
// utilities: the shell's folders and the folders made under the cache
// folder, each ending with "/" (or empty when the shell gives none).
class StartupFiles {
public:
    static std::string getCachePath();
    static std::string getExternalFilesDir();
    static std::string getExternalStorageDirectory();
    static std::string getAssetsPath();
    static std::string getDownloadPath();
    static std::string getUncompressPath();
    static bool createDirectory(const std::string& path);
    static bool deletePath(const std::string& path);
    // Copies the package's script, proto, keyword and version files into
    // the installed assets folder; false when one cannot be copied.
    static bool uncompressAssets();
};
