/*
 * Runs an update as a state machine driven by HTTP answers and a frame tick. checkNeedDownload
 * asks for the version; when it differs, nothing more is fetched until startDownload is called.
 * The list's answer builds the download list and schedules onDownloadRun, which sends the file
 * requests. Their answers return through one callback that routes them by state, and bytes with
 * the right checksum go to the staging writer. Once the done count reaches the list's size, the
 * next tick installs the result. A failure goes through setDonwloadError, after which late answers
 * are dropped.
 */
#include "src/online/qelDownloadMgr.h"

#include "engine/base/ByteDecode.h"
#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "src/core/startup/StartupFiles.h"
#include "src/core/util/qelUtil.h"
#include "src/online/UpdateNames.h"
#include "src/online/qelCRC32.h"

#include <openssl/evp.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

using engine::Array;
using engine::Dictionary;
using engine::FileUtils;
using engine::log;

namespace {

qelDownloadMgr* s_shared = nullptr;

// A request's user datum: the check it belongs to and the list position
// plus one (0 for the version and the list).
std::uint32_t generationOf(void* data) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data) >> 32);
}

// A stored 0 comes back as -1, which the callback does not accept as a file.
std::intptr_t positionOf(void* data) {
    return static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(data) & 0xFFFFFFFFu) - 1;
}

engine::Scheduler* scheduler() {
    return engine::Director::sharedDirector()->getScheduler();
}

bool inflateBody(const std::vector<char>& body, std::vector<unsigned char>& out) {
    const std::vector<unsigned char> in(body.begin(), body.end());
    return engine::inflate(in, engine::limits::kMaxFileBytes, out);
}

// Makes the folders of a file's path unless the previous file lay in the
// same folder (lists are grouped by folder, so most files skip the walk).
void makeFolderOf(const std::string& path, std::string& lastFolder) {
    // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the folder is "".
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (folder == lastFolder) return;
    qelUtil::creatMultiDir(path.c_str(), true);
    lastFolder = folder;
}

bool pathExists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// A relative file name's folder and every folder above it, down to ""
// (the folder the names are relative to).
void addFoldersOf(const std::string& name, std::set<std::string>& folders) {
    std::size_t slash = name.rfind('/');
    while (slash != std::string::npos) {
        // "a/b/c.png" adds "a/b/", then "a/", then "". A folder already in the set ends the walk,
        // because its parents went in with it.
        if (!folders.insert(name.substr(0, slash + 1)).second) return;
        // A slash at index 0 has to end the loop here: slash - 1 would wrap to npos and find the
        // last slash again.
        slash = slash == 0 ? std::string::npos : name.rfind('/', slash - 1);
    }
    folders.insert(std::string());
}

// Moves staged files into the download folder: a file with the first of
// its folders that the download folder lacks, when there is one (that
// folder's other staged files go along), else alone.
class StagedMover {
public:
    StagedMover(std::string staging, std::string download)
        : m_staging(std::move(staging)), m_download(std::move(download)) {}

    // rename cannot merge a folder into one that has files, so a folder moves whole only where the
    // download folder lacks it. If "a" exists there and "a/b" does not, "a/b/c.png" moves staged
    // "a/b" and records "a/b/"; a later "a/b/d.png" then returns true without a rename. All staged
    // files must be complete before the first call.
    bool move(const std::string& name) {
        // This test comes first because a file that went along with its folder is no longer in
        // staging, and renaming it would fail.
        for (std::size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            if (m_movedFolders.count(name.substr(0, slash + 1))) return true;
        const std::string folder = name.substr(0, name.rfind('/') + 1);
        if (folder != m_presentFolder) {
            for (std::size_t slash = name.find('/'); slash != std::string::npos;
                 slash = name.find('/', slash + 1)) {
                const std::string above = name.substr(0, slash);
                if (pathExists(m_download + above)) continue;
                m_movedFolders.insert(above + "/");
                return std::rename((m_staging + above).c_str(), (m_download + above).c_str()) == 0;
            }
            // Reached only when every folder of the name exists, so the next file of the same
            // folder needs no stat calls.
            m_presentFolder = folder;
        }
        return std::rename((m_staging + name).c_str(), (m_download + name).c_str()) == 0;
    }

private:
    const std::string m_staging;
    const std::string m_download;
    std::set<std::string> m_movedFolders;
    // Known to exist in the download folder (lists are grouped by folder).
    std::string m_presentFolder;
};

} // namespace

qelDownloadMgr* qelDownloadMgr::shared() {
    if (!s_shared) s_shared = new qelDownloadMgr();
    return s_shared;
}

qelDownloadMgr* qelDownloadMgr::existing() {
    return s_shared;
}

// The shared pointer is cleared first, so existing() gives null during the teardown. The tick is
// unscheduled before the release so that it cannot run on a purged manager, and the list is let go
// here because another holder could keep the object alive.
void qelDownloadMgr::purge() {
    if (!s_shared) return;
    qelDownloadMgr* manager = s_shared;
    s_shared = nullptr;
    if (manager->m_bScheduled) scheduler()->unscheduleAllForTarget(manager);
    manager->m_bScheduled = false;
    manager->releaseList();
    manager->release();
}

qelDownloadMgr::~qelDownloadMgr() {
    releaseList();
}

// Nulling the pointer lets purge and the destructor both call this without releasing the list
// twice.
void qelDownloadMgr::releaseList() {
    if (m_pDownloadList) m_pDownloadList->release();
    m_pDownloadList = nullptr;
}

// Packs the check's number into the upper 32 bits and the position plus one into the lower, which
// needs 64-bit pointers. Check 3 at position 4 gives 0x300000005, read back as 3 and 4; position
// -1 is stored as 0.
void* qelDownloadMgr::requestData(std::intptr_t position) const {
    const std::uintptr_t data = (static_cast<std::uintptr_t>(m_uGeneration) << 32) |
                                static_cast<std::uintptr_t>(static_cast<std::uint32_t>(position + 1));
    return reinterpret_cast<void*>(data);
}

void qelDownloadMgr::checkNeedDownload() {
    if (m_nState == kList || m_nState == kFiles) {
        // The list in use stays; the running update ends by itself.
        log("qelDownload check ignored: an update is running");
        return;
    }
    releaseList();
    m_pVersionFile.reset();
    // Requests of an update that failed may still be answered. The new number lets the callback
    // tell them from this check's requests.
    ++m_uGeneration;
    m_bNeedDownload = false;
    // Holds the installed version only until the server's answer; onVersion then replaces it with
    // the text to be installed.
    m_version = qelUtil::getCurResVersion();
    m_nState = kVersion;
    httpDownloadFileByGet(kVersionFile, requestData(-1));
}

void qelDownloadMgr::startDownload() {
    // kVersion covers both waiting for the version and having it, and the flag tells the two
    // apart. Clearing it makes a second call do nothing.
    if (!m_bNeedDownload || m_nState != kVersion) return;
    m_bNeedDownload = false;
    m_nState = kList;
    httpDownloadFileByGet(kListFile, requestData(-1));
}

void qelDownloadMgr::dontNeedDownLoad() {
    m_bNeedDownload = false;
    m_nState = kIdle;
    if (m_pListener) m_pListener->needDownload(false);
}

// The tick is left scheduled: the next onDownloadRun sees the state and unschedules itself. The
// listener is told last, when the state already permits a new checkNeedDownload.
void qelDownloadMgr::setDonwloadError() {
    m_pWriter.reset();
    m_pVersionFile.reset();
    m_nState = kFailed;
    m_bNeedDownload = false;
    if (m_pListener) m_pListener->downloadError();
}

void qelDownloadMgr::httpDownloadFileByGet(const std::string& name, void* userData) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(m_url + name);
    request->setRequestType(engine::HttpRequest::Type::Get);
    // The tag returns with the answer; it identifies the version and the list, and supplies the
    // name for a retry.
    request->setTag(name);
    request->setUserData(userData);
    request->setResponseCallback(
        this, static_cast<engine::SelHttpResponse>(&qelDownloadMgr::onHttpRequestCompletedByGet));
    engine::HttpClient::getInstance()->send(request);
}

void qelDownloadMgr::onHttpRequestCompletedByGet(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || m_nState == kFailed || m_nState == kIdle) return;
    engine::HttpRequest* request = response->getHttpRequest();
    // An answer must belong to the current check and also fit the current state: the version and
    // the list are matched by name, files by position.
    if (!request || generationOf(request->getUserData()) != m_uGeneration) return;
    const std::string& name = request->getTag();
    const std::intptr_t position = positionOf(request->getUserData());
    const bool expected = (m_nState == kVersion && name == kVersionFile) ||
                          (m_nState == kList && name == kListFile) || (m_nState == kFiles && position >= 0);
    if (!expected) return;
    if (response->isSucceed()) {
        // One counter serves all requests, so it counts failures in a row and not per file. If A
        // fails it is sent again; if B then succeeds, A may fail once more and be resent. Two
        // failures with no success between them end the update. A count left by an earlier update
        // is reset by the version's answer.
        m_nRetry = 0;
        if (m_nState == kVersion)
            onVersion(*response->getResponseData());
        else if (m_nState == kList)
            onList(*response->getResponseData());
        else
            onFile(static_cast<std::size_t>(position), *response->getResponseData());
        return;
    }
    if (m_nState == kVersion) {
        // Not knowing the server's version is a failure, not "up to date".
        log("qelDownload file faild = %s", name.c_str());
        setDonwloadError();
        return;
    }
    if (++m_nRetry == 1) {
        // The same user data keeps the check's number and the list position, so the second answer
        // is routed like the first.
        httpDownloadFileByGet(name, request->getUserData());
        return;
    }
    log("qelDownload file faild = %s", name.c_str());
    setDonwloadError();
}

void qelDownloadMgr::onVersion(const std::vector<char>& body) {
    const std::string server(body.begin(), body.end());
    // The comparison is of exact bytes, with no notion of newer or older: any difference offers an
    // update.
    if (server == m_version) {
        dontNeedDownLoad();
        return;
    }
    m_version = server;
    // Set before the listener is told, because it may call startDownload from inside needDownload,
    // and that returns at once while the flag is false.
    m_bNeedDownload = true;
    if (m_pListener) m_pListener->needDownload(true);
}

void qelDownloadMgr::onList(const std::vector<char>& body) {
    std::vector<unsigned char> text;
    Dictionary* server = nullptr;
    if (inflateBody(body, text))
        server = createFileDict(reinterpret_cast<const char*>(text.data()), text.size());
    // The count is also 0 when the text inflates but no line of it has the expected form.
    if (!server || server->count() == 0) {
        log("qelDownload the update list is empty or can not be inflated");
        setDonwloadError();
        return;
    }
    // Both names are tested, as one becomes a path on the disk and the other part of a URL. A
    // single refused name rejects the whole list, before staging or the download list is touched.
    bool confined = true;
    server->forEach([&](const Dictionary::Element& element) {
        auto* info = static_cast<qelDownloadFileInfo*>(element.object);
        if (!confined) return;
        if (!isConfinedUpdateName(info->getRelativeName()) ||
            !isConfinedUpdateName(info->getDownloadName())) {
            log("qelDownload refused file name %s", info->getRelativeName().c_str());
            confined = false;
        }
    });
    if (!confined) {
        setDonwloadError();
        return;
    }
    Dictionary* local = nullptr;
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string localList = files->fullPathForFilename(kListFile);
    std::string localText;
    // Without a readable local list, local stays null and every server entry goes into the
    // download list.
    if (files->isFileExist(localList) && files->readFile(localList, localText))
        local = createFileDict(localText.data(), localText.size());
    Array* list = compareDict(local, server, true);
    // compareDict returns an autoreleased array, which has to outlive this call; releaseList
    // balances the retain.
    list->retain();
    m_pDownloadList = list;
    // The old writer goes before the staging folder it wrote to is deleted. The flags are sized to
    // the new list, one for each position.
    m_pWriter.reset();
    m_stagedFolders.clear();
    m_staged.assign(list->count(), false);
    StartupFiles::deletePath(stagingPath());
    m_nDoneCount = 0;
    m_nNextIndex = 0;
    // The staging folder has just been deleted, so a remembered folder would make makeFolderOf
    // skip one that must be made again.
    m_lastStagedFolder.clear();
    m_nState = kFiles;
    // The tick of a failed update may still be scheduled if no frame has passed since; it then
    // serves this update.
    if (!m_bScheduled)
        scheduler()->scheduleSelector(static_cast<engine::SelSchedule>(&qelDownloadMgr::onDownloadRun), this,
                                      0, false);
    m_bScheduled = true;
}

void qelDownloadMgr::onFile(std::size_t position, const std::vector<char>& body) {
    if (!m_pDownloadList || position >= m_pDownloadList->count()) return;
    auto* info =
        static_cast<qelDownloadFileInfo*>(m_pDownloadList->objectAtIndex(static_cast<unsigned>(position)));
    std::vector<unsigned char> bytes;
    // The name's ending decides whether the body is inflated. The checksum below is taken over the
    // resulting bytes, not over what was transferred.
    if (isNeedZip(info->getRelativeName())) {
        if (!inflateBody(body, bytes)) bytes.clear();
    } else {
        bytes.assign(body.begin(), body.end());
    }
    // A failed inflation and an empty file are treated alike: both end the update.
    if (bytes.empty()) {
        setDonwloadError();
        return;
    }
    // Unlike a failed request, a wrong checksum is not tried again.
    if (qelCRC32::shared()->calculate_crc(bytes.data(), bytes.size()) != info->getCRCValue()) {
        log("qelDownload file checksum differs = %s", info->getRelativeName().c_str());
        setDonwloadError();
        return;
    }
    // The write goes on in the background, so the done count means handed over, not saved. A disk
    // error shows up later, through hasFailed in the tick or finish in installStaged.
    stagedWriter().write(stagingPath() + info->getRelativeName(), std::move(bytes));
    addFoldersOf(info->getRelativeName(), m_stagedFolders);
    m_staged[position] = true;
    ++m_nDoneCount;
    log("qelDowload file = %s", info->getRelativeName().c_str());
}

// The staged file and its folders are made while its bytes are on their
// way, so that the folders are on the disk before the files are synced.
void qelDownloadMgr::makeStagedAhead(const std::string& name) {
    const std::string staged = stagingPath() + name;
    makeFolderOf(staged, m_lastStagedFolder);
    stagedWriter().create(staged);
}

engine::BackgroundFileWriter& qelDownloadMgr::stagedWriter() {
    // Made on first use, so an update that finds every file already correct starts no writer.
    if (!m_pWriter) m_pWriter = std::make_unique<engine::BackgroundFileWriter>();
    return *m_pWriter;
}

std::string qelDownloadMgr::stagingPath() const {
    return FileUtils::sharedFileUtils()->getDownloadPath() + kStagingFolder;
}

void qelDownloadMgr::onDownloadRun(float) {
    // Tested before anything else, so that no further requests go out once a write has failed.
    if (m_nState == kFiles && m_pWriter && m_pWriter->hasFailed()) {
        log("qelDownload can not save the files in %s", stagingPath().c_str());
        setDonwloadError();
        return;
    }
    float progress = 0;
    const unsigned size = m_pDownloadList ? m_pDownloadList->count() : 0;
    if (m_nState == kFiles && m_pDownloadList && static_cast<unsigned>(m_nDoneCount) < size) {
        progress = static_cast<float>(m_nDoneCount) / static_cast<float>(size);
        FileUtils* files = FileUtils::sharedFileUtils();
        int requests = 0;
        // Only requests count against the capacity; files that already match are passed over in
        // the same tick. With a capacity of 16 and 40 files to fetch, three ticks send 16, 16 and
        // 8. Later ticks only report progress until the answers are in.
        while (requests < m_nProcessCapacity && static_cast<unsigned>(m_nNextIndex) < size) {
            auto* info = static_cast<qelDownloadFileInfo*>(m_pDownloadList->objectAtIndex(m_nNextIndex));
            // Catches entries compareDict listed without reading the file, such as those missing
            // from the local list, and files an earlier update had already installed.
            if (calcCRCByFile(files->fullPathForFilename(info->getRelativeName())) == info->getCRCValue()) {
                ++m_nDoneCount;
            } else {
                httpDownloadFileByGet(info->getDownloadName(), requestData(m_nNextIndex));
                makeStagedAhead(info->getRelativeName());
                ++requests;
            }
            ++m_nNextIndex;
        }
        // Once every request is under way, so that waiting for the disk
        // delays no request.
        if (static_cast<unsigned>(m_nNextIndex) == size && !m_pVersionFile && !stageVersion()) {
            setDonwloadError();
            return;
        }
    } else {
        // Reached when all files are done or the state is no longer kFiles. An empty list comes
        // here on its first tick with 0 of 0 done, and installing then only replaces the version.
        scheduler()->unscheduleSelector(static_cast<engine::SelSchedule>(&qelDownloadMgr::onDownloadRun),
                                        this);
        m_bScheduled = false;
        if (m_nState == kFiles) {
            if (m_pDownloadList && static_cast<unsigned>(m_nDoneCount) == size && installStaged()) {
                m_nState = kIdle;
                log("qelDowload finish");
            } else {
                setDonwloadError();
            }
        }
        progress = 1;
    }
    // After a failure the listener has already had downloadError and gets no progress.
    if (m_pListener && m_nState != kFailed) m_pListener->downloadProcess(progress);
}

// Puts the new version's bytes on the disk beside the old "version.ini",
// so that installing has only the rename left.
bool qelDownloadMgr::stageVersion() {
    const std::string path = FileUtils::sharedFileUtils()->getDownloadPath() + kVersionFile;
    qelUtil::creatMultiDir(path.c_str(), true);
    m_pVersionFile = std::make_unique<engine::AtomicFile>(path);
    // An empty version skips the write but is still synced, giving an empty file. On failure the
    // member is reset, so a null pointer means that no version is ready.
    if ((m_version.empty() || m_pVersionFile->write(m_version.data(), m_version.size())) &&
        m_pVersionFile->sync())
        return true;
    log("qelDownload can not write %s", path.c_str());
    m_pVersionFile.reset();
    return false;
}

// The order carries the guarantee: finish the writes, move the files, sync their folders, commit
// the version. Committing earlier could leave the new version beside files that a power cut has
// lost.
bool qelDownloadMgr::installStaged() {
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string download = files->getDownloadPath();
    const std::string staging = stagingPath();
    // Waits for the outstanding writes. Without a writer nothing was fetched, and there is nothing
    // to wait for.
    const bool saved = !m_pWriter || m_pWriter->finish();
    if (!saved) {
        m_pWriter.reset();
        log("qelDownload can not save the files in %s", staging.c_str());
        return false;
    }
    StagedMover mover(staging, download);
    for (unsigned i = 0; i < m_pDownloadList->count(); ++i) {
        auto* info = static_cast<qelDownloadFileInfo*>(m_pDownloadList->objectAtIndex(i));
        // Entries whose file already matched were never staged, so they have nothing to move.
        if (i < m_staged.size() && m_staged[i] && !mover.move(info->getRelativeName())) {
            log("qelDownload can not install file = %s", (download + info->getRelativeName()).c_str());
            // Cached lookups may predate the moved files, so each return after the moves begin
            // drops them, failed or not.
            files->purgeCachedEntries();
            return false;
        }
    }
    // The version replaces the old one only after the folders are on the disk.
    if (!m_pVersionFile && !stageVersion()) {
        files->purgeCachedEntries();
        return false;
    }
    // Taken out of the member, so no prepared version stays behind in the manager whichever return
    // is taken.
    const std::unique_ptr<engine::AtomicFile> version = std::move(m_pVersionFile);
    if (!syncInstalledFolders()) {
        log("qelDownload can not sync %s", download.c_str());
        files->purgeCachedEntries();
        return false;
    }
    m_stagedFolders.clear();
    m_staged.clear();
    // If the run stops between here and the commit, the old version is still in place; the next
    // check then finds the moved files by their checksums and need not fetch them again.
    StartupFiles::deletePath(staging);
    const bool written = version->commit();
    files->purgeCachedEntries();
    if (!written) log("qelDownload can not write %s", version->path().c_str());
    return written;
}

// The folders are synced side by side, by the threads that synced the files.
bool qelDownloadMgr::syncInstalledFolders() {
    if (m_stagedFolders.empty()) return true;
    const std::string download = FileUtils::sharedFileUtils()->getDownloadPath();
    engine::BackgroundFileWriter& writer = stagedWriter();
    // A rename is sure to survive a power cut only once the folder holding the new name is synced.
    for (const std::string& folder : m_stagedFolders)
        writer.syncFolder(download + folder);
    const bool synced = writer.finish();
    m_pWriter.reset();
    return synced;
}

// A file that cannot be opened gives 0, while an existing empty file gives 0xFFFFFFFF.
std::uint32_t qelDownloadMgr::calcCRCByFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return qelCRC32::shared()->calculate_crc(stream);
}

Dictionary* qelDownloadMgr::createFileDict(const char* text, std::size_t length) {
    // Null text gives null, but text without a usable line gives an empty dictionary; onList tests
    // for both.
    if (!text) return nullptr;
    Dictionary* dict = Dictionary::create();
    std::vector<std::string> lines;
    qelUtil::splitStringList(std::string(text, length), "\n", lines);
    for (std::string& line : lines) {
        qelUtil::trim(line);
        std::vector<std::string> pieces;
        qelUtil::splitStringList(line, ",", pieces);
        // A line holds name, decimal checksum and MD5 name: "ui/a.png,305419896,9c" gives the
        // checksum 0x12345678. Lines with another number of pieces, such as blank ones, are
        // skipped.
        if (pieces.size() != 3) continue;
        qelDownloadFileInfo* info = qelDownloadFileInfo::create();
        info->setRelativeName(pieces[0]);
        info->setCRCValue(static_cast<std::uint32_t>(std::strtoul(pieces[1].c_str(), nullptr, 10)));
        info->setMD5Name(pieces[2]);
        dict->setObject(info, pieces[0]);
    }
    return dict;
}

// Equal checksums in both lists drop an entry without reading its file. If they differ, the file
// itself may still match the server and drop it. An entry missing from the local list is added
// unread, and onDownloadRun checks it before asking for it.
Array* qelDownloadMgr::compareDict(Dictionary* local, Dictionary* server, bool checkFiles) {
    Array* list = Array::create();
    if (!server) return list;
    FileUtils* files = FileUtils::sharedFileUtils();
    server->forEach([&](const Dictionary::Element& element) {
        auto* info = static_cast<qelDownloadFileInfo*>(element.object);
        auto* mine = local ? static_cast<qelDownloadFileInfo*>(local->objectForKey(element.strKey)) : nullptr;
        if (mine && mine->getCRCValue() == info->getCRCValue()) return;
        if (mine && checkFiles &&
            calcCRCByFile(files->fullPathForFilename(info->getRelativeName())) == info->getCRCValue())
            return;
        list->addObject(info);
    });
    return list;
}

// The server has to follow the same rule: files with these endings are taken as they arrive, and
// all others must be compressed. Changing the list changes the form in which the server must hold
// those files.
bool qelDownloadMgr::isNeedZip(const std::string& name) {
    for (const char* kept : {".png", ".pvr", ".jpg", ".ccz", ".bank", ".ttf"})
        if (qelUtil::endWith(name, kept)) return false;
    return true;
}

std::string qelDownloadMgr::calcMD5Name(const unsigned char* bytes, std::size_t length) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr);
    std::string name;
    char piece[4];
    for (unsigned i = 0; i < size; ++i) {
        // Bytes below 16 give a single digit, 0x0A adding "a", so a name can be shorter than 32
        // characters. Names on the server have to be built the same way to match.
        std::snprintf(piece, sizeof piece, "%x", digest[i]);
        name += piece;
    }
    return name;
}
