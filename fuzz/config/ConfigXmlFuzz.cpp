// Configuration XML from arbitrary bytes: the reader's walk, every type
// head, and lookups over whatever items arrive.

#include "src/core/config/CRVConfigXml.h"
#include "src/core/config/CRVSpriteConfig.h"

#include "ConfigLookups.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// Gets back through user the set that was given to parseBuffer, so the two types must stay the
// same. Only names at level 1 become items; other levels return false at once.
bool onItem(void* user, const char* name, int level) {
    if (level != 1) return false;
    auto* set = static_cast<CRVSpriteConfig*>(user);
    CRVSpriteConfig::createItem(set, name, 1);
    const std::string itemName = name;
    CRVSpriteConfigItem* item = set->find(itemName);
    // When find gives nothing, the item map is asked directly; count comes first because at throws
    // on a missing key.
    if (!item && set->getItems().count(itemName)) item = set->getItems().at(itemName).get();
    if (item) CRVConfigXml::share()->travelData(name, item, &CRVSpriteConfig::fillItemData);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    CRVSpriteConfig set;
    std::vector<char> buffer(data, data + size);
    // The added zero ends the text and leaves even an empty input with one byte.
    buffer.push_back('\0');
    CRVConfigXml::share()->parseBuffer(buffer, 3, &set, &onItem);
    askEveryItem(set);
    return 0;
}
