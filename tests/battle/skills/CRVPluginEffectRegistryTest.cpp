// The effect library's keys in the plugin manager's registry: exactly the
// keys, phases and value types of the library, and what each key does to
// a unit when a configured plugin lists it, alone and through the whole
// life of a plugin taken from the pool.
#include "ParticleFixture.h"
#include "SkillsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/BehaviorBuilder.h"
#include "src/battle/skills/CRVPluginEffectRegistry.h"
#include "src/battle/skills/CRVPluginHeavy.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/skills/CRVPluginTool.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace engine::test {

namespace {

// The value types of the keys.
enum class Type { Int, Float, Bool, Bits, String, Point, Colour, List, Talent };

// One expected registration. Key and phase are compared with the registry's own rows; the type is
// checked separately, on the leaf that the key's builder creates.
struct Key {
    const char* key;
    int phase; // 1 enter, 2 exit, 3 unit time, 4 precondition
    Type type;
};

// Every registration of the library, as the library's table gives it: the
// talent "bEnchantFire" and its exit key are registered twice.
const Key kLibrary[] = {
    {"nIfNPCSize", 4, Type::Int},
    {"nIfClosePressing", 4, Type::Int},
    {"lsCleanPlugins_Enter", 1, Type::List},
    {"bEnableWake", 1, Type::Bool},
    {"nResistenceFire", 1, Type::Int},
    {"nResistenceIce", 1, Type::Int},
    {"nResistenceThunder", 1, Type::Int},
    {"po2AddResistenceStatus", 1, Type::Bits},
    {"nSetResistenceStatus_Enter", 1, Type::Int},
    {"nSetResistenceStatus_Exit", 2, Type::Int},
    {"bResistenceRepelAndJacked_Enter", 1, Type::Bool},
    {"bResistenceRepelAndJacked_Exit", 2, Type::Bool},
    {"nAddCriticalOdds", 1, Type::Int},
    {"nRockfall", 1, Type::Int},
    {"nHaze", 1, Type::Int},
    {"fAddOperateTime", 1, Type::Float},
    {"fAddAttackInterval", 1, Type::Float},
    {"nIgnoreDEF", 1, Type::Int},
    {"nAdditionStatus", 1, Type::Int},
    {"nAdditionStatus_Exit", 2, Type::Int},
    {"fAddTreatBonus", 1, Type::Float},
    {"nAddCritRateWhenWaking", 1, Type::Int},
    {"nAddHpPerWhenCritical", 1, Type::Int},
    {"nAddHpPerWhenMonsterDead", 1, Type::Int},
    {"nAddApPerByMonsterType", 1, Type::Int},
    {"nAddApPerByMonsterSize", 1, Type::Int},
    {"nSetActionCondition", 1, Type::Int},
    {"po2DriveWake", 1, Type::Bits},
    {"nBlockOdds", 1, Type::Int},
    {"fBlockRates", 1, Type::Float},
    {"fAddActionSpeed_Enter", 1, Type::Float},
    {"fAddActionSpeed_Exit", 2, Type::Float},
    {"bSetTargetParticle_Enter", 1, Type::Bool},
    {"bSetTargetParticle_Exit", 2, Type::Bool},
    {"fSetAcceptBonus_Enter", 1, Type::Float},
    {"fSetAcceptBonus_Exit", 2, Type::Float},
    {"nAddAwakenPercent", 1, Type::Int},
    {"nSubAwakenPercent", 2, Type::Int},
    {"sAddParticle", 1, Type::String},
    {"sRemoveParticle", 2, Type::String},
    {"sAddSurroundParticle", 1, Type::String},
    {"sRemoveSurroundParticle", 2, Type::String},
    {"ptMoveToArmyWhenDisappear", 2, Type::Point},
    {"bSetPause_Enter", 1, Type::Bool},
    {"bSetPause_Exit", 2, Type::Bool},
    {"c3bColor_Enter", 1, Type::Colour},
    {"c3bColor_Exit", 2, Type::Colour},
    {"fPoisoningByPercent", 3, Type::Float},
    {"fAddMoveSpeed_Enter", 1, Type::Float},
    {"fAddMoveSpeed_Exit", 2, Type::Float},
    {"fAddAttackInterval_Exit", 2, Type::Float},
    {"fAddDEFPercent_Enter", 1, Type::Float},
    {"fAddDEFPercent_Exit", 2, Type::Float},
    {"fAddApPercent_Enter", 1, Type::Float},
    {"fAddApPercent_Exit", 2, Type::Float},
    {"fAddOrgHpPercent_Enter", 1, Type::Float},
    {"fAddOrgHpPercent_Exit", 2, Type::Float},
    {"fSubDEFPercent_Enter", 1, Type::Float},
    {"fSubDEFPercent_Exit", 2, Type::Float},
    {"fSubApPercent_Enter", 1, Type::Float},
    {"fSubApPercent_Exit", 2, Type::Float},
    {"nAddIgnitingPointAround", 3, Type::Int},
    {"lsCleanBoneAllChildren_Exit", 2, Type::List},
    {"fChangeWakeFury_Enter", 1, Type::Float},
    {"fChangeWakeFury_UnitTime", 3, Type::Float},
    {"fSubHpByApPervent_UnitTime", 3, Type::Float},
    {"bSetCanGetWakeFury_Enter", 1, Type::Bool},
    {"bSetCanGetWakeFury_Exit", 2, Type::Bool},
    {"bAddDefForStatusAround", 1, Type::Talent},
    {"bAddDefForStatusAround_Exit", 2, Type::Talent},
    {"bBombWhenTargetDead", 1, Type::Talent},
    {"bBombWhenTargetDead_Exit", 2, Type::Talent},
    {"bGetHurtConvertToCure", 1, Type::Talent},
    {"bGetHurtConvertToCure_Exit", 2, Type::Talent},
    {"bAddRemoteApPercent", 1, Type::Talent},
    {"bAddRemoteApPercent_Exit", 2, Type::Talent},
    {"bAddApByDefPercent", 1, Type::Talent},
    {"bAddApByDefPercent_Exit", 2, Type::Talent},
    {"bEnchantFire", 1, Type::Talent},
    {"bEnchantFire_Exit", 2, Type::Talent},
    {"bEnchantFire", 1, Type::Talent},
    {"bEnchantFire_Exit", 2, Type::Talent},
    {"bHarmByHpAsAttributes", 1, Type::Talent},
    {"bHarmByHpAsAttributes_Exit", 2, Type::Talent},
    {"bRiseIconForWake", 1, Type::Talent},
    {"bRiseIconForWake_Exit", 2, Type::Talent},
    {"bRiseIconForStatus", 1, Type::Talent},
    {"bRiseIconForStatus_Exit", 2, Type::Talent},
    {"bAttributesConvertToCure", 1, Type::Talent},
    {"bAttributesConvertToCure_Exit", 2, Type::Talent},
    {"bAttackHarmConvertToCure", 1, Type::Talent},
    {"bAttackHarmConvertToCure_Exit", 2, Type::Talent},
    {"bAddApPercentAtAttack", 1, Type::Talent},
    {"bAddApPercentAtAttack_Exit", 2, Type::Talent},
    {"bAddCriticalAfterWake", 1, Type::Talent},
    {"bAddCriticalAfterWake_Exit", 2, Type::Talent},
    {"bAddWakeFuryAtAttack", 1, Type::Talent},
    {"bAddWakeFuryAtAttack_Exit", 2, Type::Talent},
    {"bStealFuryAtBeAttacked", 1, Type::Talent},
    {"bStealFuryAtBeAttacked_Exit", 2, Type::Talent},
    {"bAddStatusAtAttack", 1, Type::Talent},
    {"bAddStatusAtAttack_Exit", 2, Type::Talent},
    {"bDrainWhenTargetDead", 1, Type::Talent},
    {"bDrainWhenTargetDead_Exit", 2, Type::Talent},
    {"bAddHarmPercentForStatus", 1, Type::Talent},
    {"bAddHarmPercentForStatus_Exit", 2, Type::Talent},
    {"bBonusForCure", 1, Type::Talent},
    {"bBonusForCure_Exit", 2, Type::Talent},
    {"bAddStatusTimeBonus", 1, Type::Talent},
    {"bAddStatusTimeBonus_Exit", 2, Type::Talent},
    {"bAddStatusAsTargetWake", 1, Type::Talent},
    {"bAddStatusAsTargetWake_Exit", 2, Type::Talent},
    {"bAddWakeFuryAfterEncounter", 1, Type::Talent},
    {"bAddWakeFuryAfterEncounter_Exit", 2, Type::Talent},
    {"bAddAcceptBonusByGetHurt", 1, Type::Talent},
    {"bAddAcceptBonusByGetHurt_Exit", 2, Type::Talent},
    {"bEffectAfterAttackCount", 1, Type::Talent},
    {"bEffectAfterAttackCount_Exit", 2, Type::Talent},
    {"bEffectNearDeath", 1, Type::Talent},
    {"bEffectNearDeath_Exit", 2, Type::Talent},
    {"bEffectForAllMates", 1, Type::Talent},
    {"bEffectForAllMates_Exit", 2, Type::Talent},
    {"bEffectAtAttack", 1, Type::Talent},
    {"bEffectAtAttack_Exit", 2, Type::Talent},
};

// Each argument type makes its own FunctionCallEx class, and the cast succeeds only for the named
// one or a class derived from it, so an int leaf does not pass as a float one. A null leaf gives
// false, because a dynamic_cast of null is null.
template <class T, class A> bool leafIs(const BehaviorTree::BehaviorTreeNode* leaf) {
    return dynamic_cast<const BehaviorTree::FunctionCallEx<T, void, A>*>(leaf) != nullptr;
}

// Whether the leaf calls a configured plugin's member with a value of the
// type (a talent: the talent plugin's, with a flag).
bool leafTakes(const BehaviorTree::BehaviorTreeNode* leaf, Type type) {
    switch (type) {
    case Type::Int:
        return leafIs<CRVPluginTool, int>(leaf);
    case Type::Float:
        return leafIs<CRVPluginTool, float>(leaf);
    case Type::Bool:
        return leafIs<CRVPluginTool, bool>(leaf);
    case Type::Bits:
        // Bits is told from Int only by the unsigned argument: std::uint32_t and int make two
        // different leaf classes.
        return leafIs<CRVPluginTool, std::uint32_t>(leaf);
    case Type::String:
        return leafIs<CRVPluginTool, std::string>(leaf);
    case Type::Point:
        return leafIs<CRVPluginTool, engine::Point>(leaf);
    case Type::Colour:
        return leafIs<CRVPluginTool, engine::Color3B>(leaf);
    case Type::List:
        return leafIs<CRVPluginTool, std::vector<std::string>>(leaf);
    case Type::Talent:
        // Bool and Talent keys both carry a bool; the plugin class is what separates them,
        // CRVPluginTool there and CRVPluginHeavy here.
        return leafIs<CRVPluginHeavy, bool>(leaf);
    }
    return false;
}

// A talent plugin that writes down the switches of its five own talents.
class TalentProbe : public CRVPluginHeavy {
public:
    // None of these overrides calls the base method, so switching one of these talents only adds a
    // line to seen and starts none of the talent's own work.
    void addAcceptBonusByGetHurt(bool on) override { note("accept", on); }
    void effectAfterAttackCount(bool on) override { note("count", on); }
    void effectNearDeath(bool on) override { note("near death", on); }
    void effectForAllMates(bool on) override { note("mates", on); }
    void effectAtAttack(bool on) override { note("at attack", on); }
    void note(const char* what, bool on) { seen.push_back(std::string(what) + (on ? " on" : " off")); }
    std::vector<std::string> seen;
};

// A unit that writes down the statuses it is given and stopped.
class StatusBook : public lua_CRVSpriteAI {
public:
    // Records the request and answers true without calling the base, so the unit does not take on
    // the status itself. A null request is written down with a time of 0.
    bool setStatus(int kind, CRVStatusParam* param) override {
        set.push_back({kind, param ? param->time : 0.0f});
        return true;
    }
    bool stopStatus(int kind, const lua_CRVSpriteAI*) override {
        stopped.push_back(kind);
        return true;
    }
    std::vector<std::pair<int, float>> set;
    std::vector<int> stopped;
};

// The armature of the role and book items. Its PlugIn_2_body bone provides plug-in point 2, under
// which the sparkle cases count the particle's node; without it they would have nothing to read.
const char* const kPluggy = R"(
sprite body 20x40 #808080
armature pluggy 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone PlugIn_2_body body y=10
movement Born frames=2
key body start=0 dur=2
)";

// Plugins listing keys, with their values; the units they act on.
const char* const kItems = R"({"g":{
    "role":{"sCustomArm":"pluggy","nType":1},
    "book":{"sCustomArm":"pluggy"},
    "apPair":{"lsxFunctions":["fAddApPercent_Enter","fAddApPercent_Exit"],
              "fAddApPercent_Enter":0.2,"fAddApPercent_Exit":-0.2},
    "apNoValue":{"lsxFunctions":["fAddApPercent_Enter"]},
    "apTwice":{"lsxFunctions":["fAddApPercent_Enter","fAddApPercent_Enter"],"fAddApPercent_Enter":0.2},
    "defPair":{"lsxFunctions":["fSubDEFPercent_Enter","fSubDEFPercent_Exit"],
               "fSubDEFPercent_Enter":0.3,"fSubDEFPercent_Exit":-0.3},
    "orgHp":{"lsxFunctions":["fAddOrgHpPercent_Enter"],"fAddOrgHpPercent_Enter":0.25},
    "poison":{"lsxFunctions":["fPoisoningByPercent"],"fPoisoningByPercent":-0.05},
    "bleed":{"lsxFunctions":["fSubHpByApPervent_UnitTime"],"fSubHpByApPervent_UnitTime":0.5},
    "resist":{"lsxFunctions":["nSetResistenceStatus_Enter","nSetResistenceStatus_Exit"],
              "nSetResistenceStatus_Enter":12,"nSetResistenceStatus_Exit":-12},
    "awaken":{"lsxFunctions":["nAddAwakenPercent","nSubAwakenPercent"],
              "nAddAwakenPercent":20,"nSubAwakenPercent":20},
    "wakeless":{"lsxFunctions":["bEnableWake","fChangeWakeFury_UnitTime"],"bEnableWake":false,
                "fChangeWakeFury_UnitTime":10.0},
    "crit":{"lsxFunctions":["nAddCriticalOdds","nAddCritRateWhenWaking"],"nAddCriticalOdds":7,
            "nAddCritRateWhenWaking":50},
    "idle":{"lsxFunctions":["nAddCritRateWhenWaking","nRockfall","nHaze","fAddOperateTime",
            "nAddHpPerWhenCritical","nAddHpPerWhenMonsterDead"],"nAddCritRateWhenWaking":50,
            "nRockfall":5,"nHaze":5,"fAddOperateTime":1.0,"nAddHpPerWhenCritical":5,
            "nAddHpPerWhenMonsterDead":5},
    "small":{"lsxFunctions":["nIfNPCSize"],"nIfNPCSize":1},
    "large":{"lsxFunctions":["nIfNPCSize","nIfClosePressing"],"nIfNPCSize":2,"nIfClosePressing":1},
    "tinted":{"lsxFunctions":["c3bColor_Enter","c3bColor_Exit"],"c3bColor_Enter":"{255,0,0}",
              "c3bColor_Exit":"{255,255,255}"},
    "sparkle":{"lsxFunctions":["sAddParticle","sRemoveParticle"],"sAddParticle":"map/spark.plist",
               "sRemoveParticle":"map/spark.plist"},
    "stun":{"lsxFunctions":["nAdditionStatus","nAdditionStatus_Exit"],"nAdditionStatus":4,
            "nAdditionStatus_Exit":-4,"nStatusProbability":100,"fStatusTime":3.0},
    "talents":{"lsxFunctions":["bEffectNearDeath","bEffectAtAttack","bAddApPercentAtAttack",
               "bEffectNearDeath_Exit","bEffectAtAttack_Exit"],"bEffectNearDeath":true,
               "bEffectAtAttack":true,"bAddApPercentAtAttack":true},
    "buff":{"sClass":"CRVPluginTool","fLifeTime":2.0,"fUnitTime":0.5,
            "lsxFunctions":["fAddApPercent_Enter","fAddApPercent_Exit","fPoisoningByPercent"],
            "fAddApPercent_Enter":0.2,"fAddApPercent_Exit":-0.2,"fPoisoningByPercent":-0.1},
    "cleaner":{"sClass":"CRVPluginTool","nOverlayForm":1,"lsxFunctions":["lsCleanPlugins_Enter"],
               "lsCleanPlugins_Enter":["buff"]},
    "selfCleaner":{"sClass":"CRVPluginTool","lsxFunctions":["lsCleanPlugins_Enter","fAddApPercent_Enter"],
                   "lsCleanPlugins_Enter":["selfCleaner"],"fAddApPercent_Enter":0.2}
}})";

// The record behind the numbers the cases expect, for example attack 10 to 15 and HP 400. NpcSize
// 2 and ClosePressing 1 are there for the precondition keys: the "large" item asks for exactly
// these values and "small" for size 1.
const char* const kServer = R"({"g":{
    "stats":{"HP":400,"MinAp":10,"MaxAp":15,"Dp":100,"CriticalStrike":5,"NpcSize":2,"ClosePressing":1}
}})";

// Offers two ways to a plugin: plugin() builds one directly, so that a test can call single phases
// by hand, while the pool tests go through the manager's addPlugin and let run() drive the
// plugin's own clock.
class PluginEffectRegistryTest : public SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        writeResource(kPluggy, "pluggy");
        ASSERT_TRUE(writeParticlePlist(dir() + "/map/spark.plist",
                                       "maxParticles=10 life=1 startSize=4 texture=square:4"));
        loadUnits(kItems);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
        CRVSpriteCatch::share()->setTemplateMaxCapacity(-1);
        m_pField = new lua_RVBattleField();
        m_pField->setState(1);
        RVBattleRandom::shared()->setSeed(4242);
    }
    void TearDown() override {
        // The plugin manager goes first, while the units its plugins act on still stand on the
        // map. The endFrame calls let the frame's released objects go, once before and once after
        // the map is emptied, and the pool and the field follow when no unit is left on the map.
        CRVPluginManager::purge();
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        CRVSpriteCatch::purge();
        m_pField->release();
        SkillsBattleTest::TearDown();
    }
    // Makes a fresh unit for each call, so that what one case changes on its unit does not carry
    // over to the next. When the configuration gives no model, it reports the failure and answers
    // null.
    lua_CRVSpriteRole* role() {
        lua_CRVSpriteRole* model = lua_CRVSpriteRole::createRoleFromConfig("role");
        EXPECT_NE(model, nullptr);
        if (!model) return nullptr;
        // The model stays as configured and a copy is used. The copy belongs to the caller, so it
        // is autoreleased, and being a child of the map then keeps it alive past the end of the
        // frame.
        auto* unit = static_cast<lua_CRVSpriteRole*>(model->copy());
        unit->autorelease();
        m_pMap->addChild(unit);
        unit->setValid(true);
        // recover() comes before recoverFromServer(), so the record's values are written over the
        // reset ones and not the other way round.
        unit->recover();
        unit->recoverFromServer("stats");
        unit->setHasBorn(true);
        unit->setOffensive(1);
        unit->setAttackDirection(1);
        unit->setModuleDirection(1);
        unit->setPosition(engine::Point(500, 100));
        unit->onFinishInit();
        return unit;
    }
    // A configured plugin of the item, its behaviours built, acting on the
    // target (and cast by it).
    template <class T = CRVPluginTool> T* plugin(const std::string& item, lua_CRVSpriteAI* target) {
        // This plugin comes neither from the pool nor through the manager's addPlugin, so a phase
        // runs only when the test calls it. It is autoreleased and has no parent here, so the test
        // must finish with it before the frame's objects go.
        auto* p = new T();
        // The qualified call runs the Lua_ArmSprite version itself, not an override in the plugin
        // classes.
        p->Lua_ArmSprite::init();
        p->autorelease();
        p->initConfig(item);
        // Must follow initConfig: the behaviours are built from the keys in the item's
        // lsxFunctions.
        p->onInitModule();
        p->setHost(target);
        p->setTarget(target);
        return p;
    }
    // Frames of dt for the plugin and its brain, while it is in use.
    static void run(CRVPlugin* plugin, float dt, int frames) {
        // The plugin can end and return to the pool during its own update, so a reference is held
        // until the loop has finished reading its state.
        engine::RefPtr<CRVPlugin> keep(plugin);
        // Validity is read once at the top of a frame, so a brain is still updated in the frame in
        // which the plugin's own update ends it. The frame count is only an upper limit.
        for (int i = 0; i < frames && plugin->getValid(); ++i) {
            plugin->update(dt);
            if (plugin->getBrain()) plugin->getBrain()->update(dt);
        }
    }

    lua_RVBattleField* m_pField = nullptr;
};

TEST_F(PluginEffectRegistryTest, TheRegistryHoldsExactlyTheLibrarysKeysPhasesAndTypes) {
    using Entry = std::tuple<std::string, int>;
    // Lists rather than sets, so a key registered twice must also be expected twice. Both are
    // sorted before the comparison, so the order of registration does not matter.
    std::vector<Entry> expected, registered;
    for (const Key& k : kLibrary)
        expected.emplace_back(k.key, k.phase);
    for (const PluginEffectRegistration& r : pluginEffectRegistrations())
        registered.emplace_back(r.key, r.phase);
    // Guards the table above: 124 rows with the two repeated ones. The manager holds one builder
    // for each key, so it counts 124 - 2 = 122 below.
    ASSERT_EQ(expected.size(), 124u);
    std::sort(expected.begin(), expected.end());
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(registered, expected);

    CRVPluginManager* manager = CRVPluginManager::share();
    EXPECT_EQ(manager->getFunctionCount(), 122u);
    for (const Key& k : kLibrary) {
        const BehaviorBuilder* builder = manager->findBuilder(k.key);
        ASSERT_NE(builder, nullptr) << k.key;
        int phase = 0;
        // The leaf is built with a null first argument and is only examined for its class, not
        // run.
        std::unique_ptr<BehaviorTree::BehaviorTreeNode> leaf = builder->create(nullptr, 1, phase);
        EXPECT_EQ(phase, k.phase) << k.key;
        EXPECT_TRUE(leafTakes(leaf.get(), k.type)) << k.key;
    }
}

// The repeated registrations are refused: the manager keeps the first
// builder of each key, whose phase and function are the same.
TEST_F(PluginEffectRegistryTest, ARepeatedKeyKeepsItsFirstRegistration) {
    std::map<std::string, int> seen;
    for (const PluginEffectRegistration& r : pluginEffectRegistrations())
        ++seen[r.key];
    std::vector<std::string> twice;
    for (const auto& [key, count] : seen)
        if (count > 1) twice.push_back(key);
    // The map walks its keys in ascending order, and a string sorts before a longer one that
    // begins with it, so the plain key comes before its exit key.
    EXPECT_EQ(twice, (std::vector<std::string>{"bEnchantFire", "bEnchantFire_Exit"}));
    CRVPluginManager* manager = CRVPluginManager::share();
    for (const PluginEffectRegistration& r : pluginEffectRegistrations()) {
        if (seen[r.key] < 2) continue;
        // Each of the four doubled rows offers a newly made builder, which must be refused; the
        // phase is then read from the builder that stayed.
        EXPECT_FALSE(manager->registerBuilder(r.make(r.key, r.phase))) << r.key;
        EXPECT_EQ(manager->findBuilder(r.key)->phase(), r.phase);
    }
    EXPECT_EQ(manager->getFunctionCount(), 122u);
}

// What the listed keys do to a role whose server record holds HP 400,
// attack 10 .. 15, defence 100 and critical odds 5 (its HP is 100 before
// the case runs): the phase run, then the value read.
TEST_F(PluginEffectRegistryTest, TheListedKeysChangeTheTargetInTheirPhases) {
    using Read = std::function<double(lua_CRVSpriteRole*)>;
    // Packs both attack bounds into one number: 10 and 15 read as 1015. With 20 % added they are
    // 12 and 18, so 1218; with 40 % they are 14 and 21, so 1421.
    const Read minMax = [](lua_CRVSpriteRole* u) { return u->getMinAp() * 100 + u->getMaxAp(); };
    const Read hp = [](lua_CRVSpriteRole* u) { return u->getHP(); };
    enum Phase { Enter, Exit, UnitTime };
    // Exit keys take back what their enter key gave. Defence 100 falls by 30 % to 70 and must
    // return to 100; 30 % of the reduced 70 would bring back only 21, so both shares are reckoned
    // from the unreduced value. A key without a value, as in apNoValue, leaves the attack as it
    // was.
    struct Case {
        const char* item;
        // These phases are run in this order and the others not at all: poison takes HP from 100
        // to 95 on a unit-time run, but leaves it at 100 through enter and exit.
        std::vector<Phase> runs;
        Read read;
        // Some reads pack two values, as orgHp does: 25 % of 400 raises the record's HP to 500 and
        // the same 100 is added to the unit's HP of 100, so 500 * 1000 + 200 = 500200. In the same
        // way 5100 means critical odds 5 and HP 100, both unchanged.
        double expected;
        // Replaces the value configured in the item: awaken gives 20 from its item but 5 with an
        // amount of 5. The test is for >= 0, so an amount of 0 would be set too.
        double amount = -1; // set as the plugin's amount when not negative
    } cases[] = {
        {"apPair", {Enter}, minMax, 1218},
        {"apPair", {Enter, Exit}, minMax, 1015},
        {"apPair", {Enter}, minMax, 1421, 0.4},
        {"apNoValue", {Enter}, minMax, 1015},
        {"apTwice", {Enter}, minMax, 1421},
        {"defPair", {Enter}, [](lua_CRVSpriteRole* u) { return u->getDp(); }, 70},
        {"defPair", {Enter, Exit}, [](lua_CRVSpriteRole* u) { return u->getDp(); }, 100},
        {"orgHp",
         {Enter},
         [](lua_CRVSpriteRole* u) { return u->getInitialRecord()->getHP() * 1000 + u->getHP(); },
         500200},
        {"poison", {UnitTime}, hp, 95},
        {"poison", {Enter, Exit}, hp, 100},
        {"bleed", {UnitTime, UnitTime}, hp, 88},
        {"resist", {Enter}, [](lua_CRVSpriteRole* u) { return u->isResistenceStatus(12); }, 1},
        {"resist", {Enter, Exit}, [](lua_CRVSpriteRole* u) { return u->isResistenceStatus(12); }, 0},
        {"awaken", {Enter}, [](lua_CRVSpriteRole* u) { return u->getAwakenPercent(); }, 20},
        {"awaken", {Enter}, [](lua_CRVSpriteRole* u) { return u->getAwakenPercent(); }, 5, 5},
        {"awaken", {Enter, Exit}, [](lua_CRVSpriteRole* u) { return u->getAwakenPercent(); }, 0},
        {"wakeless", {Enter}, [](lua_CRVSpriteRole* u) { return u->getWakeEnabled(); }, 0},
        {"wakeless", {UnitTime, UnitTime}, [](lua_CRVSpriteRole* u) { return u->getFury(); }, 20},
        {"crit", {Enter}, [](lua_CRVSpriteRole* u) { return u->getCriticalStrike(); }, 12},
        {"idle",
         {Enter},
         [](lua_CRVSpriteRole* u) { return u->getCriticalStrike() * 1000 + u->getHP(); },
         5100},
        {"tinted", {Enter}, [](lua_CRVSpriteRole* u) { return u->getColor().g; }, 0},
        {"tinted", {Enter, Exit}, [](lua_CRVSpriteRole* u) { return u->getColor().g; }, 255},
        {"sparkle", {Enter}, [](lua_CRVSpriteRole* u) { return u->getPlugIn(2)->getChildrenCount(); }, 1},
        {"sparkle",
         {Enter, Exit},
         [](lua_CRVSpriteRole* u) { return u->getPlugIn(2)->getChildrenCount(); },
         0},
    };
    for (const Case& k : cases) {
        lua_CRVSpriteRole* unit = role();
        ASSERT_NE(unit, nullptr);
        unit->setHP(100);
        CRVPluginTool* p = plugin(k.item, unit);
        if (k.amount >= 0) p->setAmount(k.amount);
        for (Phase phase : k.runs) {
            if (phase == Enter) p->onPluginEnter();
            if (phase == Exit) p->onPluginExit();
            if (phase == UnitTime) p->onUnitTime();
        }
        EXPECT_NEAR(k.read(unit), k.expected, 1e-4) << k.item << " amount " << k.amount;
    }
}

TEST_F(PluginEffectRegistryTest, PreconditionKeysBreakWhenTheTargetDiffers) {
    lua_CRVSpriteRole* unit = role(); // NPC size 2, close fighter
    // The small item wants size 1 against the unit's 2, so it breaks; the large one matches in
    // both size and close fighting, so it does not.
    EXPECT_TRUE(CRVPlugin::isPluginPreconditionBreak(plugin("small", unit)));
    EXPECT_FALSE(CRVPlugin::isPluginPreconditionBreak(plugin("large", unit)));
    // Without a target nothing differs.
    EXPECT_FALSE(CRVPlugin::isPluginPreconditionBreak(plugin("small", nullptr)));
}

TEST_F(PluginEffectRegistryTest, StatusKeysGiveTheStatusOnEnterAndStopItOnExit) {
    auto* book = placeAs<StatusBook>("book", 600, 100, -1);
    CRVPluginTool* p = plugin("stun", book);
    p->onPluginEnter();
    ASSERT_EQ(book->set.size(), 1u);
    EXPECT_EQ(book->set[0], (std::pair<int, float>{4, 3.0f}));
    p->onPluginExit();
    // The item's exit value is -4, while the kind that reaches stopStatus is 4: the minus sign
    // asks for a stop and is not part of the kind.
    EXPECT_EQ(book->stopped, std::vector<int>{4});
}

// The talent keys reach the talent plugin's switches, on with the plain
// key and off with the exit key; a talent whose handlers are not built
// does nothing, and a plugin that is no talent plugin runs none of them.
TEST_F(PluginEffectRegistryTest, TalentKeysSwitchTheTalentPluginsTalents) {
    lua_CRVSpriteRole* unit = role();
    TalentProbe* talent = plugin<TalentProbe>("talents", unit);
    talent->onPluginEnter();
    talent->onPluginExit();
    // Within a phase the talents follow the order of lsxFunctions. The exit keys have no value in
    // the item and still switch their talents off. bAddApPercentAtAttack is listed too, but the
    // probe has no override that would note it.
    EXPECT_EQ(talent->seen,
              (std::vector<std::string>{"near death on", "at attack on", "near death off", "at attack off"}));
    // The same item on a plain CRVPluginTool: its talent leaves find no CRVPluginHeavy to act on,
    // so the unit's attack stays at the record's 15.
    CRVPluginTool* tool = plugin("talents", unit);
    tool->onPluginEnter();
    tool->onPluginExit();
    EXPECT_EQ(unit->getMaxAp(), 15);
}

// A buff from the pool: its attack bonus holds while it lives, its poison
// ticks every half second, and its exit takes the bonus back before it
// returns to the pool.
TEST_F(PluginEffectRegistryTest, ABuffFromThePoolHoldsForItsLifeAndTakesItselfBack) {
    lua_CRVSpriteRole* unit = role();
    unit->setHP(100);
    CRVPlugin* buff = CRVPluginManager::share()->addPlugin("buff", unit, nullptr, unit, 1);
    ASSERT_NE(buff, nullptr);
    engine::RefPtr<CRVPlugin> keep(buff);
    // Two frames make 0.25 s: the enter key has given its bonus, but the first poison tick at 0.5
    // s is still to come.
    run(buff, 0.125f, 2);
    EXPECT_EQ(unit->getMinAp() * 100 + unit->getMaxAp(), 1218);
    // Up to 40 more frames allow 5 s, well over the 2 s life, so the buff's own end stops the
    // loop. HP is whole, so the ticks take 10, 9, 8 and 7 points: 10 % of 81 counts as 8 and 10 %
    // of 73 as 7.
    run(buff, 0.125f, 40);
    EXPECT_FALSE(buff->getValid());
    EXPECT_EQ(unit->getMinAp() * 100 + unit->getMaxAp(), 1015);
    // Four ticks at 0.5 s .. 2 s, each 10 % of the HP left: 100, 90, 81, 73.
    EXPECT_EQ(unit->getHP(), 66);
    EXPECT_TRUE(CRVPluginManager::share()->getPluginsInTarget(unit).empty());
}

TEST_F(PluginEffectRegistryTest, CleaningPluginsRemovesTheNamedOnesRunningTheirExit) {
    lua_CRVSpriteRole* unit = role();
    CRVPlugin* buff = CRVPluginManager::share()->addPlugin("buff", unit, nullptr, unit, 1);
    ASSERT_NE(buff, nullptr);
    run(buff, 0.125f, 2);
    // The bonus must be in force first; otherwise the 15 expected after the cleaning would prove
    // nothing.
    ASSERT_EQ(unit->getMaxAp(), 18);
    CRVPlugin* cleaner = CRVPluginManager::share()->addPlugin("cleaner", unit, nullptr, unit, 1);
    ASSERT_NE(cleaner, nullptr);
    // The cleaner's enter key names "buff", and removing that plugin runs its exit key, -0.2,
    // which brings 18 back to 15. The buff is not touched after this point, so no reference to it
    // is held.
    run(cleaner, 0.125f, 2);
    EXPECT_EQ(unit->getMaxAp(), 15);
    const std::vector<CRVPlugin*> left = CRVPluginManager::share()->getPluginsInTarget(unit);
    EXPECT_EQ(left, std::vector<CRVPlugin*>{cleaner});
}

// A plugin that cleans its own name goes at once: the rest of its enter
// run finds no target.
TEST_F(PluginEffectRegistryTest, APluginCleaningItsOwnNameLeavesInItsOwnEnter) {
    lua_CRVSpriteRole* unit = role();
    CRVPlugin* self = CRVPluginManager::share()->addPlugin("selfCleaner", unit, nullptr, unit, 1);
    ASSERT_NE(self, nullptr);
    engine::RefPtr<CRVPlugin> keep(self);
    run(self, 0.125f, 4);
    EXPECT_FALSE(self->getValid());
    // Cleaning stands before fAddApPercent_Enter in the item, so the plugin has lost its target
    // when the bonus key's turn comes and 15 does not become 18. The order of the two keys in
    // lsxFunctions therefore matters to this check.
    EXPECT_EQ(unit->getMaxAp(), 15);
    EXPECT_TRUE(CRVPluginManager::share()->getPluginsInTarget(unit).empty());
}

} // namespace

} // namespace engine::test
