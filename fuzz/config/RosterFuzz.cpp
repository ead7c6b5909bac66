// The player roster from arbitrary bytes (plain or scrambled XML).

#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/CRVUserInfo.h"

#include "ConfigLookups.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The roster and the pets table in slot 3 both outlive a call: the table is loaded on the first
// input only, and each input is reloaded into the same shared roster.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    static bool petsLoaded = false;
    if (!petsLoaded) {
        petsLoaded = true;
        CRVSpriteConfigManager::share()->load(R"({"pets":{"Tiger":{"szSkill1":"Claw","szSkill2":"Bite"}}})",
                                              3, 2);
    }
    CRVUserInfo* roster = CRVUserInfo::share();
    roster->reloadFrom(std::vector<char>(data, data + size));
    roster->getLevel("Tiger");
    // This key joins the pet's name and its szSkill1 value from the JSON above.
    roster->getSkillLevel("Tiger_Claw");
    roster->getWeaponEquipped("Guan");
    roster->getArmorEquipped("Guan");
    roster->getEnchantEquipped("Guan");
    return 0;
}
