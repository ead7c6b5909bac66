// The census of the hero classes: the factory knows exactly the classes of
// the heroes and bosses, each under its own name, and makes each of them.
#include "HeroesBattleFixture.h"

#include "src/battle/heroes/BattleHeroesSubsystem.h"
#include "src/core/factory/DynamicClassEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Every hero, boss and special fighter class made by its class name, by
// kind of hero. The one-area shaking attack is not among them: no
// configuration can name it.
const char* const kCensus[] = {
    // Transforming and stance heroes
    "CRVSpriteRoleQuessaly",
    "CRVSpriteWakeQuessaly",
    "CRVSpriteBrainQuessaly",
    "CRVSpriteRoleSavrenne",
    "CRVSpriteFightSavrenne",
    "CRVSpriteRoleKastrel",
    "CRVSpriteRoleKastrelEvil",
    "CRVSpriteFightKastrel",
    "CRVSpriteFightKastrelEvil",
    "CRVSpriteRoleSkarvolt",
    "CRVSpriteFightSkarvolt",
    "CRVSpriteFightSkarvoltWake",
    "CRVSpriteRoleEldwyck",
    "CRVSpriteFightEldwyck",
    "CRVSpriteFightEldwyckWake",
    // Summoning, healing and buffing wakes
    "CRVSpriteFightBellowin",
    "CRVSpriteFightBellowinWeapon",
    "CRVSpriteFightBellowinWake",
    "CRVSpriteRoleBellowinWakeWeapon",
    "CRVSpriteBrainBellowinWakeWeapon",
    "CRVSpriteFightDorvanelWake",
    "CRVSpriteBrainDorvanelWeaponWake",
    "CRVSpriteFightWesterhalWake",
    "CRVSpriteFightTiberane",
    "CRVSpriteFightTiberaneWeaponWake",
    // Weapon and energy heroes
    "CRVSpriteRolePerivaleFight",
    "CRVSpriteFightPerivaleWeapon",
    "CRVSpriteFightPlayer01",
    "CRVSpritePlayer01Wake",
    "CRVSpriteFightPlayer01WeaponWakeFight",
    "CRVSpriteFightGrendamor",
    "CRVSpriteFightGrendamorWeapon",
    "CRVSpriteFightGrendamorWake",
    "CRVSpriteFightKelmarthWake",
    "CRVSpriteFightKelmarthWeapon",
    "CRVSpriteFightNimbralisWake",
    "CRVSpriteFightOmbrechtWake",
    "CRVSpriteFightOmbrechtWeaponWake",
    // Grab, jump and inhale heroes
    "CRVSpriteFightMarrowgast",
    "CRVSpriteFightMarrowgastWake",
    "CRVSpriteFightMarrowgastEvil",
    "CRVSpriteFightMarrowgastEvilWeapon",
    "CRVSpriteFightQuorwynWake",
    "CRVSpriteFightTolmeric",
    "CRVSpriteFightTolmericWake",
    // Taunting, shielding and buffing wakes
    "CRVSpriteFightVeridaneWake",
    "CRVSpriteFightLirabeth",
    "CRVSpriteFightLirabethWeapon",
    "CRVSpriteFightLirabethWake",
    "CRVSpriteFightTavrikosse",
    "CRVSpriteFightTavrikosseWeapon",
    "CRVSpriteWakeTavrikosse",
    "CRVSpriteFightPraxmire",
    "CRVSpriteWakePraxmire",
    "CRVSpriteFightPraxmireWeaponWake",
    // Cinematic wakes and random-bonus attacks
    "CRVSpriteFightAmarylle",
    "CRVSpriteFightAmarylleWake",
    "CRVSpriteWakeRedvallin",
    "CRVSpriteFightHalderic",
    "CRVSpriteWakeHalderic",
    "CRVSpriteFightGravenorWake",
    "CRVSpriteFightFennimar",
    "CRVSpriteWakeFennimar",
    "CRVSpriteFightOslatrine",
    "CRVSpriteWakeOslatrine",
    "CRVSpriteWakeArdwinter",
    "CRVSpriteFightCorvantis",
    "CRVSpriteFightCorvantisWake",
    // Combo heroes
    "CRVSpriteFightBrondask",
    "CRVSpriteFightBrondaskWake",
    "CRVSpriteFightOrrimund",
    "CRVSpriteFightOrrimundEvil",
    "CRVSpriteFightOrrimundWake",
    "CRVSpriteFightOrrimundEvilWake",
    // The moon wake
    "CRVSpriteHeroSelvanoraFight",
    "CRVSpriteHeroSelvanoraWake",
    "CRVSpriteFightSelvanoraWeapon01",
    "CRVSpriteFightSelvanoraWeapon02",
    "CRVSpriteFightSelvanoraWeaponWake",
    // Knock-up, charge and teleport heroes
    "CRVSpriteFightIlvessa",
    "CRVSpriteFightIlvessaWake",
    "CRVSpriteFightRuskelmoor",
    "CRVSpriteFightVostrandEvilWake",
    // Bosses
    "CRVSpriteAIViolentDragon",
    "CRVSpriteFightViolentDragon",
    "CRVSpriteBrainViolentDragon",
    "CRVSpriteBossThunderDragon",
    "CRVSpriteFightThunderDragonSuper",
    "CRVSpriteBrainThunderDragon",
    // Special fighters
    "CRVSpriteFightTaoTie",
    "CRVSpriteFightSabrentis",
    "CRVSpriteAIPlotMonitor",
    "CRVSpriteFightPlotMonitor",
};

// The names of `from` that `other` lacks, in name order.
std::vector<std::string> lacking(const std::set<std::string>& from, const std::set<std::string>& other) {
    std::vector<std::string> names;
    std::set_difference(from.begin(), from.end(), other.begin(), other.end(), std::back_inserter(names));
    return names;
}

TEST(HeroCensus, TheFactoryKnowsExactlyTheHeroClasses) {
    std::set<std::string> registered;
    for (const DynamicClassEntry& entry : battleHeroesSubsystem().dynamicClasses)
        EXPECT_TRUE(registered.insert(entry.name).second) << entry.name << " registered twice";
    const std::set<std::string> census(std::begin(kCensus), std::end(kCensus));
    EXPECT_EQ(census.size(), std::size(kCensus)) << "a name listed twice";
    EXPECT_EQ(lacking(census, registered), std::vector<std::string>{}) << "not registered";
    EXPECT_EQ(lacking(registered, census), std::vector<std::string>{}) << "registered but no hero class";
}

class HeroCensusTest : public engine::test::HeroesBattleTest {};

TEST_F(HeroCensusTest, EachRegisteredClassMakesAnObjectOfItsOwnClass) {
    for (const DynamicClassEntry& entry : battleHeroesSubsystem().dynamicClasses) {
        void* made = entry.create();
        ASSERT_NE(made, nullptr) << entry.name;
        EXPECT_TRUE(entry.isExactClass(made)) << entry.name << " made as another class";
        entry.destroy(made);
    }
}

} // namespace
