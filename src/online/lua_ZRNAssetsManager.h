#pragma once

#include "src/binding/Lunar.h"
#include "src/core/thread/qelRunnable.h"
#include "src/core/thread/qelThread.h"
#include "src/online/ZRNIndexMagager.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

// The script class "ZRNAssetsManager": the index-package update. On a
// thread of its own it fetches the server's index package, compares the
// index with the installed one, fetches and unpacks every new or changed
// file into the uncompress folder, checks each against the index's size
// and checksum, and only when every file has passed moves them into the
// resource folder (the new index last) and deletes the files the server
// no longer lists. Names from the server must stay inside their folders.
// The result reaches the scripts' "g_Update" on the rendering thread.
class lua_ZRNAssetsManager : public qelRunnable {
public:
    static const char className[];
    static Lunar<lua_ZRNAssetsManager>::RegType methods[];

    // Scripts: (storage, uncompress and resource subfolders of the file
    // utilities' folders, URL root, package name, index file name).
    explicit lua_ZRNAssetsManager(lua_State* L);
    // The same settings as full paths; connect time-out 0.
    lua_ZRNAssetsManager(const std::string& storage, const std::string& uncompress,
                         const std::string& resource, const std::string& urlRoot,
                         const std::string& packageName, const std::string& indexName);
    virtual ~lua_ZRNAssetsManager();

    virtual int getObject(lua_State* L);
    virtual bool checkUpdate();
    virtual void executeUpdate();

    int setStoragePath(lua_State* L);
    int setUncompressPath(lua_State* L);
    int setResourcePath(lua_State* L);
    int setUrlRootPath(lua_State* L);
    int setIndexPackageName(lua_State* L);
    int setIndexFileName(lua_State* L);
    int setConnectionTimeout(lua_State* L);
    int executeUpdate(lua_State* L);

    const std::string& getStoragePath() const { return m_storagePath; }
    const std::string& getVersion() const { return m_currentVersion; }
    unsigned getConnectionTimeout() const { return m_connectTimeout; }
    bool isUpdating() const { return m_bRunning.load(); }

    // The update thread's body.
    void run() override;

private:
    enum class Fetch { Done, CreateFailed, TransferFailed };

    void init();
    Fetch download(const std::string& url, const std::string& path, bool progress);
    // Reports code and answers false (for the update's early exits).
    bool fail(int code, const char* format, const std::string& argument);
    bool fetchFile(std::size_t position);
    bool matchesIndex(const std::string& path, std::size_t position) const;
    bool moveFileToRes();
    void cleanOldResource();
    bool createAllDirectory(const std::string& base, const std::string& relativeRoot);
    static std::string withSlash(const std::string& path);

    std::string m_storagePath;
    std::string m_uncompressPath;
    std::string m_newVersion;
    std::string m_currentVersion;
    std::string m_unpackedVersion;
    std::string m_currentUrl;
    ZRNIndexMagager m_localIndex;
    std::unique_ptr<ZRNIndexMagager> m_pServerIndex;
    void* m_pCurl = nullptr;
    std::atomic<bool> m_bRunning{false};
    unsigned m_connectTimeout = 3;
    std::string m_packageName;
    std::string m_indexFileName;
    std::string m_urlRoot;
    std::string m_resourcePath;
    std::map<std::string, std::string> m_unpackedFiles;
    int m_lastPercent = -1;
};
