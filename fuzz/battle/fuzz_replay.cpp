// Arbitrary bytes given as the replay text of a battle, then replayed.
#include "src/battle/field/CRVRecord.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "../FuzzFiles.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CRVRecord* record = CRVRecord::share();
    record->setRecordMode(CRVRecord::Replaying);
    record->readText(text.c_str());
    record->track("Seed", 0, 0, 0);
    CRVRecord::purge();
    CRVSpriteConfigManager::purge();
    return 0;
}
