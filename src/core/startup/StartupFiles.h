#pragma once

#include <string>

// The folders and file operations that start-up needs from the file
// utilities: the shell's folders and the folders made under the cache
// folder, each ending with "/" (or empty when the shell gives none).
class StartupFiles {
public:
    // The failed check of start-up without a cache folder.
    static const char* const kNoCacheFolder;

    static std::string getCachePath();
    static std::string getExternalFilesDir();
    static std::string getExternalStorageDirectory();
    static std::string getAssetsPath();
    static std::string getDownloadPath();
    static std::string getUncompressPath();
    static bool createDirectory(const std::string& path);
    // Deletes a file or a folder with its contents, only strictly inside
    // one of the shell's folders; any other path (an empty one, a relative
    // one, one that leaves the folders) is a failed check and deletes
    // nothing.
    static bool deletePath(const std::string& path);
    static bool isDeletable(const std::string& path);
    // Copies the package's script, proto, keyword and version files into
    // the installed assets folder; false when one cannot be copied.
    static bool uncompressAssets();
    // Unpacks again when the installed "version.ini" is missing or differs
    // from the package's: the old installed assets and the downloads are
    // removed first. An unpack cut short leaves no installed version file.
    // False (a failed check) without a cache folder: nothing is touched.
    static bool refreshInstalledAssets();

private:
    static std::string underCache(const char* name);
};
