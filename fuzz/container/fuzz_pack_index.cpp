// The resource pack's table and lookups over arbitrary pack bytes. The
// first byte chooses a few lookups among the names the pack claims to hold.
#include "src/core/resource/ByteArrayInputStream.h"
#include "src/core/resource/qelPackResPool.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    qelPackResPool* pool = qelPackResPool::shared();
    pool->initWithStream(new ByteArrayInputStream(data, 0, static_cast<int>(size)), "assets");
    const char* names[] = {"a", "ab", "ba", "assets/a", "map/x.png", "", "sc/game.sc"};
    for (const char* name : names) {
        size_t length = 0;
        delete[] pool->getFileData(name, &length);
    }
    for (int i = 0; i < pool->getFileCount() && i < 64; ++i) {
        const qelPackResFileInfo* record = pool->getFileInfoByIndex(i);
        if (!record || record->nameLength < 0 || record->nameLength > 256) continue;
        // Look the record up by the bytes its name offset points at, when inside the input.
        if (record->nameOffset < 0 || static_cast<size_t>(record->nameOffset) + record->nameLength > size)
            continue;
        const std::string name(reinterpret_cast<const char*>(data) + record->nameOffset, record->nameLength);
        size_t length = 0;
        delete[] pool->getFileData(name.c_str(), &length);
    }
    qelPackResPool::purge();
    return 0;
}
