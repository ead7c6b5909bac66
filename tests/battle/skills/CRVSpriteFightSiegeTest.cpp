// The siege engines, witches and summoners on a map of 100 x 50 pixel
// tiles: the artillery's lock and its delayed shell, the shell's repeated
// hits while its artillery wakes, the catapult's rock and the stun it
// never gives to army base type 10, the catapult's burst of stones, the
// witch's sweeping drop, the ice witch's spread of wake weapons and her
// weapon's splash, the witch doctor's buff by corps priority and her
// summon, and the priest's three bouncing notes.
#include "FieldBattleFixture.h"

#include "src/battle/skills/CRVSpriteFightArtillery.h"
#include "src/battle/skills/CRVSpriteFightArtilleryWeapon.h"
#include "src/battle/skills/CRVSpriteFightBouncePhysics.h"
#include "src/battle/skills/CRVSpriteFightCatapult.h"
#include "src/battle/skills/CRVSpriteFightCatapultWake.h"
#include "src/battle/skills/CRVSpriteFightCatapultyWeapon.h"
#include "src/battle/skills/CRVSpriteFightIceWitch.h"
#include "src/battle/skills/CRVSpriteFightIceWitchWeapon.h"
#include "src/battle/skills/CRVSpriteFightPriestWake.h"
#include "src/battle/skills/CRVSpriteFightWitchDoctor.h"
#include "src/battle/skills/CRVSpriteFightWitchWake.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Point;
using engine::test::nextBattleRandom;
using engine::test::TargetDummy;

// Rows link by name: a unit's sFight names its fight row, that row's sClass picks the module
// class, and sWeaponFight or sWeaponWake names the row of the weapon it makes. Renaming a row
// means changing those links and the names the tests pass to place or attacker. The rows beginning
// with lost_ name the weapon "nothing", and doctor_lost summons "nobody"; neither has a row here,
// which is how the failure tests get something that cannot be made.
const char* const kUnits = R"({"g":{
    "artillery":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"artillery_fight","nType":1},
    "artillery_fight":{"sClass":"CRVSpriteFightArtillery","sWeaponFight":"shell"},
    "shell":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","sFight":"shell_fight","nType":4},
    "shell_fight":{"sClass":"CRVSpriteFightArtilleryWeapon"},
    "Artillery_WeaponNormal":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe",
                              "sFight":"shell3_fight","nType":4},
    "shell3_fight":{"sClass":"CRVSpriteFightArtilleryWeapon","nAttackSectionForAcross":3},
    "catapult":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"catapult_fight","nType":1},
    "catapult_fight":{"sClass":"CRVSpriteFightCatapult","sWeaponFight":"rock"},
    "catapult_wake":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"catapult_wake_fight","nType":1},
    "catapult_wake_fight":{"sClass":"CRVSpriteFightCatapultWake","sWeaponWake":"rock"},
    "rock":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","sFight":"rock_fight","nType":4},
    "rock_fight":{"sClass":"CRVSpriteFightCatapultyWeapon","fStunTime ":2.5,"sLeaveOverWeapon":"Rubble"},
    "rock_soft":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","sFight":"rock_soft_fight",
                 "nType":4},
    "rock_soft_fight":{"sClass":"CRVSpriteFightCatapultyWeapon","fStunOdds":0.0},
    "witch":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"witch_fight","nType":1},
    "witch_fight":{"sClass":"CRVSpriteFightWitchWake","sWeaponWake":"broom"},
    "broom":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","nType":4},
    "ice0":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"ice0_fight","nType":1},
    "ice0_fight":{"sClass":"CRVSpriteFightIceWitch","sWeaponFight":"shard","fWakeArea":2.0},
    "ice1":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"ice1_fight","nType":1},
    "ice1_fight":{"sClass":"CRVSpriteFightIceWitch","sWeaponFight":"shard","nAttackTargetLimitWake":1,
                  "fWakeArea":2.0},
    "ice3":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"ice3_fight","nType":1},
    "ice3_fight":{"sClass":"CRVSpriteFightIceWitch","sWeaponFight":"shard","nAttackTargetLimitWake":3,
                  "fWakeArea":2.0},
    "shard":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","sFight":"shard_fight","nType":4},
    "shard_fight":{"sClass":"CRVSpriteFightIceWitchWeapon","ptSplashRadius":"{1,1}","fSplashDamageBonus":0.5},
    "doctor":{"sCustomArm":"unit","sEye":"eye_mate","sFight":"doctor_fight","nType":1},
    "doctor_fight":{"sClass":"CRVSpriteFightWitchDoctor","sPluginFight":"Blessing","sSummonSprite":"imp"},
    "doctor_lost":{"sCustomArm":"unit","sEye":"eye_mate","sFight":"doctor_lost_fight","nType":1},
    "doctor_lost_fight":{"sClass":"CRVSpriteFightWitchDoctor","sSummonSprite":"nobody"},
    "imp":{"sCustomArm":"unit","sEye":"eye_foe","nType":1},
    "priest_wake":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"priest_wake_fight","nType":1},
    "priest_wake_fight":{"sClass":"CRVSpriteFightPriestWake","sWeaponWake1":"note","sWeaponWake2":"note",
                         "sWeaponWake3":"note"},
    "note":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","sFight":"note_fight","nType":4},
    "note_fight":{"sClass":"CRVSpriteFightBouncePhysics"},
    "lost_catapult":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"lost_catapult_fight","nType":1},
    "lost_catapult_fight":{"sClass":"CRVSpriteFightCatapult","sWeaponFight":"nothing"},
    "lost_catapult_wake":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"lost_catapult_wake_fight","nType":1},
    "lost_catapult_wake_fight":{"sClass":"CRVSpriteFightCatapultWake","sWeaponWake":"nothing"},
    "lost_artillery":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"lost_artillery_fight","nType":1},
    "lost_artillery_fight":{"sClass":"CRVSpriteFightArtillery","sWeaponFight":"nothing"},
    "lost_witch":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"lost_witch_fight","nType":1},
    "lost_witch_fight":{"sClass":"CRVSpriteFightWitchWake","sWeaponWake":"nothing"},
    "lost_ice":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"lost_ice_fight","nType":1},
    "lost_ice_fight":{"sClass":"CRVSpriteFightIceWitch","sWeaponFight":"nothing","nAttackTargetLimitWake":2},
    "lost_priest":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"lost_priest_fight","nType":1},
    "lost_priest_fight":{"sClass":"CRVSpriteFightPriestWake","sWeaponWake1":"nothing"},
    "dummy":{"sCustomArm":"unit","sEye":"eye_foe","nType":1},
    "mate":{"sCustomArm":"unit","sEye":"eye_foe","nType":1},
    "eye_foe":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_mate":{"nType":2,"nTypeMask":3,"nLayerMask":1}
}})";

// The attack range of plain is what the damage expectations rest on: the splash test reads 10,
// which is 20 times the bonus 0.5, and the summon test reads 20. The rows type10 and type3 are
// alike but for ArmyBaseType, so a different stun result between them can only come from the type.
const char* const kServer = R"({"g":{
    "plain":{"MinAp":10,"MaxAp":20},
    "Troop_1":{"HP":50},
    "type10":{"HP":100,"ArmyBaseType":10},
    "type3":{"HP":100,"ArmyBaseType":3}
}})";

// Plugins as the plugin services add them, with what was done to them
// since; a target carries what was added on it or given to it by hand.
class Plugins : public CRVUnitPluginServices {
public:
    // The effect is held by a counted reference, so a test can still read its position and scale
    // after the attack has returned. The unit pointers are plain ones used to compare identity. A
    // lifeTime of -1 means setPluginLifeTime was not called for this effect, which the artillery
    // cases use to tell a lock left as configured from one given a life.
    struct Added {
        std::string name;
        lua_CRVSpriteAI* host;
        lua_CRVSpriteAI* target;
        engine::RefPtr<Lua_ArmSprite> effect;
        float lifeTime = -1;
    };
    // The autorelease gives up the reference made by new, and the record in added keeps the effect
    // alive from then on, so clearing added may free it. The record is written before the return
    // because setPluginLifeTime later finds the effect by its pointer.
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI*,
                             lua_CRVSpriteAI* target, int) override {
        auto* effect = new Lua_ArmSprite();
        effect->init();
        effect->autorelease();
        added.push_back({name, host, target, engine::RefPtr<Lua_ArmSprite>(effect)});
        return effect;
    }
    // An effect that is not in added is passed over silently, so a life set on it would show up in
    // a test as a lifeTime still at -1.
    void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) override {
        for (Added& a : added)
            if (a.effect.get() == plugin) a.lifeTime = seconds;
    }
    // Recorded plugins are looked at first, then the pairs a test put into carried. All carried
    // pairs share the one carrier sprite, so for them the answer says only that the plugin is
    // there; its position or scale means nothing.
    Lua_ArmSprite* getPluginInTarget(const std::string& name, lua_CRVSpriteAI* target) override {
        for (Added& a : added)
            if (a.name == name && a.target == target) return a.effect.get();
        return carried.count({name, target}) ? carrier.get() : nullptr;
    }
    std::vector<Added> added;
    std::set<std::pair<std::string, lua_CRVSpriteAI*>> carried;
    engine::RefPtr<Lua_ArmSprite> carrier{new Lua_ArmSprite()};
};

// A role whose corps priority and heroism a test chooses.
class Mate : public lua_CRVSpriteRole {
public:
    bool isHero() const override { return hero; }
    bool hero = false;
};

// An artillery whose next attack action a test chooses.
class ArtilleryAt : public CRVSpriteFightArtillery {
public:
    // Writes the action straight into the module. The artillery test then calls onRealFight
    // without checkFightAction, so the action picked by the case is the one that fights.
    void setAction(int action) { m_nFightAction = action; }
};

class SpriteFightSiegeTest : public engine::test::FieldBattleTest {
protected:
    void SetUp() override {
        FieldBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
        m_plugins.carrier->release(); // the reference the test holds
        CRVUnitPluginServices::install(&m_plugins);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, which is destroyed after the
        // tear-down. It has to be taken out here, or the services would be left pointing at a dead
        // object when the next test starts.
        CRVUnitPluginServices::install(nullptr);
        FieldBattleTest::TearDown();
    }
    // The weapons on the map, in the order they were made.
    std::vector<CRVSpriteWeapon*> weapons() const {
        // The whole map is searched, whoever made the weapon, so a test that loops over cases must
        // discard its weapons before the next one counts. The order matters as well: the burst and
        // the priest tests match the n-th weapon made to the n-th random number drawn.
        std::vector<CRVSpriteWeapon*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* weapon = dynamic_cast<CRVSpriteWeapon*>(child)) found.push_back(weapon);
        return found;
    }
    // Works only for a weapon whose fight module derives from CRVSpriteFightThrow. With another
    // module it records a failure and answers the zero point, so the test goes on to its
    // comparison instead of crashing on a null pointer.
    static Point landingOf(lua_CRVSpriteAI* weapon) {
        auto* thrown = dynamic_cast<CRVSpriteFightThrow*>(weapon->getFightModule());
        EXPECT_NE(thrown, nullptr);
        return thrown ? thrown->calculateTargetPosition() : Point();
    }
    // Frames of the actions run on the nodes.
    static void runActions(std::initializer_list<engine::Node*> nodes, float seconds) {
        // The listed nodes are resumed first because the manager does not advance the actions of a
        // paused target. Time passes in whole frames of 1/60 second and ends at or just past the
        // time asked for: 0.24 seconds takes 15 frames, which is 0.25 seconds.
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        for (engine::Node* node : nodes)
            actions->resumeTarget(node);
        for (float t = 0; t < seconds; t += 1 / 60.0f)
            actions->update(1 / 60.0f);
    }
    // A unit of the player's side at (x, 100), facing right, with attack
    // values.
    lua_CRVSpriteAI* attacker(const char* name, float x = 500) {
        lua_CRVSpriteAI* unit = place(name, x, 100, 1);
        unit->recoverFromServer("plain");
        unit->turnDirection(1);
        return unit;
    }
    // Null when the unit's configuration gave it a module of another class, or none. The tests
    // assert on the result before using it, so a wrong sClass in the unit table ends the test with
    // a message.
    template <class T> static T* fightOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<T*>(unit->getFightModule());
    }

    Plugins m_plugins;
};

TEST_F(SpriteFightSiegeTest, TheArtilleryLocksTheFarthestTargetAndShellsItAfterItsDelay) {
    // Each row pairs an attack action with the delay and the lock that belong to it. Actions 1 and
    // 24 share one timing, action 8 waits longer under a larger lock, and action 7 shows its lock
    // at full scale but sends no shell.
    struct Case {
        int action;
        float delay; // until the shell; 0: none
        float lockScale;
        float lockLife; // -1: left as configured
    } cases[] = {
        {1, 0.72f, 0.5f, 1.0f},
        {24, 0.72f, 0.5f, 1.0f},
        {8, 1.56f, 0.8f, -1},
        {7, 0, 1, -1}, // a critical attack only marks
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = attacker("artillery");
        auto* near = placeAs<TargetDummy>("dummy", 700, 100, -1);
        auto* far = placeAs<TargetDummy>("dummy", 1000, 100, -1);
        // The module made from the configuration is swapped for one whose action can be set. Its
        // config item is taken from the old module, so setConfig has to come before replaceFight;
        // afterwards getFightModule would no longer lead to the old one.
        auto* artillery = new ArtilleryAt();
        artillery->autorelease();
        artillery->setHost(unit);
        artillery->init(unit);
        artillery->setConfig(unit->getFightModule()->getConfigItem());
        unit->replaceFight(artillery);
        // With the artillery at 500, the two targets stand 200 and 500 pixels ahead of it. The far
        // one at 1000 has to be chosen, and the aim takes the ground height at that target, not
        // the height of its body.
        auto* targets = CRVSpriteTargetManager::share()->get();
        targets->add(far);
        targets->add(near);
        artillery->setSpriteTarget(targets);
        artillery->setAction(c.action);
        // The records outlive a case, and the check below wants exactly one plugin, so what an
        // earlier case added has to go first.
        m_plugins.added.clear();
        artillery->onRealFight();
        const Point aim(1000, far->getGroundHeight());
        EXPECT_EQ(artillery->getAimPoint(), aim) << c.action;
        ASSERT_EQ(m_plugins.added.size(), 1u) << c.action;
        EXPECT_EQ(m_plugins.added[0].name, "Artillery_Effect_Lock");
        EXPECT_EQ(m_plugins.added[0].target, unit);
        EXPECT_EQ(m_plugins.added[0].effect->getPosition(), aim);
        EXPECT_FLOAT_EQ(m_plugins.added[0].effect->getScaleX(), c.lockScale) << c.action;
        EXPECT_FLOAT_EQ(m_plugins.added[0].lifeTime, c.lockLife) << c.action;
        // The first run stops about 0.05 seconds short of the delay and must find no shell. For
        // 0.72 seconds it asks for 0.67, which takes 41 frames or about 0.683 seconds, still short
        // of the delay. The second run then goes well past it.
        if (c.delay > 0) {
            runActions({unit}, c.delay - 0.05f);
            EXPECT_TRUE(weapons().empty()) << c.action;
        }
        runActions({unit}, 2.0f);
        const std::vector<CRVSpriteWeapon*> shells = weapons();
        ASSERT_EQ(shells.size(), c.delay > 0 ? 1u : 0u) << c.action;
        if (!shells.empty()) {
            EXPECT_EQ(landingOf(shells[0]), aim);
        }
        for (CRVSpriteWeapon* shell : shells)
            discard(shell);
        // The casts give the braced list a single element type; without them the mixed pointer
        // types would not compile.
        for (lua_CRVSpriteAI* u :
             {unit, static_cast<lua_CRVSpriteAI*>(near), static_cast<lua_CRVSpriteAI*>(far)})
            discard(u);
    }
}

TEST_F(SpriteFightSiegeTest, AShellHitsItsAcrossCountOfTimesOnlyWhileItsArtilleryWakes) {
    // The hits share one full attack: three sections give three hits at a bonus of 1/3, together
    // 1. The count applies only while the owner wakes, so the same shell with a sleeping owner
    // hits once at bonus 1. Waking does not pick the effect, as Artillery_WeaponNormal shows
    // Artillery_Effect_Boom either way.
    struct Case {
        const char* shell;
        bool waking;
        int hits;
        float bonus; // each hit's
        const char* boom;
        bool landing; // the hits come with the end of its flight
    } cases[] = {
        {"Artillery_WeaponNormal", false, 1, 1.0f, "Artillery_Effect_Boom", false},
        {"Artillery_WeaponNormal", true, 3, 1.0f / 3, "Artillery_Effect_Boom", false},
        {"Artillery_WeaponNormal", true, 3, 1.0f / 3, "Artillery_Effect_Boom", true},
        // No across count: one hit, not a bonus divided by zero.
        {"shell", true, 1, 1.0f, "Artillery_Effect_BoomWake", false},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* owner = place("artillery", 300, 100, 1);
        // The wake state is read from the shell's host, not from the shell, so the owner gets it
        // here and setHost below ties the two together.
        owner->setWakeState(c.waking ? 2 : 0);
        auto* foe = placeAs<TargetDummy>("dummy", 600, 100, -1);
        auto* shell = placeAs<CRVSpriteWeapon>(c.shell, 600, 100, 1);
        shell->recoverFromServer("plain");
        shell->setHost(owner);
        auto* fight = fightOf<CRVSpriteFightArtilleryWeapon>(shell);
        ASSERT_NE(fight, nullptr) << c.shell;
        fight->setSpriteTarget(foe);
        m_plugins.added.clear();
        // The same hits can be reached from two sides: directly through onRealFight, or through
        // the end of the flight. Only the second leaves the shell out of distance, which is
        // checked next.
        if (c.landing)
            fight->onThrowFinish();
        else
            fight->onRealFight();
        EXPECT_EQ(shell->isOutOfDistance(), c.landing) << c.shell;
        ASSERT_EQ(foe->seen.size(), static_cast<size_t>(c.hits)) << c.shell << " " << c.waking;
        for (const engine::test::SeenHit& hit : foe->seen)
            EXPECT_NEAR(hit.bonus, c.bonus, 1e-6f) << c.shell << " " << c.waking;
        ASSERT_EQ(m_plugins.added.size(), 1u);
        EXPECT_EQ(m_plugins.added[0].name, c.boom);
        EXPECT_EQ(m_plugins.added[0].effect->getPosition(), shell->getPosition());
        for (lua_CRVSpriteAI* u :
             {owner, static_cast<lua_CRVSpriteAI*>(foe), static_cast<lua_CRVSpriteAI*>(shell)})
            discard(u);
    }
}

TEST_F(SpriteFightSiegeTest, TheCatapultsRockNeverStunsArmyBaseTypeTen) {
    // The column drawn is as much a part of the rule as the stun. Base type 10 is turned away
    // before any number is drawn, while odds of 0 still cost one draw. Moving the type check
    // behind the draw would leave the stuns as they are but shift every later number of the battle
    // generator.
    struct Case {
        const char* rock;
        const char* target;
        bool stunned;
        bool drawn; // the battle generator was asked
    } cases[] = {
        {"rock", "type10", false, false}, // sure odds, but never base type 10
        {"rock", "type3", true, true},    // the default odds 1 always stun
        {"rock_soft", "type3", false, true},
    };
    RVBattleRandom::shared()->setSeed(4321);
    for (const Case& c : cases) {
        auto* target = placeAs<TargetDummy>("dummy", 600, 100, -1);
        target->recoverFromServer(c.target);
        auto* rock = placeAs<CRVSpriteWeapon>(c.rock, 600, 100, 1);
        rock->recoverFromServer("plain");
        auto* fight = fightOf<CRVSpriteFightCatapultyWeapon>(rock);
        ASSERT_NE(fight, nullptr);
        // Taken after the units are placed and filled, so only draws made by the hit itself can
        // move the generator away from it. The check replays the expected draws on a copy and
        // compares the seeds, which catches a draw too many as well as one too few.
        uint32_t seed = RVBattleRandom::shared()->getSeed();
        CRVSpriteFightParam param;
        fight->fillFightParam(target, param);
        fight->targetAcceptFight(target, param);
        // The critical and the damage roll are the target's (a dummy
        // draws nothing); the stun draws once.
        uint32_t expected = seed;
        if (c.drawn) nextBattleRandom(expected);
        EXPECT_EQ(RVBattleRandom::shared()->getSeed(), expected) << c.rock << " " << c.target;
        ASSERT_EQ(target->seen.size(), 1u);
        if (c.stunned) {
            ASSERT_EQ(target->statuses.size(), 1u) << c.rock << " " << c.target;
            EXPECT_EQ(target->statuses[0].kind, 1);
            EXPECT_FLOAT_EQ(target->statuses[0].time, 2.5f);
        } else {
            EXPECT_TRUE(target->statuses.empty()) << c.rock << " " << c.target;
        }
        discard(target);
        discard(rock);
    }
}

// Height decides whether the rock may hit: at 100 it may not, at 19 it may. These two values only
// enclose the limit and do not give its exact place. The leftover is then asked for directly and
// comes as a plugin on the rock, named by sLeaveOverWeapon.
TEST_F(SpriteFightSiegeTest, TheRockEndsWithItsLeftoverAndHitsNearTheGround) {
    auto* rock = placeAs<CRVSpriteWeapon>("rock", 600, 100, 1);
    auto* fight = fightOf<CRVSpriteFightCatapultyWeapon>(rock);
    ASSERT_NE(fight, nullptr);
    EXPECT_FALSE(fight->enableFight()); // high and not yet thrown
    rock->setPositionY(19);
    EXPECT_TRUE(fight->enableFight());
    fight->createLeaveOverWeapon();
    ASSERT_EQ(m_plugins.added.size(), 1u);
    EXPECT_EQ(m_plugins.added[0].name, "Rubble");
    EXPECT_EQ(m_plugins.added[0].target, rock);
}

TEST_F(SpriteFightSiegeTest, TheCatapultThrowsItsRockAtTheGroundUnderItsTarget) {
    lua_CRVSpriteAI* unit = attacker("catapult");
    auto* foe = placeAs<TargetDummy>("dummy", 900, 100, -1);
    auto* fight = fightOf<CRVSpriteFightCatapult>(unit);
    ASSERT_NE(fight, nullptr);
    fight->setSpriteTarget(foe);
    fight->onRealFight();
    const std::vector<CRVSpriteWeapon*> rocks = weapons();
    ASSERT_EQ(rocks.size(), 1u);
    // The foe stands at height 100, yet the landing point has height 0, so a raised target does
    // not lift the end of the flight.
    EXPECT_EQ(landingOf(rocks[0]), Point(900, 0)); // the middle of its 40 pixel box
    EXPECT_FLOAT_EQ(rocks[0]->getScaleY(), 1);
    EXPECT_EQ(rocks[0]->getHost(), unit);
}

TEST_F(SpriteFightSiegeTest, TheCatapultsWakeBurstsIntoThreeStonesAroundThreeTilesAhead) {
    lua_CRVSpriteAI* unit = attacker("catapult_wake");
    auto* fight = fightOf<CRVSpriteFightCatapultWake>(unit);
    ASSERT_NE(fight, nullptr);
    fight->onRealFight();
    // Three tiles of 100 pixels ahead of the unit at 500 give 800. No target is set in this test,
    // so the point depends on the unit's place and facing alone.
    EXPECT_EQ(fight->getStonePoint(), Point(800, -1));
    std::vector<CRVSpriteWeapon*> stones = weapons();
    ASSERT_EQ(stones.size(), 1u);
    CRVSpriteWeapon* big = stones[0];
    EXPECT_EQ(landingOf(big), Point(800, -1));
    EXPECT_FLOAT_EQ(big->getScaleX(), -1);
    // The move sets the stone apart from where it was launched, so the position check below proves
    // that the burst starts from where the stone is at that moment.
    big->setPosition(Point(750, 60)); // where it flew meanwhile
    uint32_t seed = 777;
    // Seeded after the throw, so the first number drawn in the burst is also the first one
    // replayed below, whatever the throw itself may have used.
    RVBattleRandom::shared()->setSeed(seed);
    runActions({unit}, 0.25f);
    stones = weapons();
    ASSERT_EQ(stones.size(), 4u);
    ASSERT_EQ(m_plugins.added.size(), 1u);
    EXPECT_EQ(m_plugins.added[0].name, "Catapult_WeaponSmoke");
    EXPECT_EQ(m_plugins.added[0].target, big);
    // Index 0 is the big stone, which is still on the map. Each small one takes one draw, in the
    // order they are made, and lands up to a tile from 800: r = 0 gives 700, r = 50 gives 800 and
    // r = 99 gives 898.
    for (std::size_t i = 1; i < stones.size(); ++i) {
        const int r = nextBattleRandom(seed) % 100;
        EXPECT_EQ(stones[i]->getPosition(), Point(750, 60)) << i;
        EXPECT_NEAR(landingOf(stones[i]).x, 800 + (r / 50.0f - 1) * 100, 1e-3f) << i;
        EXPECT_EQ(landingOf(stones[i]).y, 0) << i;
        EXPECT_FLOAT_EQ(stones[i]->getScaleX(), -1);
    }
}

TEST_F(SpriteFightSiegeTest, AStoneGoneBeforeTheBurstIsLoggedAndNothingBursts) {
    lua_CRVSpriteAI* unit = attacker("catapult_wake");
    auto* fight = fightOf<CRVSpriteFightCatapultWake>(unit);
    ASSERT_NE(fight, nullptr);
    fight->onRealFight();
    std::vector<CRVSpriteWeapon*> stones = weapons();
    ASSERT_EQ(stones.size(), 1u);
    stones[0]->leaveBattle(); // recycled: a new unit id
    runActions({unit}, 0.25f);
    // The one weapon counted is the recycled stone itself, which stays on the map. The burst knows
    // its stone by unit id, so the same object under a new id must not be taken for the one that
    // was thrown.
    EXPECT_EQ(weapons().size(), 1u);
    EXPECT_TRUE(m_plugins.added.empty());
}

TEST_F(SpriteFightSiegeTest, TheWitchsWeaponDropsBeforeTheTargetAndSweepsOn) {
    lua_CRVSpriteAI* unit = attacker("witch");
    auto* foe = placeAs<TargetDummy>("dummy", 900, 100, -1);
    auto* fight = fightOf<CRVSpriteFightWitchWake>(unit);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getAttackType(), 5);
    fight->setSpriteTarget(foe);
    uint32_t seed = 99;
    RVBattleRandom::shared()->setSeed(seed);
    fight->onRealFight();
    // The draw is scaled to a fraction, so 0 gives r = 0 and 32767 gives r = 1. In the position
    // below these put the drop 100 pixels before the corner of the target's box and right at the
    // corner.
    const float r = static_cast<float>(nextBattleRandom(seed)) / 32767.0f;
    const std::vector<CRVSpriteWeapon*> brooms = weapons();
    ASSERT_EQ(brooms.size(), 1u);
    CRVSpriteWeapon* broom = brooms[0];
    // Half a tile either way of half a tile before the corner of the
    // target's box, five tiles up.
    const Point corner = foe->getCollisionAABB(0).origin;
    const Point p(corner.x + (r * 2 - 1) * 50 - 50, 250);
    EXPECT_NEAR(broom->getPositionX(), p.x, 1e-3f);
    EXPECT_FLOAT_EQ(broom->getPositionY(), p.y);
    // This takes 15 frames, so the check looks at the weapon after 0.25 seconds. The tolerances of
    // 1 and 3 pixels allow for a moment that falls between two steps of its path.
    runActions({broom}, 0.24f);
    EXPECT_NEAR(broom->getPositionX(), p.x + 40, 1);
    EXPECT_NEAR(broom->getPositionY(), corner.y, 3); // down at the corner's height, hopping on
    runActions({broom}, 2.0f);
    // At the end the weapon is back at the x it dropped from and far below the map, so the sweep
    // to the side does not add up to a lasting shift.
    EXPECT_NEAR(broom->getPositionX(), p.x, 1e-3f);
    EXPECT_FLOAT_EQ(broom->getPositionY(), -500);
}

TEST_F(SpriteFightSiegeTest, TheIceWitchSpreadsHerWakeWeaponsOverTheWakeArea) {
    engine::test::ScreenOf screen(2000, 500);
    // The wake area of 2 tiles is 200 pixels, divided by one gap fewer than there are weapons:
    // three weapons have two gaps of 100. A single weapon has no gap to divide by and goes to the
    // centre, and ice0, which sets no limit, makes none.
    struct Case {
        const char* witch;
        float foeX;                 // 0: no foe on the screen
        std::vector<float> offsets; // from the centre, sorted
    } cases[] = {
        {"ice0", 0, {}},
        {"ice1", 0, {0}},               // the one weapon at the centre
        {"ice3", 0, {-100, 0, 100}},    // 2 tiles over 2 gaps
        {"ice3", 1500, {-100, 0, 100}}, // around the foe
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = attacker(c.witch);
        unit->setWakeState(2);
        TargetDummy* foe = c.foeX > 0 ? placeAs<TargetDummy>("dummy", c.foeX, 100, -1) : nullptr;
        auto* fight = fightOf<CRVSpriteFightIceWitch>(unit);
        ASSERT_NE(fight, nullptr) << c.witch;
        // The action has to be chosen before the attack runs, and the wake state set above has to
        // be there by then for her wake weapons to come.
        fight->checkFightAction();
        fight->onRealFight();
        // Her weapons come from actions run on the fight module, not on the unit, so the module is
        // the node to resume here. Resuming the unit instead would not bring them out.
        runActions({fight}, 1.0f);
        // Within two tiles of the foe (four tiles ahead without one), in
        // tenths of a tile, at her height.
        const float middle = c.foeX > 0 ? c.foeX : 900;
        const Point centre = fight->getWakeCentre();
        EXPECT_GE(centre.x, middle - 200) << c.witch;
        EXPECT_LE(centre.x, middle + 200) << c.witch;
        EXPECT_NEAR(std::fmod(centre.x - (middle - 200), 10.0f), 0, 1e-3f) << c.witch;
        EXPECT_FLOAT_EQ(centre.y, 100);
        std::vector<float> offsets;
        for (CRVSpriteWeapon* weapon : weapons()) {
            offsets.push_back(weapon->getPositionX() - centre.x);
            EXPECT_FLOAT_EQ(weapon->getPositionY(), centre.y);
            discard(weapon);
        }
        std::sort(offsets.begin(), offsets.end());
        ASSERT_EQ(offsets.size(), c.offsets.size()) << c.witch;
        for (std::size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(offsets[i], c.offsets[i], 1e-3f) << c.witch << " " << i;
        discard(unit);
        if (foe) discard(foe);
    }
}

TEST_F(SpriteFightSiegeTest, TheIceWitchsWeaponSplashesTheUnitsAheadOfItAtTheSplashBonus) {
    auto* shard = placeAs<CRVSpriteWeapon>("shard", 600, 100, 1);
    shard->recoverFromServer("plain");
    // The main target stands inside the splash area too, but must be hit once at the full bonus
    // and not a second time by the splash. The others mark the edges of the area: 650 is within
    // one tile ahead of the weapon at 600, 550 is behind it and 900 is beyond it.
    auto* main = placeAs<TargetDummy>("dummy", 600, 100, -1);
    auto* near = placeAs<TargetDummy>("dummy", 650, 100, -1);
    auto* behind = placeAs<TargetDummy>("dummy", 550, 100, -1);
    auto* far = placeAs<TargetDummy>("dummy", 900, 100, -1);
    auto* fight = fightOf<CRVSpriteFightIceWitchWeapon>(shard);
    ASSERT_NE(fight, nullptr);
    fight->attackTargetDefault(main);
    ASSERT_EQ(main->seen.size(), 1u);
    EXPECT_FLOAT_EQ(main->seen[0].bonus, 1);
    ASSERT_EQ(near->seen.size(), 1u); // within the tile ahead of its middle
    EXPECT_FLOAT_EQ(near->seen[0].bonus, 0.5f);
    EXPECT_EQ(near->seen[0].maxAttack, 10);
    EXPECT_TRUE(behind->seen.empty());
    EXPECT_TRUE(far->seen.empty());
    // The splash hits at a bonus of 0.5 without leaving that value on the module. If it stayed,
    // the weapon's next direct hit would be halved.
    EXPECT_FLOAT_EQ(fight->getDamageBonus(), 1); // its own bonus is kept
}

TEST_F(SpriteFightSiegeTest, TheWitchDoctorBuffsTheFirstMateInCorpsPriorityThatLacksTheBuff) {
    engine::test::ScreenOf screen(2000, 500);
    // The key is the corps priority plus one, less one for a hero, so a hero ranks just behind an
    // ordinary mate of the same priority. The doctor counts among her own mates. The units are
    // placed out of key order, so the result cannot come from the order on the map.
    auto* doctor = placeAs<Mate>("doctor", 500, 100, 1);
    doctor->setCorpsPriority(0); // key 1
    auto* low = placeAs<Mate>("mate", 600, 100, 1);
    low->setCorpsPriority(1); // key 2
    auto* hero = placeAs<Mate>("mate", 700, 100, 1);
    hero->setCorpsPriority(3);
    hero->hero = true; // key 3
    auto* high = placeAs<Mate>("mate", 800, 100, 1);
    high->setCorpsPriority(3);                   // key 4
    placeAs<TargetDummy>("dummy", 900, 100, -1); // a foe is no mate
    auto* fight = fightOf<CRVSpriteFightWitchDoctor>(doctor);
    ASSERT_NE(fight, nullptr);
    // Each case gives the buff to one more unit from the top of the order, so the choice moves
    // down the keys 4, 3, 2, 1 and then starts over at the top.
    struct Case {
        std::vector<lua_CRVSpriteAI*> carrying;
        lua_CRVSpriteAI* buffed;
    } cases[] = {
        {{}, high},
        {{high}, hero},
        {{high, hero}, low},
        {{high, hero, low}, doctor},
        {{high, hero, low, doctor}, high}, // all carry it: the first again
    };
    for (const Case& c : cases) {
        m_plugins.added.clear();
        // Who carries the buff is set by hand for each case. The buff added in the case before has
        // to be cleared too, since getPluginInTarget would otherwise still find it on its target.
        m_plugins.carried.clear();
        for (lua_CRVSpriteAI* unit : c.carrying)
            m_plugins.carried.insert({"Blessing", unit});
        fight->onRealFight();
        ASSERT_EQ(m_plugins.added.size(), 1u) << c.carrying.size();
        EXPECT_EQ(m_plugins.added[0].name, "Blessing");
        EXPECT_EQ(m_plugins.added[0].host, doctor);
        EXPECT_EQ(m_plugins.added[0].target, c.buffed) << c.carrying.size();
    }
    EXPECT_FALSE(CRVSpriteFightWitchDoctor::sortByCorpsPrior(nullptr, nullptr)); // asserts, then answers
}

TEST_F(SpriteFightSiegeTest, TheWitchDoctorsWakeSummonsAUnitThatDropsInWithHerAttack) {
    struct Case {
        const char* doctor;
        int hp;
        bool summoned;
    } cases[] = {
        {"doctor", 100, true},
        {"doctor", 0, false},        // no summon once she is down
        {"doctor_lost", 100, false}, // a unit the pool cannot make: logged
    };
    for (const Case& c : cases) {
        auto* doctor = placeAs<Mate>(c.doctor, 500, 100, 1);
        doctor->recoverFromServer("plain");
        doctor->setHP(c.hp);
        // The wake state turns her attack from the buff into the summon; in the test before, where
        // it is not set, the same onRealFight gives out the buff.
        doctor->setWakeState(2);
        auto* fight = fightOf<CRVSpriteFightWitchDoctor>(doctor);
        ASSERT_NE(fight, nullptr);
        // Counting the children as well as looking for the name shows that a refused or failed
        // summon leaves nothing at all on the map, not even a unit under another name.
        const std::size_t before = m_pMap->getChildren().size();
        fight->onRealFight();
        lua_CRVSpriteAI* imp = nullptr;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == "imp")
                imp = unit;
        EXPECT_EQ(imp != nullptr, c.summoned) << c.doctor << " " << c.hp;
        if (!imp) {
            EXPECT_EQ(m_pMap->getChildren().size(), before);
            discard(doctor);
            continue;
        }
        EXPECT_EQ(imp->getOffensive(), 1);
        EXPECT_EQ(imp->getMaxAp(), 20); // her attack values
        // Until its drop is over the summoned unit is on the map but hidden and inactive. The
        // actions that bring it to the ground and wake it up run on the unit itself, so it is the
        // node resumed below.
        EXPECT_FALSE(imp->isVisible());
        EXPECT_FALSE(imp->getActive());
        const engine::Rect box = doctor->getCollisionAABB(0);
        EXPECT_FLOAT_EQ(imp->getPositionY(), box.origin.y + box.size.height / 2); // the middle of her box
        ASSERT_EQ(m_plugins.added.size(), 1u);
        EXPECT_EQ(m_plugins.added[0].name, "WitchDoctor_SummonBoom");
        EXPECT_EQ(m_plugins.added[0].target, imp);
        runActions({imp}, 1.0f);
        EXPECT_TRUE(imp->isVisible());
        EXPECT_TRUE(imp->getActive());
        EXPECT_FLOAT_EQ(imp->getPositionY(), imp->getGroundHeight());
        // The search above goes by name over the whole map, so a unit left here would make the
        // next cases look as if they had summoned one.
        discard(imp);
        discard(doctor);
        m_plugins.added.clear();
    }
}

TEST_F(SpriteFightSiegeTest, ThePriestsWakeDropsThreeNotesAboveItsTargetAtDrawnSpeeds) {
    struct Case {
        bool target;
        Point origin;
    } cases[] = {
        {true, Point(800, 100)}, {false, Point(500, 100)}, // above the priest without a target
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = attacker("priest_wake");
        // The foe is on the map in both cases, but is handed to the module only in the first. In
        // the second the notes still fall above the priest at 500, so the attack uses the target
        // it was given and does not look for one.
        auto* foe = placeAs<TargetDummy>("dummy", 800, 100, -1);
        auto* fight = fightOf<CRVSpriteFightPriestWake>(unit);
        ASSERT_NE(fight, nullptr);
        if (c.target) fight->setSpriteTarget(foe);
        uint32_t seed = 2024;
        RVBattleRandom::shared()->setSeed(seed);
        fight->onRealFight();
        const std::vector<CRVSpriteWeapon*> notes = weapons();
        ASSERT_EQ(notes.size(), 3u);
        for (CRVSpriteWeapon* note : notes) {
            // One draw for each note, in the order they are made. r runs from 0 to 599, so the
            // sideways speed runs from -300 to 299 pixels a second; r = 450, for example, gives
            // 150, or 1.5 tiles.
            const int r = nextBattleRandom(seed) % 600;
            EXPECT_EQ(note->getPosition(), c.origin + Point(0, 140)); // 2.8 tiles up
            auto* bounce = fightOf<CRVSpriteFightBouncePhysics>(note);
            ASSERT_NE(bounce, nullptr);
            bounce->updateBouncing();
            EXPECT_NEAR(bounce->getVelocity().x, static_cast<float>(r - 300), 1e-3f); // (r - 300) / 100 tiles
            EXPECT_FLOAT_EQ(bounce->getVelocity().y, 0);
            discard(note);
        }
        discard(unit);
        discard(foe);
    }
}

TEST_F(SpriteFightSiegeTest, AWeaponThePoolCannotMakeIsSkippedByEveryAttack) {
    for (const char* name :
         {"lost_catapult", "lost_catapult_wake", "lost_artillery", "lost_witch", "lost_ice", "lost_priest"}) {
        lua_CRVSpriteAI* unit = attacker(name);
        // With the wake state set, the ice witch takes the branch that spreads her wake weapons,
        // so her failing weapon is asked for there.
        unit->setWakeState(2);
        auto* foe = placeAs<TargetDummy>("dummy", 800, 100, -1);
        auto* fight = dynamic_cast<CRVSpriteFightAI*>(unit->getFightModule());
        ASSERT_NE(fight, nullptr) << name;
        fight->checkFightAction();
        fight->setSpriteTarget(foe);
        fight->onRealFight();
        // Both nodes are resumed because the attacks differ in where their delayed part runs: the
        // artillery and the catapult's burst use the unit, the ice witch her fight module. Two
        // seconds is longer than the artillery's longest delay of 1.56, so a late weapon would be
        // seen.
        runActions({unit, fight}, 2.0f);
        EXPECT_TRUE(weapons().empty()) << name;
        discard(unit);
        discard(foe);
    }
}

} // namespace
