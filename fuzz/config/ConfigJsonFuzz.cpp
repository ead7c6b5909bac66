// Configuration JSON text from arbitrary bytes, through the store's own
// path (slot 5, JSON text), then lookups over every item.

#include "src/core/config/CRVSpriteConfigManager.h"

#include "ConfigLookups.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CRVSpriteConfigManager* store = CRVSpriteConfigManager::share();
    store->load(text.c_str(), 5, 2);
    if (CRVSpriteConfig* set = store->getSpriteConfig(5)) askEveryItem(*set);
    store->remove(5);
    return 0;
}
