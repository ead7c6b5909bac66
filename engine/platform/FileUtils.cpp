/*
 * Resolves file names and reads their contents from a package, which is either a folder or a zip
 * file, or from the disk for absolute paths. setPackagePath decides which kind it is and, for a
 * zip, readZipDirectory builds the index that lookups, reads and copies go through.
 * fullPathForFilename tries the search paths in order and caches hits, so the setters that change
 * paths clear that cache. uncompressAssets copies chosen package entries below the cache path. One
 * mutex guards the paths, the cache and the zip handle; it is recursive because methods holding it
 * call others that lock it again.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Clock.h"
#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Unpack.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace engine {

namespace {
std::unique_ptr<FileUtils>& instance() {
    static std::unique_ptr<FileUtils> s_instance;
    return s_instance;
}
} // namespace

// Made on the first call, and again on the first call after a purge.
FileUtils* FileUtils::sharedFileUtils() {
    if (!instance()) instance().reset(new FileUtils());
    return instance().get();
}

// Takes ownership and deletes the previous instance, so pointers to that one must no longer be
// used. With null, the next sharedFileUtils makes a default one.
void FileUtils::setInstance(FileUtils* utils) {
    instance().reset(utils);
}

void FileUtils::purgeFileUtils() {
    instance().reset();
}

FileUtils::FileUtils() = default;

FileUtils::~FileUtils() {
    closeZip();
}

std::string FileUtils::withTrailingSlash(const std::string& path) {
    // An empty path stays empty; a slash added to it would turn "here" into the root folder.
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// With the package folder "/data/game", "ui/a.png" becomes "/data/game/ui/a.png". With no package
// path set, the name stays relative to the working directory.
std::string FileUtils::diskPath(const std::string& path) const {
    if (isAbsolutePath(path)) return path;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Inside a zip package a name stays package-relative.
    if (m_pZip) return path;
    return withTrailingSlash(m_packagePath) + path;
}

// True for files only, not for folders. With a zip open, a relative name is looked up in the index
// alone and the disk is not asked; an absolute path still goes to the disk.
bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    if (!isAbsolutePath(path)) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_pZip) return m_zipEntries.count(path) != 0;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(diskPath(path), error);
}

// Returns a buffer the caller frees with delete[], or null on failure with the size left at 0. An
// empty file is no failure: it gives a buffer holding just the closing zero.
unsigned char* FileUtils::getFileData(const char* path, const char* mode, unsigned long* size) {
    if (size) *size = 0;
    unsigned char* buffer = nullptr;
    if (path && *path && mode && isZipPackage() && !isAbsolutePath(path)) {
        buffer = readZipEntry(path, size);
    } else if (path && *path && mode) {
        if (FILE* file = std::fopen(diskPath(path).c_str(), mode)) {
            if (std::fseek(file, 0, SEEK_END) == 0) {
                const long length = std::ftell(file);
                if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
                    // One byte more than the file, for a zero that lets text be used as a C
                    // string. A file of 5 bytes gets a buffer of 6 and reports size 5.
                    buffer = new unsigned char[static_cast<std::size_t>(length) + 1];
                    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
                    buffer[read] = 0;
                    // Reports what was read, which can be less than the length measured before.
                    if (size) *size = static_cast<unsigned long>(read);
                }
            }
            std::fclose(file);
        }
    }
    // The flag only controls the message; the caller gets null either way.
    if (!buffer && m_bPopupNotify) log("Get data from file(%s) failed!", path ? path : "");
    return buffer;
}

bool FileUtils::readFile(const std::string& path, std::string& out) {
    unsigned long size = 0;
    unsigned char* data = getFileData(path.c_str(), "rb", &size);
    if (!data) return false;
    // The length is passed along, so zero bytes inside the data do not cut it short. On failure
    // out keeps its old value.
    out.assign(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return true;
}

// Returns the first match among the search paths, or the name unchanged when there is none. A miss
// is not cached, so a file that appears later is still found.
std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (filename.empty() || isAbsolutePath(filename)) return filename;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto cached = m_fullPathCache.find(filename);
    if (cached != m_fullPathCache.end()) return cached->second;

    std::vector<std::string> paths = m_searchPaths;
    // The empty path stands for the package root. It is tried last unless the list already names
    // it: with the one search path "hd/", "a.png" is looked for as "hd/a.png" and then as "a.png".
    if (std::find(paths.begin(), paths.end(), std::string()) == paths.end()) paths.push_back("");
    for (const std::string& searchPath : paths) {
        const std::string candidate = searchPath + filename;
        if (!isFileExist(candidate)) continue;
        // For a zip package this is still a package-relative name such as "hd/a.png", which
        // getFileData then finds in the index.
        std::string full = diskPath(candidate);
        m_fullPathCache[filename] = full;
        return full;
    }
    return filename;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
}

std::string FileUtils::getWritablePath() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The default below the temporary folder is chosen on first use and kept until setWritablePath
    // replaces it.
    if (m_writablePath.empty()) {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) base = "/tmp";
        m_writablePath = withTrailingSlash((base / "vek2-writable").string());
    }
    std::error_code error;
    // Repeated on each call, so a folder deleted in the meantime is there again. A failure is not
    // reported; the path is returned all the same.
    std::filesystem::create_directories(m_writablePath, error);
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_writablePath = withTrailingSlash(path);
    m_fullPathCache.clear();
}

void FileUtils::setPackagePath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Resolved paths are handed out as full paths: a relative package
    // would be prefixed twice when they are read.
    std::error_code absoluteError;
    const std::filesystem::path absolute =
        path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, absoluteError);
    m_packagePath = path.empty() || absoluteError ? path : absolute.lexically_normal().string();
    // The slash is dropped so the stored form is uniform, as diskPath adds its own. The size check
    // keeps the root "/" whole.
    if (m_packagePath.size() > 1 && m_packagePath.back() == '/') m_packagePath.pop_back();
    m_fullPathCache.clear();
    // The old zip goes before the new path is examined, so its index can not answer for the new
    // package.
    closeZip();
    std::error_code error;
    // A regular file is opened as a zip; a folder needs no opening, since diskPath builds its
    // paths directly.
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) openZip(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_searchPaths.clear();
    // Stored with the slash, so fullPathForFilename can simply join path and name. An empty entry
    // stays empty and gives the package root a place in the order.
    for (const std::string& p : paths)
        m_searchPaths.push_back(withTrailingSlash(p));
    m_fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_searchPaths.push_back(withTrailingSlash(path));
    // A name cached from the package root could now be found in the added path first.
    m_fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_searchPaths;
}

// ---- (added by the system) zip packages, folders, unpacking

void FileUtils::closeZip() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pZip) unzClose(static_cast<unzFile>(m_pZip));
    m_pZip = nullptr;
    // The positions in the index belong to the handle just closed, so both go together. Without an
    // open zip this changes nothing.
    m_zipEntries.clear();
}

void FileUtils::openZip(const std::string& path) {
    unzFile zip = unzOpen(path.c_str());
    if (!zip) {
        log("can not open the package %s", path.c_str());
        return;
    }
    // Set before the directory is read, so that after a refusal closeZip finds the handle and also
    // drops the entries indexed so far.
    m_pZip = zip;
    const std::string refusal = readZipDirectory(zip);
    if (refusal.empty()) return;
    log("refused the package %s: %s", path.c_str(), refusal.c_str());
    closeZip();
}

// Fills m_zipEntries and returns an empty string, or the reason for refusing the whole package. An
// entry whose details can not be read is left out and does not refuse the package.
std::string FileUtils::readZipDirectory(void* handle) {
    unzFile zip = static_cast<unzFile>(handle);
    std::uint64_t declared = 0;
    std::vector<char> name;
    for (int result = unzGoToFirstFile(zip); result == UNZ_OK; result = unzGoToNextFile(zip)) {
        unz_file_info info;
        // The first call only learns the length of the name; the second one fetches it.
        if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
        // The name's own length (up to 65535 bytes), never a fixed buffer.
        name.assign(info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                  nullptr, 0) != UNZ_OK)
            continue;
        const std::string entry(name.data(), info.size_filename);
        // Names ending in a slash are folders, which hold no data to read.
        if (entry.empty() || entry.back() == '/') continue;
        // Calls that take C strings would stop at the zero and see a different, shorter name.
        if (entry.find('\0') != std::string::npos) return "an entry name holds a zero byte";
        if (info.uncompressed_size > limits::kMaxFileBytes)
            return entry + " is larger than " + std::to_string(limits::kMaxFileBytes) + " bytes";
        // Each size was checked above and the sum is checked after every addition, so it passes
        // the package limit by at most one file's limit before the loop stops.
        declared += info.uncompressed_size;
        if (declared > limits::kMaxPackageBytes)
            return "its entries hold more than " + std::to_string(limits::kMaxPackageBytes) + " bytes";
        if (m_zipEntries.size() >= limits::kMaxPackageEntries)
            return "it holds more than " + std::to_string(limits::kMaxPackageEntries) + " entries";
        unz_file_pos position;
        if (unzGetFilePos(zip, &position) != UNZ_OK) continue;
        // The position lets later reads jump straight to the entry without searching the
        // directory. When a name occurs twice, the later entry replaces the earlier one.
        m_zipEntries[entry] = {position.pos_in_zip_directory, position.num_of_file};
    }
    return {};
}

unsigned char* FileUtils::readZipEntry(const std::string& name, unsigned long* size) const {
    // Held for the whole read, because the zip handle has a single current file that another
    // thread's read would move.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto entry = m_zipEntries.find(name);
    if (!m_pZip || entry == m_zipEntries.end()) return nullptr;
    unzFile zip = static_cast<unzFile>(m_pZip);
    unz_file_pos position{entry->second.posInZipDirectory, entry->second.numFile};
    unz_file_info info;
    // Opening comes last in the chain, so when any check fails there is no open entry to close.
    if (unzGoToFilePos(zip, &position) != UNZ_OK ||
        unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > limits::kMaxFileBytes || unzOpenCurrentFile(zip) != UNZ_OK)
        return nullptr;
    auto* buffer = new unsigned char[info.uncompressed_size + 1];
    unsigned long stored = 0;
    while (stored < info.uncompressed_size) {
        // At most 1 GiB per call, because the count comes back as an int.
        const unsigned long chunk = std::min<unsigned long>(info.uncompressed_size - stored, 1u << 30);
        const int n = unzReadCurrentFile(zip, buffer + stored, static_cast<unsigned>(chunk));
        if (n <= 0) break;
        stored += static_cast<unsigned long>(n);
    }
    unzCloseCurrentFile(zip);
    // An entry that ended early or failed to unpack gives null, not a partial buffer.
    if (stored != info.uncompressed_size) {
        delete[] buffer;
        return nullptr;
    }
    buffer[stored] = 0;
    if (size) *size = stored;
    return buffer;
}

// The prefix is compared as plain text, so "assets/" selects what lies in that folder, while
// "assets" would also match "assets2/a.txt".
std::vector<std::string> FileUtils::getPackageEntries(const std::string& prefix) const {
    std::vector<std::string> entries;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pZip) {
        for (const auto& [name, position] : m_zipEntries)
            if (name.compare(0, prefix.size(), prefix) == 0) entries.push_back(name);
        return entries;
    }
    const std::filesystem::path root =
        m_packagePath.empty() ? std::filesystem::path(".") : std::filesystem::path(m_packagePath);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // Made relative to the root and written with forward slashes, so names look the same as
        // those of a zip package.
        const std::string name = it->path().lexically_relative(root).generic_string();
        if (name.compare(0, prefix.size(), prefix) == 0) entries.push_back(name);
    }
    // The order of a directory walk is unspecified; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string FileUtils::getCachePath() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_cachePath.empty()) return m_cachePath;
    }
    // Without a cache path of its own, the writable path serves, and asking for it also creates
    // that folder.
    return getWritablePath();
}

std::string FileUtils::getExternalFilesDir() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_externalFilesDir;
}

std::string FileUtils::getExternalStorageDirectory() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_externalStorageDir;
}

// With the cache path "/data/c/" this gives "/data/c/download/". The download folder itself is not
// created here, and the same goes for the two below.
std::string FileUtils::getDownloadPath() {
    return getCachePath() + "download/";
}
std::string FileUtils::getUncompressPath() {
    return getCachePath() + "uncompress/";
}
std::string FileUtils::getAssetsPath() {
    return getCachePath() + "assets/";
}

void FileUtils::setCachePath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An empty path brings back the fallback to the writable path.
    m_cachePath = path.empty() ? std::string() : withTrailingSlash(path);
    m_fullPathCache.clear();
}

void FileUtils::setExternalFilesDir(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_externalFilesDir = withTrailingSlash(path);
    m_fullPathCache.clear();
}

void FileUtils::setExternalStorageDirectory(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_externalStorageDir = withTrailingSlash(path);
    m_fullPathCache.clear();
}

void FileUtils::setDeletePathHook(DeletePathHook hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_deletePathHook = std::move(hook);
}

bool FileUtils::deletePath(const std::string& path) {
    DeletePathHook hook;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Copied so the hook runs without the lock and other threads can use this object
        // meanwhile.
        hook = m_deletePathHook;
    }
    if (hook) return hook(path);
    std::error_code error;
    const auto removed = std::filesystem::remove_all(path, error);
    // Nothing removed counts as failure, so deleting a path that does not exist answers false.
    return !error && removed > 0;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return true;
    // mkdir makes one level only, so the parent has to exist. The second look covers a folder that
    // someone else created between the first check and mkdir.
    return ::mkdir(path.c_str(), 0755) == 0 || std::filesystem::is_directory(path, error);
}

// Skipped means the destination could not be opened, and uncompressAssets goes on with the next
// entry; Failed covers everything later and ends the unpack.
FileUtils::Copy FileUtils::copyPackageEntry(const std::string& name, const std::string& destination,
                                            unpack::Budget& budget) {
    AtomicFile out(destination);
    if (!out.isOpen()) {
        log("can not open destination file %s", destination.c_str());
        return Copy::Skipped;
    }
    bool ok = true;
    // Every chunk is charged to the unpack's budget before it is written.
    auto put = [&](const unsigned char* chunk, std::size_t n) {
        if (!budget.take(n, name)) return false;
        if (out.write(chunk, n)) return true;
        log("error in writing extracted file\n");
        return false;
    };
    if (isZipPackage()) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        unzFile zip = static_cast<unzFile>(m_pZip);
        // The name must come from getPackageEntries: operator[] would add an empty position for an
        // unknown one.
        const ZipPosition& where = m_zipEntries[name];
        unz_file_pos position{where.posInZipDirectory, where.numFile};
        if (unzGoToFilePos(zip, &position) != UNZ_OK) {
            log("unzGoToFilePos false  %s", name.c_str());
            ok = false;
        } else if (unzOpenCurrentFile(zip) != UNZ_OK) {
            log("unzOpenCurrentFile false  %s", name.c_str());
            ok = false;
        } else {
            unsigned char chunk[8192];
            int n;
            while ((n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0 &&
                   put(chunk, static_cast<size_t>(n))) {
            }
            if (n < 0) log("error %d with zipfile in unzReadCurrentFile\n", n);
            // The loop ends with 0 at the end of the entry, below 0 on a read error and above 0
            // when put refused a chunk, so anything but 0 is a failure.
            if (n != 0) ok = false;
            // minizip reports a checksum mismatch only here, once the entry is fully read, so the
            // result has to be known before the commit.
            const int closed = unzCloseCurrentFile(zip);
            if (closed != UNZ_OK) {
                log("error %d with zipfile in unzCloseCurrentFile\n", closed);
                ok = false;
            }
        }
    } else if (FILE* in = std::fopen(diskPath(name).c_str(), "rb")) {
        unsigned char chunk[8192];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0 && put(chunk, n)) {
        }
        // A count above 0 means put refused the chunk. fread returns 0 both at the end and on an
        // error, and only ferror tells them apart.
        if (n > 0 || std::ferror(in)) ok = false;
        std::fclose(in);
    } else {
        log("unzOpenCurrentFile false  %s", name.c_str());
        ok = false;
    }
    // A copy that failed anywhere leaves the old file, never a short one.
    return ok && out.commit() ? Copy::Done : Copy::Failed;
}

// Selects by file name or by any whole folder name on the way: "assets/sc/a.txt" is taken because
// of "sc", "assets/scene/a.txt" is not.
bool FileUtils::isUnpackedAssetName(const std::string& name) {
    const std::filesystem::path path(name);
    const std::string file = path.filename().string();
    if (file == "word.txt" || file == "version.ini") return true;
    for (const auto& folder : path.parent_path())
        if (folder == "sc" || folder == "proto") return true;
    return false;
}

bool FileUtils::uncompressAssets() {
    log("begin uncompressing");
    const double start = Clock::current()->wallMilliseconds();
    const std::string cachePath = getCachePath();
    // One budget for the whole run, so what the copies take adds up across entries.
    unpack::Budget budget;
    bool complete = true;
    // The order matters: the check of complete below can hold back a version file only if the
    // other entries were copied before it.
    for (const std::string& name : unpack::versionFilesLast(getPackageEntries("assets/"))) {
        if (!isUnpackedAssetName(name)) continue;
        if (!unpack::isSafeEntryName(name)) {
            log("refused the package entry %s", name.c_str());
            continue;
        }
        const std::string destination = cachePath + name;
        log("strFileName is  %s", name.c_str());
        // Creates the folders below the cache path from the top down. With "/c/" and
        // "assets/sc/a.txt" these are "/c/assets" and then "/c/assets/sc". The search starts
        // behind the cache path, so that folder itself must already exist.
        for (size_t slash = destination.find('/', cachePath.size()); slash != std::string::npos;
             slash = destination.find('/', slash + 1)) {
            if (slash + 1 == destination.size()) break;
            const std::string folder = destination.substr(0, slash);
            log("create Dir is %s", folder.c_str());
            if (!createDirectory(folder)) {
                log("can not create directory %s", folder.c_str());
                return false;
            }
        }
        // After a skipped entry the version files stay as they were, so they do not announce
        // contents that were not all copied.
        if (unpack::isVersionFile(name) && !complete) {
            log("%s is not installed: the unpack is incomplete", name.c_str());
            continue;
        }
        const Copy copy = copyPackageEntry(name, destination, budget);
        // A failed copy stops at once and leaves the entries already copied in place, while a
        // skipped one lets the rest go on and only turns the final answer false.
        if (copy == Copy::Failed) return false;
        if (copy == Copy::Skipped) complete = false;
    }
    log("uncompressAssets  all use time :  %ld",
        static_cast<long>(Clock::current()->wallMilliseconds() - start));
    log("end uncompressing");
    return complete;
}

} // namespace engine
