/*
 * Runs an update on a thread of its own: fetch and unpack the server's index, compare versions,
 * fetch the differing files, then install them. executeUpdate takes two running flags and run
 * gives them back at its end. checkUpdate leaves the server index that fetchFile and matchesIndex
 * read by position, and m_unpackedFiles carries names and folders from fetchFile to moveFileToRes.
 * The transfers of one run share a curl handle that run makes and frees. A run sends one result
 * code, either at the step that failed or at the end of run.
 */
#include "src/online/lua_ZRNAssetsManager.h"

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "src/core/resource/LzmaContainer.h"
#include "src/core/startup/StartupFiles.h"
#include "src/core/util/qelUtil.h"
#include "src/online/CRC32.h"
#include "src/online/ZRNUpdateMsgCaller.h"

#include <curl/curl.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using engine::log;

const char lua_ZRNAssetsManager::className[] = "ZRNAssetsManager";

Lunar<lua_ZRNAssetsManager>::RegType lua_ZRNAssetsManager::methods[] = {
    {"setStoragePath", &lua_ZRNAssetsManager::setStoragePath},
    {"setConnectionTimeout", &lua_ZRNAssetsManager::setConnectionTimeout},
    {"setIndexPackageName", &lua_ZRNAssetsManager::setIndexPackageName},
    {"setIndexFileName", &lua_ZRNAssetsManager::setIndexFileName},
    {"setUrlRootPath", &lua_ZRNAssetsManager::setUrlRootPath},
    {"setResourcePath", &lua_ZRNAssetsManager::setResourcePath},
    {"setUncompressPath", &lua_ZRNAssetsManager::setUncompressPath},
    {"executeUpdate", &lua_ZRNAssetsManager::executeUpdate},
    {nullptr, nullptr},
};

namespace {

// One update at a time across every updater: the comparison lists are
// shared.
std::atomic<bool> s_anyUpdateRunning{false};

// lua_tostring gives null for nil, a missing argument or a table, which would be undefined for
// std::string; a number is turned into its text.
std::string argument(lua_State* L, int index) {
    const char* text = lua_tostring(L, index);
    return text ? text : "";
}

// fwrite counts items while curl expects bytes, hence the multiplication. A short write, say on a
// full disk, returns less than was offered; curl then ends the transfer with an error and download
// answers TransferFailed.
std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

struct Progress {
    int* lastPercent;
};

// The total is 0 until the size is known, so that case leaves before the division. A percent is
// logged once when it changes: 512 of 2048 bytes gives 25. The return value must stay 0, since any
// other makes curl abort the transfer.
int logProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    int* last = static_cast<Progress*>(user)->lastPercent;
    if (total <= 0) return 0;
    const int percent = static_cast<int>(now * 100 / total);
    if (percent != *last) log("downloading... %d%%", percent);
    *last = percent;
    return 0;
}

// A folder of that name does not count: only regular files do.
bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Loads the whole file into memory. An empty file gives true and an empty string, because
// inserting no characters marks the output stream as failed and not the input, which is the one
// tested.
bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return !in.bad();
}

} // namespace

// Script arguments are subfolders joined to the file utilities' folders; a missing one gives the
// base folder itself. The connect time-out keeps the field's default of 3 seconds.
lua_ZRNAssetsManager::lua_ZRNAssetsManager(lua_State* L) {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    m_storagePath = withSlash(files->getDownloadPath() + argument(L, 1));
    m_uncompressPath = withSlash(files->getUncompressPath() + argument(L, 2));
    m_resourcePath = withSlash(files->getAssetsPath() + argument(L, 3));
    m_urlRoot = withSlash(argument(L, 4));
    m_packageName = argument(L, 5);
    m_indexFileName = argument(L, 6);
    init();
}

// Only the storage path gets a closing slash here. The other two folders and the URL root must
// arrive with theirs, because file names are appended to them directly.
lua_ZRNAssetsManager::lua_ZRNAssetsManager(const std::string& storage, const std::string& uncompress,
                                           const std::string& resource, const std::string& urlRoot,
                                           const std::string& packageName, const std::string& indexName)
    : m_storagePath(withSlash(storage)), m_uncompressPath(uncompress), m_connectTimeout(0),
      m_packageName(packageName), m_indexFileName(indexName), m_urlRoot(urlRoot), m_resourcePath(resource) {
    init();
}

lua_ZRNAssetsManager::~lua_ZRNAssetsManager() = default;

// Prepares the checksum table and curl before any update thread exists, then reads the installed
// index. The setters called later change the paths but do not load the index again.
void lua_ZRNAssetsManager::init() {
    CRC32::init_crc_table();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_localIndex.load(m_resourcePath + m_indexFileName);
    m_currentVersion = m_localIndex.getVersion();
    // An index still in the uncompress folder comes from an update that did not finish. Its
    // version lets fetchFile use files that were already unpacked for the same version.
    if (!m_indexFileName.empty() && fileExists(m_uncompressPath + m_indexFileName))
        m_unpackedVersion = ZRNIndexMagager(m_uncompressPath + m_indexFileName).getVersion();
}

// An empty path stays empty: "/" would point at the file system's root, and the checks for a
// missing URL root rely on emptiness. "res" becomes "res/", and "res/" is unchanged.
std::string lua_ZRNAssetsManager::withSlash(const std::string& path) {
    return !path.empty() && path.back() != '/' ? path + "/" : path;
}

// Light userdata is a bare pointer: Lua neither owns nor collects the object through it.
int lua_ZRNAssetsManager::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_ZRNAssetsManager::setStoragePath(lua_State* L) {
    m_storagePath = withSlash(argument(L, 1));
    return 0;
}
int lua_ZRNAssetsManager::setUncompressPath(lua_State* L) {
    m_uncompressPath = withSlash(argument(L, 1));
    return 0;
}
int lua_ZRNAssetsManager::setResourcePath(lua_State* L) {
    m_resourcePath = withSlash(argument(L, 1));
    return 0;
}
int lua_ZRNAssetsManager::setUrlRootPath(lua_State* L) {
    m_urlRoot = withSlash(argument(L, 1));
    return 0;
}
int lua_ZRNAssetsManager::setIndexPackageName(lua_State* L) {
    m_packageName = argument(L, 1);
    return 0;
}
int lua_ZRNAssetsManager::setIndexFileName(lua_State* L) {
    m_indexFileName = argument(L, 1);
    return 0;
}
// Whole seconds: 2.9 becomes 2 and 0.5 becomes 0. Zero, a negative number or a non-number all
// store 0, with which download leaves curl's own limit in force.
int lua_ZRNAssetsManager::setConnectionTimeout(lua_State* L) {
    const lua_Number seconds = lua_tonumber(L, 1);
    m_connectTimeout = seconds > 0 ? static_cast<unsigned>(seconds) : 0;
    return 0;
}
int lua_ZRNAssetsManager::executeUpdate(lua_State*) {
    executeUpdate();
    return 0;
}

// Returns at once and sends no result code when this updater is busy, a setting is missing or
// another updater runs; scripts waiting for a result hear nothing from such a call.
void lua_ZRNAssetsManager::executeUpdate() {
    if (m_bRunning.load()) return;
    if (m_urlRoot.empty() || m_packageName.empty()) {
        log("no version file url, or the version file is not a zip file");
        return;
    }
    bool expected = false;
    // Tests and sets the flag in one step, so two updaters cannot both pass. A failed exchange
    // overwrites expected, which is why it is a fresh local on each call.
    if (!s_anyUpdateRunning.compare_exchange_strong(expected, true)) {
        log("another update is running");
        return;
    }
    m_currentVersion = m_localIndex.getVersion();
    // Set before the thread starts; set afterwards, it could overwrite the false that a quick run
    // has already stored and leave the updater busy for good.
    m_bRunning = true;
    auto* thread = new qelThread(this);
    thread->start();
    // Both conditions are needed before the flags are taken back here: the thread is not alive and
    // nobody but this function holds it. Otherwise run clears them.
    if (!thread->isAlive() && thread->retainCount() <= 1) {
        // The thread could not be made: nothing runs.
        m_bRunning = false;
        s_anyUpdateRunning = false;
    }
    thread->release();
}

// The format must hold exactly one %s, for value. The false it returns lets callers report and
// leave in a single statement.
bool lua_ZRNAssetsManager::fail(int code, const char* format, const std::string& value) {
    log(format, value.c_str());
    ZRNUpdateMsgCaller::send(code);
    return false;
}

// Needs the handle that run creates. A failed transfer leaves its partial file behind, and the
// callers remove it.
lua_ZRNAssetsManager::Fetch lua_ZRNAssetsManager::download(const std::string& url, const std::string& path,
                                                           bool progress) {
    // Opening with "wb" empties whatever an earlier attempt left under this name.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return Fetch::CreateFailed;
    CURL* curl = static_cast<CURL*>(m_pCurl);
    // Clears the options of the previous transfer, such as its progress callback, while curl keeps
    // open connections for the next file.
    curl_easy_reset(curl);
    m_currentUrl = url;
    Progress state{&m_lastPercent};
    m_lastPercent = -1;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Other schemes, such as file:, are refused by curl.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this curl may use signals for time-outs, which does not work reliably outside the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Makes an HTTP status of 400 or above an error; otherwise the server's error page would be
    // stored as if it were the package.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    // A transfer that stalls for a minute is a failed transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    if (m_connectTimeout > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
    if (progress) {
        // curl calls the progress function only when NOPROGRESS is 0. The state may live on the
        // stack because curl_easy_perform returns after the last callback.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &logProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    }
    const CURLcode code = curl_easy_perform(curl);
    // Closing writes out what is still buffered, so its failure also fails the download even if
    // curl reported success. The file is closed before either result is looked at.
    const bool closed = std::fclose(file) == 0;
    if (code != CURLE_OK) log("can not download version file ,  error code is %d", static_cast<int>(code));
    return code == CURLE_OK && closed ? Fetch::Done : Fetch::TransferFailed;
}

// Answers true only when the server's version differs from the installed one; each false answer
// has already sent its code. On true, m_pServerIndex and m_newVersion are set for the steps that
// follow.
bool lua_ZRNAssetsManager::checkUpdate() {
    if (m_packageName.empty() || m_indexFileName.empty() || m_urlRoot.empty()) {
        log("the update is missing its package, index or URL setting");
        ZRNUpdateMsgCaller::send(ZRNUpdateMsgCaller::kNetwork);
        return false;
    }
    qelUtil::creatMultiDir(m_storagePath.c_str(), false);
    qelUtil::creatMultiDir(m_uncompressPath.c_str(), false);
    const std::string package = m_storagePath + m_packageName;
    m_newVersion.clear();
    const Fetch fetched = download(m_urlRoot + m_packageName, package, false);
    if (fetched == Fetch::CreateFailed)
        return fail(ZRNUpdateMsgCaller::kCreateFile, "can not create file %s", package);
    if (fetched == Fetch::TransferFailed) {
        std::remove(package.c_str());
        ZRNUpdateMsgCaller::send(ZRNUpdateMsgCaller::kNetwork);
        return false;
    }
    log("succeed downloading package %s", package.c_str());
    const std::string index = m_uncompressPath + m_indexFileName;
    const bool unpacked = lzma_uncompress_file(package.c_str(), index.c_str());
    // The package has served its purpose whether or not it unpacked. Failing to remove it is only
    // logged and does not stop the update.
    if (std::remove(package.c_str()) != 0) log("can not remove downloaded compress file %s", package.c_str());
    if (!unpacked)
        return fail(ZRNUpdateMsgCaller::kUncompress, "uncompress the compress file %s  failed", package);
    m_pServerIndex = std::make_unique<ZRNIndexMagager>();
    // The names are checked before any path is built from them. A refused index is deleted, so a
    // later start does not take its version for that of the unpacked files.
    if (!m_pServerIndex->load(index) || !m_pServerIndex->namesAreConfined()) {
        std::remove(index.c_str());
        return fail(ZRNUpdateMsgCaller::kUncompress,
                    "the index %s is malformed or names a file outside its folder", index);
    }
    m_unpackedFiles[m_indexFileName] = "";
    m_newVersion = m_pServerIndex->getVersion();
    // A plain inequality, not an order: a server that goes back from 1.2 to 1.1 also triggers an
    // update.
    if (m_newVersion != m_currentVersion) {
        log("there is a new version: %s", m_newVersion.c_str());
        return true;
    }
    log("there is not new version");
    ZRNUpdateMsgCaller::send(ZRNUpdateMsgCaller::kNoNewVersion);
    return false;
}

// The position belongs to the server index, which must be loaded. The cheap size test comes first,
// so the checksum is computed only for equal sizes. An unreadable file counts as no match.
bool lua_ZRNAssetsManager::matchesIndex(const std::string& path, std::size_t position) const {
    std::string bytes;
    if (!readWhole(path, bytes)) return false;
    return static_cast<long long>(bytes.size()) == m_pServerIndex->getFileSize(position) &&
           CRC32::calculate_crc(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ==
               m_pServerIndex->getCrc32(position);
}

// Brings one file of the server index into the uncompress folder: the packed container is loaded
// into the storage folder, unpacked and then deleted. Nothing touches the resource folder yet.
bool lua_ZRNAssetsManager::fetchFile(std::size_t i) {
    const ZRNIndexMagager& server = *m_pServerIndex;
    const std::string& root = server.getRelativeRootPath(i);
    const std::string unpacked = m_uncompressPath + server.getFullPath(i);
    // Spares the download after an interrupted update. The version alone is not enough, since the
    // file may be missing or half written, so its bytes are checked too.
    if (m_newVersion == m_unpackedVersion && matchesIndex(unpacked, i)) {
        m_unpackedFiles[server.getFileName(i)] = root;
        return true;
    }
    const std::string container = m_storagePath + server.getSvrFileName(i);
    const Fetch fetched = download(m_urlRoot + server.getFullSvrPath(i), container, true);
    if (fetched == Fetch::CreateFailed)
        return fail(ZRNUpdateMsgCaller::kCreateFile, "can not create file %s", container);
    if (fetched == Fetch::TransferFailed) {
        std::remove(container.c_str());
        return fail(ZRNUpdateMsgCaller::kNetwork, "error when download package%s", "");
    }
    log("succeed downloading package %s", container.c_str());
    if (!createAllDirectory(m_uncompressPath, root)) {
        std::remove(container.c_str());
        return fail(ZRNUpdateMsgCaller::kCreateFile, "can not create file %s", unpacked);
    }
    m_unpackedFiles[server.getFileName(i)] = root;
    const bool done = lzma_uncompress_file(container.c_str(), unpacked.c_str());
    if (std::remove(container.c_str()) != 0)
        log("can not remove downloaded compress file %s", container.c_str());
    if (!done)
        return fail(ZRNUpdateMsgCaller::kUncompress, "uncompress the compress file %s  failed", container);
    // The index describes the unpacked file and not the container, so the check has to wait until
    // here. A file that fails is deleted and taken off the list.
    if (!matchesIndex(unpacked, i)) {
        std::remove(unpacked.c_str());
        m_unpackedFiles.erase(server.getFileName(i));
        return fail(ZRNUpdateMsgCaller::kNetwork, "the file %s does not match its size and checksum",
                    unpacked);
    }
    return true;
}

void lua_ZRNAssetsManager::run() {
    m_unpackedFiles.clear();
    m_pCurl = curl_easy_init();
    if (!m_pCurl) {
        log("can not init curl");
        ZRNUpdateMsgCaller::send(ZRNUpdateMsgCaller::kNetwork);
    } else if (checkUpdate()) {
        // Fills two shared lists of positions: the download list counts in the server index, the
        // remove list in the installed one.
        ZRNIndexMagager::compareIndexFile(*m_pServerIndex, m_localIndex);
        // Progress is weighted by the sizes in the index: with files of 100 and 300 bytes the
        // first one brings it to 0.25. A total of 0 logs 1.0 instead of dividing by zero.
        double total = 0, done = 0;
        for (int i : ZRNIndexMagager::m_lsDownLoadFileIndex)
            total += m_pServerIndex->getFileSize(i);
        // Stays true for an empty list, so a new version without changed files still installs its
        // index and removes old files.
        bool all = true;
        for (int i : ZRNIndexMagager::m_lsDownLoadFileIndex) {
            if (!fetchFile(static_cast<std::size_t>(i))) {
                all = false;
                break;
            }
            done += m_pServerIndex->getFileSize(i);
            log("download percent  %f", total > 0 ? done / total : 1.0);
        }
        if (all && moveFileToRes()) {
            // Must run before the next line: the remove list holds positions in the old
            // m_localIndex, which is replaced there.
            cleanOldResource();
            m_localIndex = *m_pServerIndex;
            m_currentVersion = m_newVersion;
            ZRNUpdateMsgCaller::send(ZRNUpdateMsgCaller::kUpdated);
        }
    }
    if (m_pCurl) curl_easy_cleanup(static_cast<CURL*>(m_pCurl));
    m_pCurl = nullptr;
    // The flags are cleared last, after the handle is gone. Once they are false another update may
    // start and refill the shared lists.
    m_bRunning = false;
    s_anyUpdateRunning = false;
}

bool lua_ZRNAssetsManager::moveFileToRes() {
    // The index goes last: until it is in place the next start sees the
    // old version and updates again.
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& entry : m_unpackedFiles)
        if (entry.first != m_indexFileName) order.push_back(entry);
    // Appended by hand with an empty folder, since the index lies directly in both the uncompress
    // and the resource folder.
    order.emplace_back(m_indexFileName, "");
    for (const auto& [name, root] : order) {
        const std::string from = m_uncompressPath + root + name;
        const std::string to = m_resourcePath + root + name;
        std::string bytes;
        // Stops at the first file that fails. Files moved before it stay in the resource folder,
        // while the old index there still names the old version.
        if (!createAllDirectory(m_resourcePath, root) || !readWhole(from, bytes) ||
            !engine::writeFileAtomically(to, bytes.data(), bytes.size()))
            return fail(ZRNUpdateMsgCaller::kCreateFile, "can not move the file %s into the resources", to);
        // Removed only after the copy has been written, so a failed write leaves the unpacked file
        // in place.
        std::remove(from.c_str());
    }
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    return true;
}

void lua_ZRNAssetsManager::cleanOldResource() {
    for (int i : ZRNIndexMagager::m_lsRemoveFileIndex) {
        const std::string path = m_resourcePath + m_localIndex.getFullPath(static_cast<std::size_t>(i));
        // Names in the installed index are held to their folder as well, so no deletion reaches
        // outside the resources. Files already gone are skipped.
        if (!m_localIndex.namesAreConfined() || !fileExists(path)) continue;
        if (!StartupFiles::deletePath(path)) log("can not delete the old file %s", path.c_str());
    }
}

// Creates the base and then each level in turn: "a/b/" makes "a" and then "a/b". The relative
// folder must end in a slash, as a last part without one is not created. An empty one needs the
// base alone.
bool lua_ZRNAssetsManager::createAllDirectory(const std::string& base, const std::string& relativeRoot) {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    qelUtil::creatMultiDir(base.c_str(), false);
    for (std::size_t slash = relativeRoot.find('/'); slash != std::string::npos;
         slash = relativeRoot.find('/', slash + 1))
        if (!files->createDirectory(base + relativeRoot.substr(0, slash))) return false;
    return true;
}
