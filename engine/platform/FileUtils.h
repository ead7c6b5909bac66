#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

namespace unpack {
class Budget;
}

// The one way the engine finds and reads files. Relative names are looked
// up along the search paths, in order, inside the package (a folder, or a
// zip archive read under the mutex); the package root is always searched
// last. Absolute paths are used as they are.
//
// A system may install a subclass with setInstance (the virtual operations
// are its hooks).
class FileUtils {
public:
    // The instance, a plain FileUtils until one is installed.
    static FileUtils* sharedFileUtils();
    // Installs utils (owned) in place of the current instance, which is deleted.
    static void setInstance(FileUtils* utils);
    static void purgeFileUtils();

    FileUtils();
    virtual ~FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The whole file in a new buffer (delete[] it; one zero byte follows
    // the data), its length in *size. Null and *size 0 when it cannot be
    // read, with "Get data from file(%s) failed!" in the engine log while
    // popup notify is on. mode is fopen's ("rb", "r").
    virtual unsigned char* getFileData(const char* path, const char* mode, unsigned long* size);
    // getFileData into a string; false when the file cannot be read.
    bool readFile(const std::string& path, std::string& out);
    virtual bool isFileExist(const std::string& path) const;
    // The full path of the first search path holding the file; the name
    // unchanged when none does. Answers are cached.
    virtual std::string fullPathForFilename(const std::string& filename);
    virtual void purgeCachedEntries();
    virtual bool isAbsolutePath(const std::string& path) const;

    void setPopupNotify(bool notify) { m_bPopupNotify = notify; }
    bool isPopupNotify() const { return m_bPopupNotify; }

    // A folder the application may write to, ending with '/'; created on
    // first use. The host sets it; the default is a folder under the
    // system's temporary folder. Changing it (or an external folder)
    // forgets the cached look-ups.
    virtual std::string getWritablePath();
    void setWritablePath(const std::string& path);

    // The package folder that relative names are read from ("" = the
    // current folder); a relative path is taken from the current folder
    // once, here.
    void setPackagePath(const std::string& path);
    const std::string& getPackagePath() const { return m_packagePath; }

    // Search paths are package-relative or absolute; each gets a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // (added by the system) The host's folders, each ending
    // with '/': the cache path is the one the host set, else the writable
    // path; download, uncompress and assets folders lie under it. The
    // external folders are "" until the host sets them.
    virtual std::string getCachePath();
    virtual std::string getExternalFilesDir();
    virtual std::string getExternalStorageDirectory();
    virtual std::string getDownloadPath();
    virtual std::string getUncompressPath();
    virtual std::string getAssetsPath();
    // Unpacks the package's entries under "assets/" that
    // isUnpackedAssetName keeps into the cache path; false when a folder or
    // an entry cannot be handled.
    virtual bool uncompressAssets();
    // Whether unpacking keeps a package entry: one inside a folder named
    // "sc" or "proto" (at any depth), or a file named "word.txt" or
    // "version.ini". Names are compared as whole path components.
    static bool isUnpackedAssetName(const std::string& name);
    void setCachePath(const std::string& path);
    void setExternalFilesDir(const std::string& path);
    void setExternalStorageDirectory(const std::string& path);

    // (added by the system) Deletes a path through the host's
    // hook (the Java shell on a device) and answers its result; without a
    // hook the path is removed here, folders with their contents.
    virtual bool deletePath(const std::string& path);
    // Creates a folder (mode 0755 under the process umask); an existing
    // folder counts as created.
    virtual bool createDirectory(const std::string& path);
    using DeletePathHook = std::function<bool(const std::string& path)>;
    void setDeletePathHook(DeletePathHook hook);

    // The package's entries (package-relative names with '/') that start
    // with prefix, in name order.
    std::vector<std::string> getPackageEntries(const std::string& prefix) const;
    bool isZipPackage() const { return m_pZip != nullptr; }

protected:
    // Where a package-relative or absolute name is on disk.
    std::string diskPath(const std::string& path) const;
    static std::string withTrailingSlash(const std::string& path);

    mutable std::recursive_mutex m_mutex;
    std::string m_packagePath;
    std::string m_writablePath;
    std::vector<std::string> m_searchPaths;
    std::map<std::string, std::string> m_fullPathCache;
    bool m_bPopupNotify = true;

private:
    struct ZipPosition {
        unsigned long posInZipDirectory;
        unsigned long numFile;
    };
    void closeZip();
    void openZip(const std::string& path);
    // Lists the entries of an open zip; the reason for refusing the package
    // (an entry or the whole beyond the limits on outside input), or "".
    std::string readZipDirectory(void* zip);
    unsigned char* readZipEntry(const std::string& name, unsigned long* size) const;
    enum class Copy { Done, Skipped, Failed };
    Copy copyPackageEntry(const std::string& name, const std::string& destination, unpack::Budget& budget);

    std::string m_cachePath;
    std::string m_externalFilesDir;
    std::string m_externalStorageDir;
    DeletePathHook m_deletePathHook;
    void* m_pZip = nullptr;
    std::map<std::string, ZipPosition> m_zipEntries;
};

} // namespace engine
