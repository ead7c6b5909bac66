// The one wiring step: what each subsystem adds, in the launch's and the
// reset's orders.

#include "src/shell/InstallSubsystems.h"

#include "src/battle/army/BattleArmyServices.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/core/factory/DynamicClassTable.h"
#include "src/core/wiring/CoreSubsystem.h"
#include "src/core/wiring/PurgeOrders.h"
#include "src/core/wiring/Subsystems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The reset's and the exit's purges as the reset and exit describe them.
const Names kResetOrder = {
    "CRVPluginManager",       "CRVRiseLabelControl", "CRVSpriteCatch", "CRVSpriteTargetManager",
    "CRVSpriteConfigManager", "CRVConfigXml",        "CRVConfigJson",  "ArmatureResourceManager",
    "CRVSpriteBookManager",   "lua_CRVSoundCatch",   "CRVRecord"};
// The exit lists 22 singletons and the reset 11, and the reset's names all appear here too. The
// order they share differs in one place: the reset empties CRVSpriteCatch before
// CRVSpriteTargetManager, the exit the other way round. Neither list can therefore be derived from
// the other by filtering, and both are written out in full.
const Names kExitOrder = {"CRVGroupsCreater",
                          "CRVPluginManager",
                          "CRVRiseLabelControl",
                          "CRVSpriteTargetManager",
                          "CRVSpriteCatch",
                          "CRVSpriteConfigManager",
                          "CRVConfigXml",
                          "CRVConfigJson",
                          "CRVActionEvent",
                          "ArmatureResourceManager",
                          "CRVSpriteBookManager",
                          "CRVWeatherTerrainMgr",
                          "lua_CRVSoundCatch",
                          "CRVActionRateConfig",
                          "CRVRecord",
                          "lua_CRVAppearanceManager",
                          "lua_CRVGearManager",
                          "lua_RVDramaScriptSystem",
                          "lua_IqelDownloadMgr",
                          "ActionCombinCache",
                          "ActionCache",
                          "ZRNLevelLoader"};
// Both also empty the framework's sprite configuration and the battle
// notification centre.
const std::set<std::string> kAlsoPurged = {"ZRNSpriteConfigManager", "CRVNotificationCenter"};

// The subsystem each singleton belongs to.
const std::map<std::string, int> kOwners = {
    {"CRVPluginManager", 5},
    {"CRVRiseLabelControl", 6},
    {"CRVSpriteCatch", 4},
    {"CRVSpriteTargetManager", 4},
    {"CRVSpriteConfigManager", 1},
    {"CRVConfigXml", 1},
    {"CRVConfigJson", 1},
    {"ZRNSpriteConfigManager", 1},
    {"ArmatureResourceManager", 4},
    {"CRVSpriteBookManager", 4},
    {"lua_CRVSoundCatch", 1},
    {"CRVRecord", 3},
    {"CRVNotificationCenter", 3},
    {"CRVGroupsCreater", 6},
    {"CRVActionEvent", 4},
    {"CRVWeatherTerrainMgr", 3},
    {"CRVActionRateConfig", 4},
    {"lua_CRVAppearanceManager", 3},
    {"lua_CRVGearManager", 3},
    {"lua_RVDramaScriptSystem", 6},
    {"lua_IqelDownloadMgr", 10},
    {"ActionCombinCache", 8},
    {"ActionCache", 8},
    {"ZRNLevelLoader", 9},
};

// Turns the enumerators into text, so that a failed comparison prints readable names instead of
// numbers. Order and duplicates are kept, which the order checks depend on; an empty span gives an
// empty list. The span only borrows its elements, so they must outlive the call, while the
// returned strings are independent of them.
Names names(std::span<const Singleton> order) {
    Names out;
    for (Singleton s : order)
        out.push_back(singletonName(s));
    return out;
}

// Drops each occurrence of the given names and keeps the rest in their order. For example,
// {"CRVRecord", "CRVNotificationCenter"} without kAlsoPurged leaves {"CRVRecord"}. The result no
// longer tells whether a dropped name was there, where it stood or how often, so a caller that
// cares has to check that on the full list.
Names without(const Names& order, const std::set<std::string>& dropped) {
    Names out;
    for (const std::string& name : order)
        if (!dropped.count(name)) out.push_back(name);
    return out;
}

// The registry behind Subsystems::shared() outlives a single test, so it is emptied on both sides
// of each one. Clearing before makes a test independent of what ran earlier; clearing after leaves
// nothing installed for tests outside this fixture. A test that needs subsystems has to install
// them itself.
class WiringTest : public ::testing::Test {
protected:
    void SetUp() override { Subsystems::shared().clear(); }
    void TearDown() override { Subsystems::shared().clear(); }
};

// A place's steps as "subsystem name" in the order they run.
Names stepsAt(StartupPlace place) {
    // The outer loop follows the order of installation and the inner one the order within a
    // description, so a subsystem installed earlier comes first at a shared place. A subsystem
    // with two steps at one place gives its name twice, as "online services" does at
    // BeforeScriptStates. A place without steps gives an empty list.
    Names out;
    for (const SubsystemDescription* d : Subsystems::shared().descriptions())
        for (const StartupStep& step : d->steps)
            if (step.place == place) out.push_back(d->name);
    return out;
}

} // namespace

// Covers both the first installation and a repeated one on the same registry. The return value is
// asserted, not just expected, because the checks that follow mean nothing if the installation
// failed.
TEST_F(WiringTest, InstallsTheSubsystemsInOrderAndPassesItsCheck) {
    ASSERT_TRUE(installSubsystems());
    std::vector<int> numbers;
    for (const SubsystemDescription* d : Subsystems::shared().descriptions())
        numbers.push_back(d->number);
    // The comparison is exact, including order. The numbers are not simply ascending: 2 does not
    // occur and 0 comes last. Since steps at a shared place are gathered in this order, moving a
    // number here also moves its steps in the startup test below.
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    EXPECT_TRUE(Subsystems::shared().faults().empty());
    // A re-created surface calls it again: nothing is installed twice.
    ASSERT_TRUE(installSubsystems());
    // The second call must succeed and still leave ten descriptions, one for each number above.
    // This tolerance belongs to installSubsystems: installing a single description whose number is
    // already taken is reported as a fault, as the InstalledTwice case shows.
    EXPECT_EQ(Subsystems::shared().descriptions().size(), 10u);
}

// Installs nothing first, because the orders exist apart from the registry: they say which
// singletons are emptied and when, while the installed subsystems supply the functions that do it.
TEST_F(WiringTest, PurgeOrdersAreTheResetsAndTheExits) {
    // The two names of kAlsoPurged are taken out before comparing, so this line fixes the order of
    // the other eleven only. The loop further down makes up for what the filter hides.
    EXPECT_EQ(without(names(resetPurgeOrder()), kAlsoPurged), kResetOrder);
    EXPECT_EQ(without(names(exitPurgeOrder()), kAlsoPurged), kExitOrder);
    // The delegate's destruction empties the scene-file pool before its exit.
    EXPECT_EQ(names(destructionPurgeOrder()), (Names{"qelDwqMgrPool"}));
    // Once filtered, a missing or repeated name of kAlsoPurged would go unnoticed, so the
    // unfiltered orders are counted here: exactly one occurrence of each in both. Their position
    // is left open in this test.
    for (const auto& order : {names(resetPurgeOrder()), names(exitPurgeOrder())})
        for (const std::string& also : kAlsoPurged)
            EXPECT_EQ(std::count(order.begin(), order.end(), also), 1) << also;
    // The exit's order is searched because it holds all the singletons of the table: its own 22
    // names and the two of kAlsoPurged make the 24 entries of kOwners. The reset's names are among
    // them, so one search covers both orders.
    for (const auto& [name, owner] : kOwners) {
        // Without this flag a name that is absent from the order would never reach the owner check
        // and would pass unexamined. It is reset for each entry, so one match cannot cover for a
        // later miss.
        bool found = false;
        for (Singleton s : exitPurgeOrder())
            if (name == singletonName(s)) {
                found = true;
                // Compares with the subsystem's number, not its position in the installation.
                // CRVPluginManager, for example, must answer 5, the number the fault cases below
                // use when they leave it unlisted.
                EXPECT_EQ(singletonOwner(s), owner) << name;
            }
        EXPECT_TRUE(found) << name;
    }
}

// Joins the two halves of a purge: the fixed order and the functions the installed subsystems
// bring. A singleton in the order that no subsystem provides for is skipped here, so it shows up
// as a gap in the collected names.
TEST_F(WiringTest, TheResetRunsThePurgesOfTheInstalledSubsystemsInItsOrder) {
    installSubsystems();
    Names provided;
    // purgeOf is used only as a yes or no question. The function it finds is not called, so the
    // test empties no singleton.
    for (Singleton s : resetPurgeOrder())
        if (Subsystems::shared().purgeOf(s)) provided.push_back(singletonName(s));
    // These 13 names are the eleven of kResetOrder and the two of kAlsoPurged, so nothing in the
    // reset's order lacks a provider. Nothing is filtered here, which also fixes the places of
    // those two: ZRNSpriteConfigManager right after CRVConfigJson, and CRVNotificationCenter last.
    EXPECT_EQ(provided,
              (Names{"CRVPluginManager", "CRVRiseLabelControl", "CRVSpriteCatch", "CRVSpriteTargetManager",
                     "CRVSpriteConfigManager", "CRVConfigXml", "CRVConfigJson", "ZRNSpriteConfigManager",
                     "ArmatureResourceManager", "CRVSpriteBookManager", "lua_CRVSoundCatch", "CRVRecord",
                     "CRVNotificationCenter"}));
}

// Reads the steps from the descriptions without running them. The lists are exact, so a step
// added, removed or moved to another place fails here, and so does a change of installation order
// that swaps two subsystems at a shared place.
TEST_F(WiringTest, StartupStepsRunAtTheirPlacesWithTheUiAheadOfTheEngineApi) {
    installSubsystems();
    // One subsystem contributes both steps, so its name is expected twice. Losing either of them
    // would leave a single entry and fail.
    EXPECT_EQ(stepsAt(StartupPlace::BeforeScriptStates), (Names{"online services", "online services"}));
    // The touch-sound player, then the online parameters.
    EXPECT_EQ(stepsAt(StartupPlace::FrameworkLaunch), (Names{"script UI", "online services"}));
    EXPECT_EQ(stepsAt(StartupPlace::FrameGlobals), (Names{"script UI", "online services"}));
    EXPECT_EQ(stepsAt(StartupPlace::ConfigTables), (Names{"battle units", "battle skills"}));
    // The UI makes the new state the one that holds the nodes' callbacks
    // before the engine-wrapper classes are registered into it, and loads
    // the texts of the current language.
    EXPECT_EQ(stepsAt(StartupPlace::EngineApi), (Names{"script UI", "script UI", "shell"}));
    // The scene loader's game node parsers open the launch; the pool's
    // release joins the core's utilities, ahead of the shell's globals.
    EXPECT_EQ(stepsAt(StartupPlace::LaunchParsers), (Names{"scene loading"}));
    // Both subsystems have a step at this place, and the order comes from the installation alone.
    // "scene loading" therefore has to stay installed ahead of "shell".
    EXPECT_EQ(stepsAt(StartupPlace::ConfigGlobals), (Names{"scene loading", "shell"}));
    // At these four places the shell is the only contributor, with one step each. A step that
    // another subsystem adds at one of them has to be listed here with its order.
    for (StartupPlace place : {StartupPlace::FrameClasses, StartupPlace::NativeOwnedClasses,
                               StartupPlace::PlotClasses, StartupPlace::LastClasses})
        EXPECT_EQ(stepsAt(place), (Names{"shell"}));
}

// The comparison is by address: while the subsystems are installed, the armies must reach the very
// object that BattleArmyServices::shared() gives, not another one of the same type.
TEST_F(WiringTest, TheArmiesServicesAreInstalledUntilTheWiringIsCleared) {
    installSubsystems();
    EXPECT_EQ(CRVBattleArmyServices::installed(), BattleArmyServices::shared());
    // Clears within the test so that the result can be observed; the fixture clears once more
    // afterwards, so clearing an already empty registry has to work. The null expected next shows
    // that clearing withdraws the services as well as the descriptions.
    Subsystems::shared().clear();
    EXPECT_EQ(CRVBattleArmyServices::installed(), nullptr);
}

// Takes each row of the table through its whole use: registered under its name, created through
// the factory, checked for its class and destroyed by the row's own function.
TEST_F(WiringTest, EveryDynamicClassCreatesAnObjectOfItsClass) {
    installSubsystems();
    Names found;
    // Registrations left from earlier would distort the count below, so the factory is emptied
    // before the table is registered. The factory is fetched only after that, and the pointer is
    // not used again once the closing purge has run.
    DynamicClassFactory::purge();
    registerDynamicClasses();
    DynamicClassFactory* factory = DynamicClassFactory::share();
    EXPECT_EQ(factory->registeredCount(), dynamicClassTable().size());
    for (const DynamicClassEntry& entry : dynamicClassTable()) {
        found.push_back(entry.name);
        // Two objects are made and kept alive together. Were the first destroyed before the second
        // was created, the allocator could hand out the same address again, and the comparison of
        // the two pointers would prove nothing.
        void* first = factory->CreateClass(entry.name);
        void* second = factory->CreateClass(entry.name);
        // Asserted because the class check below needs an object to look at; a null stops the test
        // here and names the row.
        ASSERT_NE(first, nullptr) << entry.name;
        EXPECT_NE(first, second) << entry.name;
        // The check is for the exact class, so a row that creates a derived or otherwise related
        // class under this name fails too.
        EXPECT_TRUE(entry.isExactClass(first)) << entry.name << " creates an object of another class";
        // The factory returns void*, which carries no type to delete through. The row's own
        // destroy function knows the class, and both objects have to go through it.
        entry.destroy(first);
        entry.destroy(second);
    }
    DynamicClassFactory::purge();
    // Fixes the names and their order in the table. A class added to the table needs its name here
    // at the same position, and a renamed one has to change in both, since objects are created by
    // this text.
    EXPECT_EQ(found, (Names{"CRVMapGround",
                            "CRVMapWater",
                            "CRVMapLava",
                            "lua_CRVSpriteAI",
                            "lua_CRVSpriteRole",
                            "CRVSpriteWatchTower",
                            "CRVSpriteRoleCitadel",
                            "CRVSpriteRolePriest",
                            "CRVSpriteHero",
                            "CRVSpriteHeroKnight",
                            "CRVSpriteEye",
                            "CRVSpriteMoveVector",
                            "CRVSpriteMoveSine",
                            "CRVSpriteMoveTrace",
                            "CRVSpriteMoveTraceSprite",
                            "CRVSpriteControlled",
                            "CRVSpriteControlledHero",
                            "CRVSpriteControlledRepelCounter",
                            "CRVSpriteControlledBuild",
                            "CRVSpriteMoveTroop",
                            "CRVSpriteMoveTroopRemote",
                            "CRVSpriteMoveTroopRush",
                            "CRVSpriteMoveTroopTank",
                            "CRVSpriteMoveTroopFlash",
                            "CRVSpriteMoveEvil",
                            "CRVSpriteMoveFlagman",
                            "CRVSpriteBrainSimply",
                            "CRVSpriteBrainWeapon",
                            "CRVSpriteBrainFightThenDeath",
                            "CRVSpriteBrainThrowWeapon",
                            "CRVSpriteBrainHero",
                            "CRVSpriteBrainNoMove",
                            "CRVSpriteBrainFlagman",
                            "CRVSpriteBrainThunder",
                            "CRVSpriteBrainDropThing",
                            "CRVSpriteBrainConvoluteWeapon",
                            "CRVSpriteBrainWeaponBounceHoriz",
                            "CRVSpriteBrainPowerAcross",
                            "CRVSpriteWeapon",
                            "CRVSpriteWeaponTrail",
                            "CRVSpriteWeaponEnergy",
                            "CRVSpriteFightAI",
                            "CRVSpriteFightHeavy",
                            "CRVSpriteFightOnceCollision",
                            "CRVSpriteFightOnceFullScene",
                            "CRVSpriteFightEnergy",
                            "CRVSpriteFightTreat",
                            "CRVSpriteFightCure",
                            "CRVSpriteFightMultiShot",
                            "CRVSpriteFightMultiBarrel",
                            "CRVSpriteFightDoubleBarrel",
                            "CRVSpriteFightScatter",
                            "CRVSpriteFightThrow",
                            "CRVSpriteFightThrowCleave",
                            "CRVPlugin",
                            "CRVPluginTool",
                            "CRVPluginBrain",
                            "CRVPluginHeavy",
                            "CRVSpriteFightBounce",
                            "CRVSpriteFightBounceLow",
                            "CRVSpriteFightBouncePhysics",
                            "CRVSpriteFightConvolute",
                            "CRVSpriteFightCharge",
                            "CRVSpriteFightPitchdown",
                            "CRVSpriteFightKnockedToAir",
                            "CRVSpriteFightWeaponBounceHoriz",
                            "CRVPluginExecutor",
                            "CRVPluginHeavyNiJing",
                            "CRVPluginHeavyLinDongJiuTian",
                            "CRVPluginHeavyLongDan",
                            "CRVPluginHeavyMoQi",
                            "CRVPluginHeavyShield",
                            "CRVPluginHeavyNurse",
                            "CRVPluginHeavyJingHua",
                            "CRVPluginHeavyQingXinZhou",
                            "CRVPluginCutIn",
                            "CRVPluginSpray",
                            "CRVSpriteFightArcherWake",
                            "CRVSpriteFightCavalry",
                            "CRVSpriteFightArmorCavalry",
                            "CRVSpriteFightBerserker",
                            "CRVSpriteFightElephantSoldierWake",
                            "CRVSpriteFightSpearmen",
                            "CRVSpriteFightCavalryWake",
                            "CRVSpriteFightAssasin",
                            "CRVSpriteFightAssasinWake",
                            "CRVSpriteFightHopliteWake",
                            "CRVSpriteFightPoJunWake",
                            "CRVSpriteFightMarvecWake",
                            "CRVSpriteBrainPriestWeapon",
                            "CRVSpriteFightPriestWeapon",
                            "CRVSpriteFightWeaponAI",
                            "CRVSpriteFightPriestWeaponNormal",
                            "CRVSpriteFightArtillery",
                            "CRVSpriteFightArtilleryWeapon",
                            "CRVSpriteFightCatapult",
                            "CRVSpriteFightCatapultWake",
                            "CRVSpriteFightCatapultyWeapon",
                            "CRVSpriteFightWitchWake",
                            "CRVSpriteFightIceWitch",
                            "CRVSpriteFightIceWitchWeapon",
                            "CRVSpriteFightWitchDoctor",
                            "CRVSpriteFightPriestWake",
                            "CRVProperty",
                            "CRVSpriteAIViolentDragon",
                            "CRVSpriteFightViolentDragon",
                            "CRVSpriteBrainViolentDragon",
                            "CRVSpriteBossThunderDragon",
                            "CRVSpriteFightThunderDragonSuper",
                            "CRVSpriteBrainThunderDragon",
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
                            "CRVSpriteFightLirabeth",
                            "CRVSpriteFightLirabethWeapon",
                            "CRVSpriteFightLirabethWake",
                            "CRVSpriteFightPraxmire",
                            "CRVSpriteWakePraxmire",
                            "CRVSpriteFightPraxmireWeaponWake",
                            "CRVSpriteFightVeridaneWake",
                            "CRVSpriteFightTavrikosse",
                            "CRVSpriteFightTavrikosseWeapon",
                            "CRVSpriteWakeTavrikosse",
                            "CRVSpriteWakeRedvallin",
                            "CRVSpriteFightHalderic",
                            "CRVSpriteWakeHalderic",
                            "CRVSpriteFightOslatrine",
                            "CRVSpriteWakeOslatrine",
                            "CRVSpriteFightFennimar",
                            "CRVSpriteWakeFennimar",
                            "CRVSpriteFightCorvantis",
                            "CRVSpriteFightCorvantisWake",
                            "CRVSpriteFightAmarylle",
                            "CRVSpriteFightAmarylleWake",
                            "CRVSpriteFightGravenorWake",
                            "CRVSpriteWakeArdwinter",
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
                            "CRVSpriteFightMarrowgast",
                            "CRVSpriteFightMarrowgastWake",
                            "CRVSpriteFightMarrowgastEvil",
                            "CRVSpriteFightMarrowgastEvilWeapon",
                            "CRVSpriteFightQuorwynWake",
                            "CRVSpriteFightTolmeric",
                            "CRVSpriteFightTolmericWake",
                            "CRVSpriteFightIlvessa",
                            "CRVSpriteFightIlvessaWake",
                            "CRVSpriteFightRuskelmoor",
                            "CRVSpriteFightVostrandEvilWake",
                            "CRVSpriteAIPlotMonitor",
                            "CRVSpriteFightPlotMonitor",
                            "CRVSpriteFightTaoTie",
                            "CRVSpriteFightSabrentis",
                            "CRVSpriteFightOrrimund",
                            "CRVSpriteFightOrrimundEvil",
                            "CRVSpriteFightOrrimundWake",
                            "CRVSpriteFightOrrimundEvilWake",
                            "CRVSpriteHeroSelvanoraFight",
                            "CRVSpriteHeroSelvanoraWake",
                            "CRVSpriteFightSelvanoraWeapon01",
                            "CRVSpriteFightSelvanoraWeapon02",
                            "CRVSpriteFightSelvanoraWeaponWake",
                            "CRVSpriteFightBrondask",
                            "CRVSpriteFightBrondaskWake",
                            "CRVFlaButton"}));
}

namespace {

// The fault cases need the address of a purge function, not its effect; no test here calls it.
void noPurge() {}

// kOwners gives CRVRecord to subsystem 3, and the case below lists it under 5, which is what makes
// it foreign. The array stands at namespace scope so that it outlives the descriptions built from
// it.
const SingletonPurge kForeignPurge[] = {{Singleton::CRVRecord, &noPurge}};
// Repeats the first name of the dynamic class table. The functions can be null because the case
// only asks for the reported faults and never creates an object from this row.
const DynamicClassEntry kGround[] = {{"CRVMapGround", nullptr, nullptr, nullptr}};

// An aggregate, so a case can leave out the last member and get the shell's subsystems; only
// SingletonNotListed sets it to false. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct FaultCase {
    const char* name;
    SubsystemDescription extra;
    const char* fault; // a part of the reported text
    // The extra joins the shell's subsystems, or the core alone (when it
    // stands in for one of the shell's own).
    bool withShell = true;
};

// Takes the registry clearing from WiringTest, so each case starts with nothing installed.
// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base.
class WiringFaultTest : public WiringTest, public ::testing::WithParamInterface<FaultCase> {};

} // namespace

// Installs a valid base and then one description that breaks a rule. The extra goes in through the
// ordinary install call, and the fault is looked for afterwards in what faults() reports.
TEST_P(WiringFaultTest, IsAFailedCheckNotASilentSkip) {
    const FaultCase& c = GetParam();
    if (c.withShell)
        installSubsystems();
    else
        Subsystems::shared().install(coreSubsystem());
    Subsystems::shared().install(c.extra);
    const std::vector<std::string> faults = Subsystems::shared().faults();
    ASSERT_FALSE(faults.empty());
    // One matching text among the faults is enough, because a case can break more than one rule.
    // PurgeOfAnotherSubsystem, for example, also reuses number 5, which the shell's subsystems
    // already hold, so the wanted text need not be the first or the only one.
    bool named = false;
    for (const std::string& fault : faults)
        named = named || fault.find(c.fault) != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(faults);
}

// SingletonNotListed installs the core alone, because the shell's own subsystem 5 would otherwise
// provide the purge of CRVPluginManager and nothing would be missing. InstalledTwice relies on the
// opposite: number 3 is already taken by the shell's set. ClassGivenTwice likewise needs the
// shell's rows to clash with. The closing lambda names each test after its case instead of its
// index.
INSTANTIATE_TEST_SUITE_P(
    Faults, WiringFaultTest,
    ::testing::Values(FaultCase{"PurgeOfAnotherSubsystem",
                                {.number = 5, .name = "skills", .purges = kForeignPurge},
                                "skills purges CRVRecord"},
                      FaultCase{"SingletonNotListed",
                                {.number = 5, .name = "skills"},
                                "CRVPluginManager is not listed by subsystem 5",
                                false},
                      FaultCase{"InstalledTwice", {.number = 3, .name = "battle field"}, "installed twice"},
                      FaultCase{"ClassGivenTwice",
                                {.number = 9, .name = "scene", .dynamicClasses = kGround},
                                "class CRVMapGround is given twice"}),
    [](const auto& info) { return std::string(info.param.name); });
