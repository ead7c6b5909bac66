// The effects configured plugins run on their target: record numbers taken
// on the base record, statuses by the battle generator, HP and fury of
// roles, particles on plug-in bones, igniting of the allies around, the
// plugin's own bones and its flight to an army.
#include "ParticleFixture.h"
#include "SkillsBattleFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/particles/ParticleSystem.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVPluginEffects.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Effects = CRVPluginEffects;
using Ctx = CRVPluginEffectContext;
using engine::Point;

// A unit with a plug-in bone 2 on its body, a particle bone that starts
// stopped, a bone "Glow" and the 40 x 80 box of the units' armature.
const char* const kPluggy = R"(
sprite body 20x40 #808080
armature pluggy 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone PlugIn_2_body body y=10
bone Glow body
bone Particle_spark_S_7_body body x=2 y=3
movement Born frames=2
key body start=0 dur=2
)";

// The item names pick the conditions of the cases: "sparkPlug" lists a particle id and names
// plug-in position 2, the index of the armature's PlugIn_2 bone, while "bare" sets nothing at all,
// so a plugin of that item lists no particles.
const char* const kItems = R"({"g":{
    "role":{"sCustomArm":"pluggy","nType":1,"sEye":"eye_all"},
    "eye_all":{"nType":6,"nTypeMask":3,"nLayerMask":1},
    "plain":{"sCustomArm":"pluggy"},
    "sparkPlug":{"lsParticleId":["7"],"nPluginPositionIndex":2},
    "bare":{}
}})";

// The numbers are picked so that a percentage shows its rounding and its base: 12.5% of the
// defence 100 is 12.5, half way between two whole numbers, and 25% of HP 400 is a round 100.
const char* const kServer = R"({"g":{
    "stats":{"HP":400,"MinAp":10,"MaxAp":15,"Dp":100,"CriticalStrike":5,"AttackInterval":1.5,
             "GethitAwakening":3.0,"AttackAwakening":2.0,"NpcSize":2,"ClosePressing":1}
}})";

// A unit that writes down the statuses it is given and stopped.
class StatusBook : public lua_CRVSpriteAI {
public:
    // The param may be null, in which case the entry holds time 0 and no source. The base class is
    // not called, so a status given here is only written down and true is reported back.
    bool setStatus(int kind, CRVStatusParam* param) override {
        set.push_back({kind, param ? param->time : 0, param ? param->src : nullptr});
        return true;
    }
    bool stopStatus(int kind, const lua_CRVSpriteAI* src) override {
        stopped.push_back({kind, 0, src});
        return true;
    }
    // One entry serves both lists. A stop carries no time, so its time stays 0.
    struct Entry {
        int kind;
        float time;
        const lua_CRVSpriteAI* src;
    };
    std::vector<Entry> set, stopped;
};

// The fixture puts real roles and units on the base fixture's map and gives the effects what they
// reach through globals: the sprite configs, the field, the battle generator, the camera and the
// director's view.
class PluginEffectsTest : public engine::test::SkillsBattleTest {
protected:
    // The base set-up runs first because the resource directory and the map come from it. The
    // armature has to be written before the units that name it are loaded.
    void SetUp() override {
        SkillsBattleTest::SetUp();
        writeResource(kPluggy, "pluggy");
        ASSERT_TRUE(engine::test::writeParticlePlist(dir() + "/map/spark.plist",
                                                     "maxParticles=10 life=1 startSize=4 texture=square:4"));
        loadUnits(kItems);
        // The 1 is not a count of items: the later load of three items under one group also
        // returns 1. The first number, 5, keeps these server records apart from the item configs,
        // which record() looks up under 0.
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
        m_pField = new lua_RVBattleField();
        m_pField->setState(1);
        RVBattleRandom::shared()->setSeed(777);
        m_view.setFrameSize(1366, 768);
        m_view.setDesignResolutionSize(1366, 768, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
    }
    // The map's children go first, while the field and the director's view still exist. The stored
    // values are static and outlive the fixture, so without the reset one test's settings would
    // reach the next. The view is a member of the fixture, so the director must drop its pointer
    // before the fixture is destroyed.
    void TearDown() override {
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        CRVCamera::purge();
        endFrame();
        m_pField->release();
        Effects::resetStoredValues();
        engine::Director::sharedDirector()->setOpenGLView(nullptr);
        SkillsBattleTest::TearDown();
    }
    // Roles made here differ only in side and x; y is 100 for all of them, so whether two roles
    // overlap depends on x alone. The side sets the offensive flag and both directions together. A
    // missing config fails the test and gives null.
    lua_CRVSpriteRole* role(int side = 1, float x = 500) {
        lua_CRVSpriteRole* model = lua_CRVSpriteRole::createRoleFromConfig("role");
        EXPECT_NE(model, nullptr);
        if (!model) return nullptr;
        auto* unit = static_cast<lua_CRVSpriteRole*>(model->copy());
        // The copy belongs to the caller, so it is handed to the autorelease pool, and the map
        // keeps it alive from addChild on.
        unit->autorelease();
        m_pMap->addChild(unit);
        unit->setValid(true);
        unit->recover();
        unit->recoverFromServer("stats");
        unit->setHasBorn(true);
        unit->setOffensive(side);
        unit->setAttackDirection(side);
        unit->setModuleDirection(side);
        unit->setPosition(Point(x, 100));
        unit->onFinishInit();
        return unit;
    }
    // The record of a plugin of that item.
    CRVDataPlug* record(const std::string& name) {
        // The fixture owns the record and the caller only borrows it. Records stay alive until the
        // fixture is destroyed, which is after TearDown has removed the units, so a context may
        // hold the pointer for a whole test.
        auto* plug = new CRVDataPlug();
        m_records.emplace_back(plug);
        plug->onInitSpriteConfig(CRVSpriteConfigManager::share()->getSpriteConfig(0)->find(name));
        return plug;
    }
    // A step of zero comes first, so runActions(0) still ticks the actions once without moving
    // time. The rest goes in steps of 0.05 s, and the margin of 1e-4 keeps rounding of the summed
    // float from adding a step: 0.25 s gives 5 steps and 1.1 s gives 22.
    static void runActions(float seconds) {
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        actions->update(0);
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            actions->update(0.05f);
    }
    // Only direct children are searched and the first match wins. A null parent gives null, so a
    // missing plug-in bone shows up as a missing child in the check and not as a crash.
    static engine::Node* taggedChild(engine::Node* parent, const std::string& tag) {
        if (!parent) return nullptr;
        for (engine::Node* child : parent->getChildren())
            if (child->getStringTag() == tag) return child;
        return nullptr;
    }

    engine::GLView m_view;
    lua_RVBattleField* m_pField = nullptr;
    std::vector<std::unique_ptr<CRVDataPlug>> m_records;
};

// Each case runs on a new role whose server record holds HP 400, attack
// 10 .. 15, defence 100, critical odds 5, attack interval 1.5, fury per hit
// taken 3 and given 2; its HP is 100 before the case runs.
TEST_F(PluginEffectsTest, RecordEffectsChangeTheTargetByThePartsNumbers) {
    using Read = std::function<double(lua_CRVSpriteRole*)>;
    const Read minAp = [](lua_CRVSpriteRole* u) { return u->getMinAp(); };
    const Read maxAp = [](lua_CRVSpriteRole* u) { return u->getMaxAp(); };
    const Read dp = [](lua_CRVSpriteRole* u) { return u->getDp(); };
    const Read hp = [](lua_CRVSpriteRole* u) { return u->getHP(); };
    // The base record is read apart from the current HP because the org HP effect has to change
    // both: 25% of 400 adds 100, taking the current HP from 100 to 200 and the base from 400 to
    // 500.
    const Read baseHp = [](lua_CRVSpriteRole* u) { return u->getInitialRecord()->getHP(); };
    // Each row runs one effect, or a short sequence, and reads one number back; flags are read as
    // 0 or 1. Rounding half away from zero gives 100 + 13 = 113 and 100 - 13 = 87 for the defence
    // rows. HP by attack takes 12.5 x 0.5 = 6.25, cut to 6, so 100 becomes 94.
    struct Case {
        const char* what;
        std::function<void(const Ctx&)> run;
        Read read;
        double expected;
    } cases[] = {
        {"ap +20% min", [](const Ctx& c) { Effects::addApPercent(c, 0.2f); }, minAp, 12},
        {"ap +20% max", [](const Ctx& c) { Effects::addApPercent(c, 0.2f); }, maxAp, 18},
        {"ap +20% then -20% (enter, exit)",
         [](const Ctx& c) {
             // Leaving must undo entering exactly. Both steps take 20% of the base 15, which is 3,
             // so 15 goes to 18 and back to 15; 20% of the raised 18 would be 3.6 and would not
             // return to 15.
             Effects::addApPercent(c, 0.2f);
             Effects::addApPercent(c, -0.2f);
         },
         maxAp, 15},
        {"ap +20% twice is taken on the base",
         [](const Ctx& c) {
             // Two additions of 3 on the base 15 give 21, where compounding would give 18 x 1.2 =
             // 21.6.
             Effects::addApPercent(c, 0.2f);
             Effects::addApPercent(c, 0.2f);
         },
         maxAp, 21},
        {"ap -20% min", [](const Ctx& c) { Effects::subApPercent(c, 0.2f); }, minAp, 8},
        {"ap -20% max", [](const Ctx& c) { Effects::subApPercent(c, 0.2f); }, maxAp, 12},
        {"defence +12.5% rounds half away", [](const Ctx& c) { Effects::addDefPercent(c, 0.125f); }, dp, 113},
        {"defence -12.5% rounds half away", [](const Ctx& c) { Effects::subDefPercent(c, 0.125f); }, dp, 87},
        {"defence +12.5% given negative", [](const Ctx& c) { Effects::addDefPercent(c, -0.125f); }, dp, 87},
        {"org HP +25%: current", [](const Ctx& c) { Effects::addOrgHpPercent(c, 0.25f); }, hp, 200},
        {"org HP +25%: base", [](const Ctx& c) { Effects::addOrgHpPercent(c, 0.25f); }, baseHp, 500},
        {"poison -5% of 99",
         [](const Ctx& c) {
             // The share is taken on the current HP, not on the base: 5% of 99 is 4.95 and leaves
             // 94, while 5% of 400 would cost 20. HP 99 is used because 100 would lose an even 5
             // and show nothing about the fraction.
             c.target->setHP(99);
             Effects::poisoningByPercent(c, -0.05f);
         },
         hp, 94},
        {"HP by attack: (15 + 10) / 2 x 0.5 truncated",
         [](const Ctx& c) { Effects::subHpByApPercent(c, 0.5f); }, hp, 94},
        {"critical odds +7", [](const Ctx& c) { Effects::addCriticalOdds(c, 7); },
         [](lua_CRVSpriteRole* u) { return u->getCriticalStrike(); }, 12},
        {"attack interval +0.5", [](const Ctx& c) { Effects::addAttackInterval(c, 0.5f); },
         [](lua_CRVSpriteRole* u) { return u->getAttackInterval(); }, 2.0},
        {"fire resistance set", [](const Ctx& c) { Effects::setFireResistence(c, 9); },
         [](lua_CRVSpriteRole* u) { return u->getFireResistence(); }, 9},
        {"ice resistance set", [](const Ctx& c) { Effects::setIceResistence(c, -1); },
         [](lua_CRVSpriteRole* u) { return u->getIceResistence(); }, -1},
        {"thunder resistance set", [](const Ctx& c) { Effects::setThunderResistence(c, 4); },
         [](lua_CRVSpriteRole* u) { return u->getThunderResistence(); }, 4},
        {"resistance bits OR",
         [](const Ctx& c) {
             // The second call must keep the first bit: 8 and 32 give 40, while overwriting would
             // leave 32.
             Effects::addResistenceBits(c, 1u << 3);
             Effects::addResistenceBits(c, 1u << 5);
         },
         [](lua_CRVSpriteRole* u) { return u->getResistanceBits(); }, (1 << 3) | (1 << 5)},
        {"status resistance 12 on", [](const Ctx& c) { Effects::setResistenceStatus(c, 12); },
         [](lua_CRVSpriteRole* u) { return u->isResistenceStatus(12); }, 1},
        {"status resistance 12 on, then off",
         [](const Ctx& c) {
             // The sign carries the switch and the magnitude names the status, so -12 turns off
             // what 12 turned on.
             Effects::setResistenceStatus(c, 12);
             Effects::setResistenceStatus(c, -12);
         },
         [](lua_CRVSpriteRole* u) { return u->isResistenceStatus(12); }, 0},
        {"repel and jacked resisted", [](const Ctx& c) { Effects::resistenceRepelAndJacked(c, true); },
         [](lua_CRVSpriteRole* u) { return u->isResistenceStatus(13) && u->isResistenceStatus(20); }, 1},
        {"drive-wake bits OR",
         [](const Ctx& c) {
             // 6 and 1 have no bit in common, so both calls together leave 7; a plain set would
             // leave 1.
             Effects::addDriveWakeBits(c, 6);
             Effects::addDriveWakeBits(c, 1);
         },
         [](lua_CRVSpriteRole* u) { return u->getWakeDriveBits(); }, 7},
        {"action speed +0.5", [](const Ctx& c) { Effects::addActionSpeed(c, 0.5f); },
         [](lua_CRVSpriteRole* u) { return u->getActionRateFactor(); }, 1.5},
        {"move speed -0.25", [](const Ctx& c) { Effects::addMoveSpeed(c, -0.25f); },
         [](lua_CRVSpriteRole* u) { return u->getMoveSpeedFactor(); }, 0.75},
        {"awaken +20 -5",
         [](const Ctx& c) {
             Effects::addAwakenPercent(c, 20);
             Effects::subAwakenPercent(c, 5);
         },
         [](lua_CRVSpriteRole* u) { return u->getAwakenPercent(); }, 15},
        {"accept bonus set twice",
         [](const Ctx& c) {
             // This bonus is replaced by each call, so the last value, 0.25, remains. The treat
             // bonus in the next row adds up instead, and its two calls of 0.25 give 0.5.
             Effects::setAcceptBonus(c, 0.5f);
             Effects::setAcceptBonus(c, 0.25f);
         },
         [](lua_CRVSpriteRole* u) { return u->getAcceptBonus(); }, 0.25},
        {"treat bonus added twice",
         [](const Ctx& c) {
             Effects::addTreatBonus(c, 0.25f);
             Effects::addTreatBonus(c, 0.25f);
         },
         [](lua_CRVSpriteRole* u) { return u->getTreatBonus(); }, 0.5},
        {"block odds set", [](const Ctx& c) { Effects::setBlockOdds(c, 30); },
         [](lua_CRVSpriteRole* u) { return u->getBlockOdds(); }, 30},
        {"block rates set", [](const Ctx& c) { Effects::setBlockRates(c, 0.5f); },
         [](lua_CRVSpriteRole* u) { return u->getBlockRates(); }, 0.5},
        {"ignore defence set", [](const Ctx& c) { Effects::setIgnoreDefence(c, 50); },
         [](lua_CRVSpriteRole* u) { return u->getIgnoreDefence(); }, 50},
        {"wake switched off", [](const Ctx& c) { Effects::enableWake(c, false); },
         [](lua_CRVSpriteRole* u) { return u->getWakeEnabled(); }, 0},
        {"fury +30", [](const Ctx& c) { Effects::changeWakeFury(c, 30); },
         [](lua_CRVSpriteRole* u) { return u->getFury(); }, 30},
        {"fury from hits off", [](const Ctx& c) { Effects::setCanGetWakeFury(c, false); },
         [](lua_CRVSpriteRole* u) { return u->getGethitAwakening() + u->getAttackAwakening(); }, 0},
        {"fury from hits off, then back from the base",
         [](const Ctx& c) {
             // The reader packs both numbers into one: 3 x 10 + 2 = 32. Had the two been restored
             // the wrong way round, it would read 23.
             Effects::setCanGetWakeFury(c, false);
             Effects::setCanGetWakeFury(c, true);
         },
         [](lua_CRVSpriteRole* u) { return u->getGethitAwakening() * 10 + u->getAttackAwakening(); }, 32},
        {"a key without effect", [](const Ctx& c) { Effects::noEffect(c, 50); },
         [](lua_CRVSpriteRole* u) { return u->getCriticalStrike(); }, 5},
    };
    // A new role for each row keeps the lasting changes of one effect out of the next. Target and
    // host are the same unit, so the expected numbers hold whichever of the two an effect reads.
    // The plugin and the record are left unset, so no row may depend on them.
    for (const Case& k : cases) {
        lua_CRVSpriteRole* unit = role();
        ASSERT_NE(unit, nullptr);
        unit->setHP(100);
        Ctx c;
        c.target = unit;
        c.host = unit;
        k.run(c);
        EXPECT_NEAR(k.read(unit), k.expected, 1e-5) << k.what;
    }
}

TEST_F(PluginEffectsTest, WithoutATargetNothingHappensAndOnlyTheIgnitingSaysSo) {
    std::vector<std::string> messages;
    // The hook collects the messages in a local vector that it holds by reference, so it has to be
    // taken off before the test returns. That is why no ASSERT stands between here and the call
    // that clears it.
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&messages](const char* message, const char*, const char* function, int) {
            messages.push_back(std::string(function) + ": " + message);
            return true;
        });
    lua_CRVSpriteRole* bystander = role();
    bystander->setHP(100);
    Ctx c;
    // The context has a host and a record that lists particles, so the missing target is the one
    // thing left to stop the effects. The host also shows that none of them falls back on it.
    c.host = bystander;
    c.record = record("sparkPlug");
    const uint32_t seed = RVBattleRandom::shared()->getSeed();
    // Both signs run, so the enter and the exit side of each effect are covered: statuses are
    // given and stopped, switches go on and off.
    for (float v : {0.5f, -0.5f}) {
        Effects::addApPercent(c, v);
        Effects::addDefPercent(c, v);
        Effects::addOrgHpPercent(c, v);
        Effects::poisoningByPercent(c, v);
        Effects::subHpByApPercent(c, v);
        Effects::changeWakeFury(c, v);
        Effects::additionStatus(c, v > 0 ? 4 : -4);
        Effects::setResistenceStatus(c, v > 0 ? 12 : -12);
        Effects::setTargetParticle(c, v > 0);
        Effects::setPause(c, v > 0);
        Effects::addParticle(c, "map/spark.plist");
        Effects::addSurroundParticle(c, "map/spark.plist");
        // Without a target the preconditions count as kept, even for 7, which is neither the size
        // nor the close-fighter value in the server record.
        EXPECT_FALSE(Effects::npcSizeDiffers(c, 7));
        EXPECT_FALSE(Effects::closePressingDiffers(c, 7));
    }
    Effects::addIgnitingPointAround(c, 5);
    engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
    // Giving a status normally draws once from the generator, so an unchanged seed shows that the
    // target is checked before the draw.
    EXPECT_EQ(RVBattleRandom::shared()->getSeed(), seed);
    EXPECT_EQ(bystander->getHP(), 100);
    EXPECT_EQ(bystander->getMaxAp(), 15);
    // The igniting is called once, outside the loop, so one message is expected. This has to be an
    // ASSERT because the next line reads the first element.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "addIgnitingPointAround: no target in func addIgnitingPointAround");
}

TEST_F(PluginEffectsTest, PreconditionsBreakWhenTheTargetDiffers) {
    lua_CRVSpriteRole* unit = role(); // NPC size 2, close fighter
    Ctx c;
    c.target = unit;
    // The checks answer whether the target breaks the condition, not whether it meets it: size 2
    // against 2 gives false and against 1 gives true.
    struct Case {
        bool (*check)(const Ctx&, int);
        int value;
        bool breaks;
    } cases[] = {{&Effects::npcSizeDiffers, 2, false},
                 {&Effects::npcSizeDiffers, 1, true},
                 {&Effects::closePressingDiffers, 1, false},
                 {&Effects::closePressingDiffers, 2, true}};
    for (const Case& k : cases)
        EXPECT_EQ(k.check(c, k.value), k.breaks) << k.value;
}

// Status kinds by the chance and time the plugin's item gives at level 0;
// a negative kind stops the status without a draw.
TEST_F(PluginEffectsTest, StatusesDrawOnceByTheItemsChanceAndStopWithoutADraw) {
    // "usual" sets neither chance nor time and so shows the defaults: the status is given, with
    // time -1. The load goes under 0, where record() looks the items up.
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(R"({"g":{
        "sure":{"nStatusProbability":100,"fStatusTime":2.5},
        "never":{"nStatusProbability":0},
        "usual":{}
    }})",
                                                    0, 2),
              1);
    // A chance of 0 still costs a draw, so the chance does not alter how far the generator moves
    // on. Kind -3 stops kind 3, and kind 0 neither draws, sets nor stops.
    struct Case {
        const char* item;
        int kind;
        int draws;
        int setKind; // 0: none set
        float time;
        int stopKind; // 0: none stopped
    } cases[] = {
        {"sure", 4, 1, 4, 2.5f, 0}, {"usual", 6, 1, 6, -1.0f, 0}, {"never", 4, 1, 0, 0, 0},
        {"sure", -3, 0, 0, 0, 3},   {"sure", 0, 0, 0, 0, 0},
    };
    lua_CRVSpriteAI* host = place("plain", 200, 100, 1);
    for (const Case& k : cases) {
        // A new target for each row starts with empty lists, so the sizes checked below count this
        // row's calls alone.
        auto* target = placeAs<StatusBook>("plain", 600, 100, -1);
        Ctx c;
        c.target = target;
        c.host = host;
        c.record = record(k.item);
        // The seed is set after the units are placed, right before the effect, so that nothing but
        // the effect can move the generator.
        RVBattleRandom::shared()->setSeed(99);
        Effects::additionStatus(c, k.kind);
        // The draws are counted by comparison: a second generator starts from the same seed and is
        // stepped the expected number of times. Equal seeds then mean equally many draws.
        RVBattleRandom expected;
        expected.setSeed(99);
        for (int i = 0; i < k.draws; ++i)
            expected.BF_rand();
        EXPECT_EQ(RVBattleRandom::shared()->getSeed(), expected.getSeed()) << k.item << " " << k.kind;
        ASSERT_EQ(target->set.size(), k.setKind ? 1u : 0u) << k.item << " " << k.kind;
        if (k.setKind) {
            EXPECT_EQ(target->set[0].kind, k.setKind);
            EXPECT_FLOAT_EQ(target->set[0].time, k.time);
            // The status has to name the host as its source. Stopping passes the same host, which
            // lets a unit tell whose status is to end.
            EXPECT_EQ(target->set[0].src, host);
        }
        ASSERT_EQ(target->stopped.size(), k.stopKind ? 1u : 0u);
        if (k.stopKind) {
            EXPECT_EQ(target->stopped[0].kind, k.stopKind);
            EXPECT_EQ(target->stopped[0].src, host);
        }
    }
}

TEST_F(PluginEffectsTest, AParticleGoesOnThePlugInBoneMirroredAndTheExitTakesItAway) {
    lua_CRVSpriteRole* unit = role();
    Ctx c;
    c.target = unit;
    c.record = record("sparkPlug");
    Effects::addParticle(c, "map/spark.plist");
    // The record's position index selects the bone, and the file's path is the tag of the node.
    // Removal is given the same context and path, so both must match between enter and exit.
    auto* particles =
        dynamic_cast<engine::ParticleSystem*>(taggedChild(unit->getPlugIn(2), "map/spark.plist"));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getPositionType(), engine::ParticlePositionType::Relative);
    EXPECT_TRUE(particles->isBlendAdditive());
    EXPECT_FLOAT_EQ(particles->getScaleX(), -1.0f);
    Effects::removeParticle(c, "map/spark.plist");
    EXPECT_EQ(taggedChild(unit->getPlugIn(2), "map/spark.plist"), nullptr);
    // A file that does not load adds nothing.
    Effects::addParticle(c, "map/none.plist");
    // A count of zero covers both halves: the removed particle is gone and the failed load left no
    // empty node behind.
    EXPECT_EQ(unit->getPlugIn(2)->getChildrenCount(), 0u);
}

TEST_F(PluginEffectsTest, SurroundParticlesTakeTurnsOneSecondEach) {
    lua_CRVSpriteRole* unit = role();
    Ctx c;
    c.target = unit;
    c.record = record("sparkPlug");
    Effects::addSurroundParticle(c, "map/spark.plist");
    engine::Node* front = taggedChild(unit->getPlugIn(2), "map/spark.plist");
    // The second emitter sits on another bone than the first. They must be separate nodes, since
    // every step below expects one to be shown while the other is hidden.
    engine::Node* back = taggedChild(unit->getPlugIn(Effects::kSurroundPlugIn), "map/spark.plist");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(front->getPosition(), Point());
    // The test's map is in no running scene: its nodes' actions start paused.
    front->resumeSchedulerAndActions();
    back->resumeSchedulerAndActions();
    // The times add up to 0, 1.1, 2.1 and 3.1 s, so each later look falls 0.1 s after a change of
    // turn and does not depend on which frame makes the change.
    struct Step {
        float seconds; // run for
        bool front, back;
    } steps[] = {{0.0f, true, false}, {1.1f, false, true}, {1.0f, true, false}, {1.0f, false, true}};
    for (const Step& s : steps) {
        runActions(s.seconds);
        EXPECT_EQ(front->isVisible(), s.front) << s.seconds;
        EXPECT_EQ(back->isVisible(), s.back) << s.seconds;
    }
    Effects::removeSurroundParticle(c, "map/spark.plist");
    EXPECT_EQ(unit->getPlugIn(2)->getChildrenCount(), 0u);
    EXPECT_EQ(unit->getPlugIn(Effects::kSurroundPlugIn)->getChildrenCount(), 0u);
}

TEST_F(PluginEffectsTest, TargetParticlesFollowTheSwitchOnlyWhenTheItemListsParticles) {
    lua_CRVSpriteRole* unit = role();
    // One active system is enough to count as running. A particle bone may have no system yet,
    // hence the null test.
    const auto running = [unit] {
        for (const CRVParticleBoneInfo& info : unit->getParticleBones())
            if (info.particleSystem && info.particleSystem->isActive()) return true;
        return false;
    };
    Ctx c;
    c.target = unit;
    // The particles are stopped first, so that "not running" after the item without particles
    // means the switch was ignored.
    unit->stopParticle();
    c.record = record("bare");
    Effects::setTargetParticle(c, true);
    EXPECT_FALSE(running());
    c.record = record("sparkPlug");
    Effects::setTargetParticle(c, true);
    EXPECT_TRUE(running());
    Effects::setTargetParticle(c, false);
    EXPECT_FALSE(running());
}

TEST_F(PluginEffectsTest, IgnitingReachesTheLivingAlliesThatOverlapTheTarget) {
    // The boxes are 40 wide, so the units at 490, 510 and 520 all overlap the target at 500. The
    // dead ally and the enemy are therefore left out for their state and side, and only the one at
    // 900 for its distance.
    lua_CRVSpriteRole* target = role(1, 500);
    lua_CRVSpriteRole* ally = role(1, 520);
    lua_CRVSpriteRole* deadAlly = role(1, 510);
    lua_CRVSpriteRole* enemy = role(-1, 490);
    lua_CRVSpriteRole* farAlly = role(1, 900);
    // The HP is cleared after role() returns, because role() restores it from the server record.
    deadAlly->setHP(0);
    Ctx c;
    c.target = target;
    Effects::addIgnitingPointAround(c, 5);
    // Igniting points add up: two calls of 5 leave 10 on the ally. The target itself gets none.
    Effects::addIgnitingPointAround(c, 5);
    EXPECT_EQ(ally->getIgniting(), 10);
    for (lua_CRVSpriteRole* other : {target, deadAlly, enemy, farAlly})
        EXPECT_EQ(other->getIgniting(), 0);
}

TEST_F(PluginEffectsTest, TheColourAndThePauseReachTheTarget) {
    lua_CRVSpriteRole* unit = role();
    Ctx c;
    c.target = unit;
    Effects::setColor(c, engine::Color3B{200, 10, 30});
    EXPECT_EQ(unit->getColor(), (engine::Color3B{200, 10, 30}));
    Effects::setPause(c, true);
    // Pauses are counted rather than switched, so each pause needs its own release before the
    // count is back at 0.
    EXPECT_EQ(unit->getPauseCount(), 1);
    Effects::setPause(c, false);
    EXPECT_EQ(unit->getPauseCount(), 0);
}

TEST_F(PluginEffectsTest, CleaningBonesEmptiesTheNamedBonesOfThePluginOnly) {
    lua_CRVSpriteRole* plugin = role();
    lua_CRVSpriteRole* target = role(1, 800);
    plugin->getBone("Glow")->addChild(engine::Node::create());
    plugin->getBone("body")->addChild(engine::Node::create());
    target->getBone("Glow")->addChild(engine::Node::create());
    // The count is taken after the node is added and compared later, not assumed to be 1, as the
    // bone may hold other children too.
    const unsigned bodyChildren = plugin->getBone("body")->getChildrenCount();
    Ctx c;
    c.plugin = plugin;
    c.target = target;
    // A name without a bone is passed over and does not keep the other names from being cleaned.
    Effects::cleanBoneAllChildren(c, {"Glow", "NoSuchBone"});
    EXPECT_EQ(plugin->getBone("Glow")->getChildrenCount(), 0u);
    EXPECT_EQ(plugin->getBone("body")->getChildrenCount(), bodyChildren);
    EXPECT_EQ(target->getBone("Glow")->getChildrenCount(), 1u);
}

TEST_F(PluginEffectsTest, ADisappearingPluginFliesToTheFirstEnemyArmyOrTheFollowedArmy) {
    auto* enemies = new CRVGangUp();
    enemies->autorelease();
    enemies->setPosition(Point(300, 60));
    m_pMap->addChild(enemies);
    // Only the enemy army is entered in the field's list. The friendly one can be found only
    // through the camera that follows it, so each row below has a single source for its
    // destination.
    m_pField->getLoafers().push_back(enemies);
    auto* friends = new CRVGangUp();
    friends->autorelease();
    friends->setPosition(Point(100, 40));
    m_pMap->addChild(friends);
    CRVCamera* camera = CRVCamera::shareWith(m_pMap, nullptr);
    ASSERT_NE(camera, nullptr);
    camera->StartFollow(friends, false);
    // The x of the value picks the army, 1 for the first in the field's list and 0 for the
    // followed one, and y is the flight time in seconds.
    struct Case {
        Point value;
        Point destination;
    } cases[] = {{Point(1, 0.5f), Point(300, 60)}, {Point(0, 0.5f), Point(100, 40)}};
    for (const Case& k : cases) {
        lua_CRVSpriteAI* plugin = place("plain", 700, 200, 1);
        Ctx c;
        c.plugin = plugin;
        Effects::moveToArmyWhenDisappear(c, k.value);
        plugin->resumeSchedulerAndActions();
        runActions(0.25f);
        // After 0.25 s of a 0.5 s flight the plugin must still be on its way, which rules out a
        // jump. Another 0.3 s makes 0.55 s, just past the end.
        EXPECT_GT(plugin->getPosition().x, k.destination.x) << k.value.x;
        runActions(0.3f);
        EXPECT_NEAR(plugin->getPosition().x, k.destination.x, 0.01f) << k.value.x;
        EXPECT_NEAR(plugin->getPosition().y, k.destination.y, 0.01f) << k.value.x;
    }
    // The list is emptied and the camera let go before TearDown removes the armies from the map,
    // so neither still refers to them by then.
    m_pField->getLoafers().clear();
    camera->StopFollow();
}

TEST_F(PluginEffectsTest, ThePluginStaysWhenThereIsNoEnemyArmyOrItStandsBeyondTheWindow) {
    lua_CRVSpriteAI* plugin = place("plain", 700, 200, 1);
    Ctx c;
    c.plugin = plugin;
    // With no army in the list this call has nowhere to send the plugin and must not start a
    // flight.
    Effects::moveToArmyWhenDisappear(c, Point(1, 0.2f));
    auto* enemies = new CRVGangUp();
    enemies->autorelease();
    // The army stands 50 beyond the right edge. The frame and the design size are equal here, so
    // the window is 1366 wide and the army is at 1416.
    enemies->setPosition(Point(engine::Director::sharedDirector()->getWinSize().width + 50, 60));
    m_pMap->addChild(enemies);
    m_pField->getLoafers().push_back(enemies);
    Effects::moveToArmyWhenDisappear(c, Point(1, 0.2f));
    plugin->resumeSchedulerAndActions();
    // One run of 0.5 s checks both calls, since a flight of 0.2 s started by either would be over
    // by then and would have moved the plugin.
    runActions(0.5f);
    EXPECT_EQ(plugin->getPosition(), Point(700, 200));
    m_pField->getLoafers().clear();
}

TEST_F(PluginEffectsTest, TheStoredSettingsKeepTheLastValueUntilReset) {
    // The context stays empty because the stored settings need no target. A second store replaces
    // the first, so 30 and then 40 read as 40 and not 70, and a reset brings both settings to 0.
    Ctx c;
    Effects::storeAddHarmPercent(c, 30);
    Effects::storeAddHarmPercent(c, 40);
    Effects::storeActionCondition(c, 2);
    EXPECT_EQ(Effects::getAddHarmPercent(), 40);
    EXPECT_EQ(Effects::getActionCondition(), 2);
    Effects::resetStoredValues();
    EXPECT_EQ(Effects::getAddHarmPercent(), 0);
    EXPECT_EQ(Effects::getActionCondition(), 0);
}

} // namespace
