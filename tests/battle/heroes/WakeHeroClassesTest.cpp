// Every class of the taunting, shielding and buffing heroes and of the
// cinematic and random-bonus heroes is made by its class name from
// configuration, as the module its item names.
#include "HeroesBattleFixture.h"

#include "src/battle/units/CRVSpriteModuleFactory.h"

#include <sstream>

namespace engine::test {

namespace {

// Each name serves twice: as an item's sClass value and, with "_item" added, as that item's key,
// so a class added here gets both its configuration and its check.
const char* const kClasses[] = {
    "CRVSpriteFightLirabeth",      "CRVSpriteFightLirabethWeapon", "CRVSpriteFightLirabethWake",
    "CRVSpriteFightPraxmire",      "CRVSpriteWakePraxmire",        "CRVSpriteFightPraxmireWeaponWake",
    "CRVSpriteFightVeridaneWake",  "CRVSpriteFightTavrikosse",     "CRVSpriteFightTavrikosseWeapon",
    "CRVSpriteWakeTavrikosse",     "CRVSpriteWakeRedvallin",       "CRVSpriteFightHalderic",
    "CRVSpriteWakeHalderic",       "CRVSpriteFightOslatrine",      "CRVSpriteWakeOslatrine",
    "CRVSpriteFightFennimar",      "CRVSpriteWakeFennimar",        "CRVSpriteFightCorvantis",
    "CRVSpriteFightCorvantisWake", "CRVSpriteFightAmarylle",       "CRVSpriteFightAmarylleWake",
    "CRVSpriteFightGravenorWake",  "CRVSpriteWakeArdwinter",
};

// The host entry is written first and without a comma, so each class can lead with one and the
// JSON stays valid however long the list is.
std::string itemsOf() {
    std::ostringstream json;
    json << R"({"g":{"host":{"sCustomArm":"hero","nType":1})";
    for (const char* name : kClasses)
        json << ",\"" << name << "_item\":{\"sClass\":\"" << name << "\"}";
    json << "}}";
    return json.str();
}

class WakeHeroClassesTest : public HeroesBattleTest {};

TEST_F(WakeHeroClassesTest, EachClassIsMadeByItsNameFromConfiguration) {
    loadUnits(itemsOf());
    lua_CRVSpriteAI* host = place("host", 500, 100, 1);
    ASSERT_NE(host, nullptr);
    for (const char* name : kClasses) {
        // Stays null when the name is not registered. The inner loop binds by reference because
        // the address of the matching element is used after the loop ends.
        const DynamicClassEntry* entry = nullptr;
        for (const DynamicClassEntry& e : battleHeroesSubsystem().dynamicClasses)
            if (std::string(name) == e.name) entry = &e;
        ASSERT_NE(entry, nullptr) << name << " is registered";
        void* made = createModule<CRVSpriteModule>(host, std::string(name) + "_item");
        ASSERT_NE(made, nullptr) << name;
        // A non-null module is not enough: the exact check also fails for a module of a related
        // class.
        EXPECT_TRUE(entry->isExactClass(made)) << name << " made as another class";
    }
}

} // namespace

} // namespace engine::test
