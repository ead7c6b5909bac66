#pragma once

#include "src/core/resource/qelPackResFileInfo.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DataInputStream;
class InputStream;

// The resource pack "assets/qelPackResPool.bin", held in memory: a
// big-endian record count, the record table (sorted by name checksum) and
// the names and bytes the records point at. Lookups and reads share one
// stream and are serialised by the pool's mutex, because the image-loading
// thread reads files too.
class qelPackResPool {
public:
    static qelPackResPool* shared();
    static void purge();

    // Opens the pack through the file utilities, replacing the open one;
    // nothing changes when the file is missing, unreadable or malformed.
    void initWithFile(const char* packPath, const char* packRoot);
    // Opens a pack from a stream over the whole pack file (taken over,
    // deleted on failure); false when the record table does not fit.
    bool initWithStream(InputStream* packStream, const char* packRoot);

    // A new buffer (delete[]) of the entry's bytes followed by a zero byte,
    // with *size set; null and *size 0 when the pack has no such entry.
    unsigned char* getFileData(const char* name, size_t* size);
    const qelPackResFileInfo* getFileInfoByFileName(const char* name);
    const qelPackResFileInfo* getFileInfoByIndex(int index);
    bool isFileExist(const char* name);
    bool isOpen();
    int getFileCount();

    // The sum of the name's bytes taken as unsigned values.
    static int32_t calcCheckSum(const std::string& name);
    // The name without the pack root and one "/" after it.
    std::string convertToRelativeName(const char* name) const;
    // Whether the record's stored name is the given relative name.
    bool isSameFileName(const qelPackResFileInfo& record, const std::string& relativeName);

    qelPackResPool(const qelPackResPool&) = delete;
    qelPackResPool& operator=(const qelPackResPool&) = delete;
    ~qelPackResPool();

private:
    qelPackResPool();
    void closePack();
    const qelPackResFileInfo* findLocked(const char* name);
    int findStartIndex(int32_t checksum) const;
    bool isInsidePack(int32_t offset, int32_t length) const;
    // Reads length bytes at offset of the pack; false outside the pack.
    bool readAt(int32_t offset, int32_t length, unsigned char* target);

    std::vector<qelPackResFileInfo> m_records;
    int m_nRecordCount = 0;
    std::string m_strPackRoot;
    std::unique_ptr<DataInputStream> m_pStream;
    int64_t m_nPackSize = 0;
    std::mutex m_mutex;
};
