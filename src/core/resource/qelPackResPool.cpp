/*
 * Serves files out of one pack by name. Opening reads the record table into memory and keeps the
 * stream for names and contents; a lookup strips the root, sums the name's bytes, binary-searches
 * the table for that sum and compares stored names among the records sharing it. Reads move the
 * shared stream's position, so they run under the pool's mutex, while a second, global mutex
 * guards the creation and deletion of the pool itself.
 */
#include "src/core/resource/qelPackResPool.h"

#include "src/core/resource/ByteArrayInputStream.h"
#include "src/core/resource/DataInputStream.h"

#include "engine/platform/FileUtils.h"

#include <cstring>

namespace {
qelPackResPool* g_pPackResPool = nullptr;
std::mutex g_sharedMutex;

// Assembled byte by byte, so neither host byte order nor alignment matters: 2C 01 00 00 gives 300.
// The unsigned casts keep the top byte's shift out of a signed int's sign bit.
int32_t readLE32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

qelPackResPool* qelPackResPool::shared() {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    if (!g_pPackResPool) g_pPackResPool = new qelPackResPool();
    return g_pPackResPool;
}

// The next shared() creates a pool with no pack open, which has to be initialised again. Pointers
// to the old pool or its records must no longer be in use.
void qelPackResPool::purge() {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    delete g_pPackResPool;
    g_pPackResPool = nullptr;
}

// Defined here because destroying the unique_ptr member needs the full DataInputStream type, which
// the header merely declares.
qelPackResPool::qelPackResPool() = default;
qelPackResPool::~qelPackResPool() = default;

void qelPackResPool::initWithFile(const char* packPath, const char* packRoot) {
    engine::FileUtils* utils = engine::FileUtils::sharedFileUtils();
    if (!packPath || !utils->isFileExist(packPath)) return;
    // The pack's raw bytes: the engine's own read, so that a pack whose
    // last entry happens to end with the scrambling marker is not
    // unscrambled as a whole.
    unsigned long size = 0;
    unsigned char* data = utils->engine::FileUtils::getFileData(packPath, "rb", &size);
    // The stream takes its length as an int, so larger packs are refused before the cast.
    if (!data || size > static_cast<unsigned long>(INT32_MAX)) {
        delete[] data;
        return;
    }
    auto* stream = new ByteArrayInputStream(data, 0, static_cast<int>(size));
    delete[] data;
    initWithStream(stream, packRoot);
}

bool qelPackResPool::initWithStream(InputStream* packStream, const char* packRoot) {
    auto stream = std::make_unique<DataInputStream>(packStream, true);
    const int64_t size = stream->available();
    // The count and the table come from the file: they must fit in it.
    const int count = size >= 4 ? stream->readInt() : -1;
    // Dividing the room instead of multiplying the count avoids overflow: 104 bytes hold at most 5
    // records. A pack shorter than its count arrives here as -1.
    if (count < 0 || count > (size - 4) / kPackResFileInfoSize) return false;
    std::vector<unsigned char> table(static_cast<size_t>(count) * kPackResFileInfoSize);
    // A count of zero is valid and opens an empty pack without reading a table.
    if (count > 0 && stream->readFully(table.data(), 0, static_cast<int>(table.size())) < 0) return false;
    std::vector<qelPackResFileInfo> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = table.data() + static_cast<size_t>(i) * kPackResFileInfoSize;
        records[i] = {readLE32(p), readLE32(p + 4), readLE32(p + 8), readLE32(p + 12), readLE32(p + 16)};
    }
    // The parsing above works on local data, so a failure leaves the open pack as it was, and
    // other threads wait just for the swap.
    std::lock_guard<std::mutex> lock(m_mutex);
    closePack();
    m_records = std::move(records);
    m_nRecordCount = count;
    m_pStream = std::move(stream);
    m_nPackSize = size;
    m_strPackRoot = packRoot ? packRoot : "";
    return true;
}

// The caller holds m_mutex. Records, count, stream and size are cleared together, since lookups
// rely on them agreeing.
void qelPackResPool::closePack() {
    m_records.clear();
    m_nRecordCount = 0;
    m_pStream.reset();
    m_nPackSize = 0;
}

bool qelPackResPool::isOpen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pStream != nullptr;
}

int qelPackResPool::getFileCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRecordCount;
}

// The order of the bytes does not count: "ab" and "ba" both give 195, so a match must still be
// confirmed by name.
int32_t qelPackResPool::calcCheckSum(const std::string& name) {
    uint32_t sum = 0;
    for (const char c : name)
        sum += static_cast<unsigned char>(c);
    return static_cast<int32_t>(sum);
}

std::string qelPackResPool::convertToRelativeName(const char* name) const {
    if (!name) return std::string();
    std::string relative(name);
    // With the root "assets", "assets/ui/a.png" becomes "ui/a.png". An empty root matches any
    // name, so then just a leading slash is dropped.
    if (relative.compare(0, m_strPackRoot.size(), m_strPackRoot) == 0) {
        relative.erase(0, m_strPackRoot.size());
        if (!relative.empty() && relative[0] == '/') relative.erase(0, 1);
    }
    return relative;
}

bool qelPackResPool::isInsidePack(int32_t offset, int32_t length) const {
    // The subtraction is done in 64 bits, where offset + length could overflow 32. In a pack of
    // 1000 bytes, a length of 200 fits at offset 800 but not at 801.
    return m_pStream && offset >= 0 && length >= 0 && offset <= m_nPackSize - length;
}

bool qelPackResPool::readAt(int32_t offset, int32_t length, unsigned char* target) {
    if (!isInsidePack(offset, length)) return false;
    if (length == 0) return true;
    // Offsets count from the pack's start; without the reset the skip would continue from where
    // the previous read stopped.
    m_pStream->reset();
    return m_pStream->skipBytes(offset) == offset && m_pStream->readFully(target, 0, length) == length;
}

bool qelPackResPool::isSameFileName(const qelPackResFileInfo& record, const std::string& relativeName) {
    // Negative lengths are refused before the cast would turn them into huge sizes, and a
    // differing length saves reading the name.
    if (record.nameLength < 0 || static_cast<size_t>(record.nameLength) != relativeName.size()) return false;
    std::string stored(relativeName.size(), '\0');
    return readAt(record.nameOffset, record.nameLength, reinterpret_cast<unsigned char*>(stored.data())) &&
           stored == relativeName;
}

// Needs the records in ascending checksum order. The index returned may lie anywhere in a run of
// equal checksums. Looking for 40 in 10, 20, 30, 40, 50 tests both ends, then 30 at index 2, moves
// lo there and finds 40 at index 3.
int qelPackResPool::findStartIndex(int32_t checksum) const {
    int lo = 0;
    int hi = m_nRecordCount - 1;
    if (hi < 0) return -1;
    for (;;) {
        if (m_records[lo].checksum == checksum) return lo;
        if (m_records[hi].checksum == checksum) return hi;
        // Both ends have been tested, so nothing lies between them. Without this stop, mid would
        // equal lo and the loop would not end.
        if (hi - lo <= 1) return -1;
        const int mid = (lo + hi) / 2;
        if (m_records[mid].checksum == checksum) return mid;
        if (checksum < m_records[mid].checksum)
            hi = mid;
        else
            lo = mid;
    }
}

// The caller must hold m_mutex; it is not recursive, so code already holding it calls this rather
// than getFileInfoByFileName.
const qelPackResFileInfo* qelPackResPool::findLocked(const char* name) {
    if (!m_pStream) return nullptr;
    const std::string relative = convertToRelativeName(name);
    const int32_t checksum = calcCheckSum(relative);
    const int start = findStartIndex(checksum);
    if (start < 0) return nullptr;
    // The start may be inside the run: for records 3 to 6 and a start of 4, this loop tries 4 and
    // 3, the next one 5 and 6.
    for (int i = start; i >= 0 && m_records[i].checksum == checksum; --i)
        if (isSameFileName(m_records[i], relative)) return &m_records[i];
    for (int i = start + 1; i < m_nRecordCount && m_records[i].checksum == checksum; ++i)
        if (isSameFileName(m_records[i], relative)) return &m_records[i];
    return nullptr;
}

// The record belongs to the pool's table and stays valid until the pack is replaced or the pool is
// purged.
const qelPackResFileInfo* qelPackResPool::getFileInfoByFileName(const char* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return findLocked(name);
}

const qelPackResFileInfo* qelPackResPool::getFileInfoByIndex(int index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= m_nRecordCount) return nullptr;
    return &m_records[index];
}

bool qelPackResPool::isFileExist(const char* name) {
    return getFileInfoByFileName(name) != nullptr;
}

unsigned char* qelPackResPool::getFileData(const char* name, size_t* size) {
    if (size) *size = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const qelPackResFileInfo* record = findLocked(name);
    // The length comes from the pack, so it is checked before it decides the size of an
    // allocation.
    if (!record || !isInsidePack(record->dataOffset, record->dataLength)) return nullptr;
    auto* data = new unsigned char[static_cast<size_t>(record->dataLength) + 1];
    if (!readAt(record->dataOffset, record->dataLength, data)) {
        delete[] data;
        return nullptr;
    }
    // The extra byte is not part of *size: an entry of 5 bytes allocates 6 and reports 5.
    data[record->dataLength] = 0;
    if (size) *size = static_cast<size_t>(record->dataLength);
    return data;
}
