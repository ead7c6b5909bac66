#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BackgroundFileWriter.h"
#include "engine/platform/HttpClient.h"
#include "src/online/IQelDownloadMgr.h"
#include "src/online/qelDownloadFileInfo.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The list updater. It asks the server for "version.ini", compares it with
// the installed version, fetches the compressed list "upData.ini" and then,
// at most a frame's capacity of requests at a time, every listed file
// whose checksum differs from the file the game would read.
//
// Installing: every file that passes the list's checksum goes to a staging
// folder beside the downloads, written and put on the disk by worker
// threads while the next files arrive. Only when every file of the list
// has passed and is on the disk are they moved into the download folder (a
// staged folder whose place does not exist yet moves whole), the folders
// that received them are synced, and "version.ini" is replaced last (its
// new bytes are put on the disk beside it once every file is asked for). A
// failed or interrupted update leaves the installed files as they were,
// and a power cut never leaves a new "version.ini" over files that are not
// on the disk. Names the server sends are refused unless they stay inside
// the download folder.
//
// Everything here runs on the rendering thread, but for the writing of
// the staged files; the HTTP client delivers its answers there.
class qelDownloadMgr : public engine::Object {
public:
    enum State { kIdle = 0, kVersion = 1, kList = 2, kFiles = 3, kFailed = 4 };
    static constexpr const char* kVersionFile = "version.ini";
    static constexpr const char* kListFile = "upData.ini";
    // The default base URL (a setting of the shipped game).
    static constexpr const char* kDefaultURL = "http://127.0.0.1:1015/update/ios/";
    // The staging folder, under the download folder.
    static constexpr const char* kStagingFolder = ".qelDownload/";

    static qelDownloadMgr* shared();
    // The instance when one exists, without making one.
    static qelDownloadMgr* existing();
    static void purge();

    virtual IQelDownloadMgr* getIDownLoad() const { return m_pListener; }
    virtual void setIDownLoad(IQelDownloadMgr* listener) { m_pListener = listener; }
    virtual int getProcessCapacity() const { return m_nProcessCapacity; }
    virtual void setProcessCapacity(int capacity) { m_nProcessCapacity = capacity; }
    virtual const std::string& getURL() const { return m_url; }
    virtual void setURL(const std::string& url) { m_url = url; }

    void checkNeedDownload();
    void startDownload();
    void dontNeedDownLoad();
    void httpDownloadFileByGet(const std::string& name, void* userData);
    void onHttpRequestCompletedByGet(engine::HttpClient* client, engine::HttpResponse* response);
    void onDownloadRun(float delta);
    void setDonwloadError();

    static std::uint32_t calcCRCByFile(const std::string& path);
    // Relative name to qelDownloadFileInfo (in first-seen order, a later
    // line replacing an earlier one); null for no text. Autoreleased.
    static engine::Dictionary* createFileDict(const char* text, std::size_t length);
    // The server entries to fetch (autoreleased).
    static engine::Array* compareDict(engine::Dictionary* local, engine::Dictionary* server, bool checkFiles);
    static bool isNeedZip(const std::string& name);
    static std::string calcMD5Name(const unsigned char* bytes, std::size_t length);

    int getState() const { return m_nState; }
    bool getNeedDownload() const { return m_bNeedDownload; }
    const std::string& getVersionText() const { return m_version; }
    engine::Array* getDownloadList() const { return m_pDownloadList; }
    int getDoneCount() const { return m_nDoneCount; }

private:
    qelDownloadMgr() = default;
    ~qelDownloadMgr() override;

    void onVersion(const std::vector<char>& body);
    void onList(const std::vector<char>& body);
    void onFile(std::size_t position, const std::vector<char>& body);
    void releaseList();
    void makeStagedAhead(const std::string& name);
    engine::BackgroundFileWriter& stagedWriter();
    bool stageVersion();
    bool installStaged();
    bool syncInstalledFolders();
    std::string stagingPath() const;
    void* requestData(std::intptr_t position) const;

    IQelDownloadMgr* m_pListener = nullptr;
    int m_nProcessCapacity = 16;
    std::string m_url = kDefaultURL;
    int m_nRetry = 0;
    std::string m_version;
    int m_nState = kIdle;
    engine::Array* m_pDownloadList = nullptr;
    int m_nNextIndex = 0;
    int m_nDoneCount = 0;
    std::string m_lastStagedFolder; // folder of the last staged file, made
    // The folders (relative, with their parents; "" for the download folder
    // itself) that the staged files go into.
    std::set<std::string> m_stagedFolders;
    // By list position: whether that file was staged.
    std::vector<bool> m_staged;
    // Writes the staged files and puts them on the disk while the update
    // runs; none outside it.
    std::unique_ptr<engine::BackgroundFileWriter> m_pWriter;
    // The new "version.ini", on the disk beside the old one once every file
    // is asked for; it replaces the old one once they are installed.
    std::unique_ptr<engine::AtomicFile> m_pVersionFile;
    bool m_bNeedDownload = false;
    bool m_bScheduled = false;
    // Answers to requests of an earlier check are ignored.
    std::uint32_t m_uGeneration = 0;
};
