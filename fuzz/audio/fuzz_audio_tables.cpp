// Arbitrary bytes read as each audio XML table: the animation bank table,
// the animation sound table and the sprite sound catalogue.
#include "src/core/audio/CRVAnimationBankManager.h"
#include "src/core/audio/CRVAnimationSoundManager.h"
#include "src/core/audio/lua_CRVSoundCatch.h"

#include "../FuzzFiles.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string path = fuzzInputFile("table.xml", data, size);
    CRVAnimationBankManager* banks = CRVAnimationBankManager::share();
    banks->loadAnimationBank(path);
    std::vector<std::string> names;
    banks->getAnimationList(names);
    CRVAnimationBankManager::purge();
    CRVAnimationSoundManager* sounds = CRVAnimationSoundManager::share();
    sounds->loadAnimationSound(path);
    sounds->getAnimationList(names);
    CRVAnimationSoundManager::purge();
    lua_CRVSoundCatch catalogue;
    catalogue.loadFromText(std::string(reinterpret_cast<const char*>(data), size));
    catalogue.getPublic();
    return 0;
}
