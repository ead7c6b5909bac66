// Arbitrary bytes as the hit table ("banks/hit_config.xml"), read twice
// (the second read replaces the first), then hits looked up against it.
#include "src/battle/skills/CRVHitManager.h"

#include "../FuzzFiles.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CRVHitManager* table = CRVHitManager::share();
    table->loadHitText(text, "fuzz");
    table->loadHitText(text, "fuzz");
    for (const char* name : {"hero", "hero_blue", "unit", ""}) {
        structHitParameter hit;
        hit.entry = table->getArmKitMaterial(name);
        hit.targetArmour = table->getArmorMaterial(name);
        for (const char* action : {"Fight", "Fight2", "Wake"}) {
            hit.action = action;
            for (int section = 0; section < 4; ++section) {
                hit.section = section;
                hit.critical = section % 2 == 1;
                table->dealHit(hit);
            }
        }
    }
    CRVHitManager::purge();
    return 0;
}
