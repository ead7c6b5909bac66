// The unit's behaviour: the rules of its actions, its death and its way
// back to the pool, facing and side, wake and fury, resistances and plugins.
#include "StandInModules.h"
#include "UnitsBattleFixture.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SimpleAudioPlayer.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVActionRateConfig.h"
#include "src/core/audio/lua_CRVSoundCatch.h"
#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine::test {
namespace {

// Walk, Fight, Critical, Standby and Death; Death lasts 4 frames.
const char* const kSoldierArmature = R"(
sprite body 20x40 #808080
armature soldier 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Walk frames=10 loop=1
key body start=0 dur=10
movement Fight frames=10
key body start=0 dur=10
movement Critical frames=10
key body start=0 dur=10
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Death frames=4
key body start=0 dur=4
)";

// The values of sFight, sMove and sBrain name other items of this set, and the sClass of those
// items leads to the counting modules. The crosser differs from the soldier by nAcross and by
// having no brain, while the tower has no modules and is of type 2.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"soldier","sFight":"fight","sMove":"move","sBrain":"brain","nType":1},
    "crosser":{"sCustomArm":"soldier","sFight":"fight","sMove":"move","nType":1,"nAcross":1},
    "tower":{"sCustomArm":"soldier","nType":2},
    "boss":{"sCustomArm":"soldier","nType":1},
    "shielded":{"sCustomArm":"soldier","nType":1},
    "fight":{"sClass":"CountingFight"},
    "move":{"sClass":"CountingMove"},
    "brain":{"sClass":"CountingModule"}
}})";

// The soldier has a begin sound for Walk and an end sound for Fight, but nothing for Standby,
// which is found under Public. Each of the two entries also has one custom sound, so both places
// of the lookup can be told apart.
const char* const kSounds =
    "<sounds>"
    "<soldier><EventSound><Walk>walk.ogg</Walk><Fight_End>end.ogg</Fight_End></EventSound>"
    "<FightSound><Metal>metal.ogg</Metal></FightSound>"
    "<CustomSound><Shout>shout.ogg</Shout></CustomSound></soldier>"
    "<Public><CustomSound><Cheer>cheer.ogg</Cheer></CustomSound>"
    "<EventSound><Standby>rest.ogg</Standby></EventSound></Public>"
    "</sounds>";

class SpriteAIBehaviourTest : public UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        writeResource(kSoldierArmature, "soldier");
        loadUnits(kUnits);
        // Registers the counting classes before a test can place a unit, since the modules are
        // made by class name.
        m_classes = std::make_unique<CountingModuleClasses>();
        CRVUnitPluginServices::install(&m_plugins);
    }
    void TearDown() override {
        // The services, the clock and the audio backend point at members of this fixture, so they
        // are all detached before those members are destroyed.
        CRVUnitPluginServices::install(nullptr);
        // Goes before the base's TearDown(), which purges the factory the names were registered
        // with.
        m_classes.reset();
        CRVActionRateConfig::purge();
        lua_CRVSoundCatch::purge();
        Clock::setCurrent(nullptr);
        SimpleAudioPlayer::setBackend(nullptr);
        UnitsBattleTest::TearDown();
    }
    // Returns the shared item itself and not a copy, so a test can change the configuration
    // through it. The base's TearDown() purges the manager, and the change with it.
    static CRVSpriteConfigItem* unitItem(const char* name) {
        return CRVSpriteConfigManager::share()->getSpriteConfig(0)->find(name);
    }
    // Gives null when the unit has no mover or one of another class, as the tower does.
    CountingMove* moveOf(lua_CRVSpriteAI* unit) { return dynamic_cast<CountingMove*>(unit->getMoveModule()); }
    CountingFight* fightOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<CountingFight*>(unit->getFightModule());
    }
    // The event sounds the unit's actions started.
    void hearSounds() {
        std::ofstream(dir() + "/sound_walk.ogg").put('\0');
        SimpleAudioPlayer::setBackend(&m_backend);
        Clock::setCurrent(&m_clock);
        // Drops the shared sound table first, so that the one loaded next holds just the sounds of
        // kSounds.
        lua_CRVSoundCatch::purge();
        lua_CRVSoundCatch::share()->loadFromText(kSounds);
    }
    // Counts the backend calls whose text starts with "playEffect "; rfind() with position 0
    // matches at the start and nowhere else, so the same words further along a line do not count.
    size_t soundsPlayed() const {
        size_t n = 0;
        for (const std::string& call : m_backend.calls())
            n += call.rfind("playEffect ", 0) == 0 ? 1 : 0;
        return n;
    }

    RecordingPlugins m_plugins;
    std::unique_ptr<CountingModuleClasses> m_classes;
    SilentAudioBackend m_backend;
    ManualClock m_clock{100.0};
};

// The attack rule compares with the action the attack module reports. CountingFight reports 1, so
// action 1 stops a soldier and action 7 does not, while the crosser's nAcross lets it keep moving
// even with action 1.
TEST_F(SpriteAIBehaviourTest, EachActionStopsTheMovementOrNotByItsRule) {
    struct Case {
        const char* unit;
        int action;
        bool stops;
    } cases[] = {
        {"soldier", 0, false},                                                // Walk
        {"soldier", 5, false},                                                // Run
        {"soldier", 6, false},                                                // Defend
        {"soldier", 10, false}, {"soldier", 11, false}, {"soldier", 2, true}, // Standby
        {"soldier", 4, true},                                                 // Born
        {"soldier", 1, true},                                                 // the attack module's action
        {"soldier", 7, false},                                                // another attack-like action
        {"crosser", 1, false}, // an attack that goes through its targets
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = place(c.unit, 100, 100, 1);
        CountingMove* move = moveOf(unit);
        ASSERT_NE(move, nullptr);
        // Placing the unit may already have stopped the mover, so only the difference made by the
        // action is compared.
        const int before = move->stops;
        unit->changeAction(c.action);
        EXPECT_EQ(move->stops - before, c.stops ? 1 : 0) << c.unit << " action " << c.action;
    }
}

TEST_F(SpriteAIBehaviourTest, ChangingToThePlayingActionPlaysNoSoundAndKeepsTheRate) {
    hearSounds();
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    unit->changeAction(0);
    EXPECT_EQ(unit->getCurrentAction(), 0);
    EXPECT_EQ(soundsPlayed(), 1u);
    EXPECT_FLOAT_EQ(unit->getAnimationRate(), unit->getActionRate(0));

    // A marker value: had the second change to Walk started the action again, the action's own
    // rate would have replaced it.
    unit->setAnimationRate(2.5f);
    m_clock.advance(1.0); // past the sound's repeat guard
    // Read after the first change, so that only a stop caused by the repeated one would show.
    const int stops = moveOf(unit)->stops;
    unit->changeAction(0);
    EXPECT_EQ(soundsPlayed(), 1u);
    EXPECT_FLOAT_EQ(unit->getAnimationRate(), 2.5f);
    EXPECT_EQ(moveOf(unit)->stops, stops);
}

TEST_F(SpriteAIBehaviourTest, DeathIsFinalAndLeavesAGhostOfVisibleSoldiersOnly) {
    struct Case {
        const char* unit;
        bool visible;
        bool ghost;
    } cases[] = {
        {"soldier", true, true},
        {"soldier", false, false},
        {"tower", true, false},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty list, or the ghost of an earlier soldier would be
        // compared as well.
        m_plugins.calls.clear();
        lua_CRVSpriteAI* unit = place(c.unit, 100, 100, 1);
        unit->setVisible(c.visible);
        unit->setHP(30);
        unit->changeAction(3);
        // Death sets the hit points to -1 whatever they were, here from 30, so a dead unit differs
        // from one whose points merely reached 0.
        EXPECT_EQ(unit->getHP(), -1);
        EXPECT_TRUE(unit->getDead());
        EXPECT_FALSE(unit->getActive());
        EXPECT_EQ(unit->getCurrentAction(), 3);
        // The unit is both host and target of its ghost, which gives the "on host" part.
        const std::vector<std::string> ghost{"add Ghost level 1 on host"};
        EXPECT_EQ(m_plugins.calls, c.ghost ? ghost : std::vector<std::string>{}) << c.unit;
        // No other action, and no second death.
        for (int action : {0, 1, 3, 2}) {
            unit->changeAction(action);
            EXPECT_EQ(unit->getCurrentAction(), 3);
        }
        EXPECT_EQ(m_plugins.calls, c.ghost ? ghost : std::vector<std::string>{});
    }
    lua_CRVSpriteAI* soldier = place("soldier", 100, 100, 1);
    soldier->changeAction(3);
    // The attack module hears of the death once, when the action begins.
    EXPECT_EQ(fightOf(soldier)->deaths, 1);
}

TEST_F(SpriteAIBehaviourTest, TheEndOfTheDeathLeavesTheMapAndEverythingThatHeldTheUnit) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    // place() only makes the unit a child of the map; the count by name starts with addToMap().
    m_pMap->addToMap(unit);
    ASSERT_EQ(m_pMap->getMapCount().getSpriteCount("soldier"), 1);
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    // No selector is needed, because nothing is posted: the test looks only at whether the
    // registrations are still there.
    centre->addObserver(unit, nullptr, "Notification_Test", nullptr);
    centre->addObserver(moveOf(unit), nullptr, "Notification_Test", nullptr);
    const int64_t id = unit->getUnitID();
    // Leaving the map gives up the map's reference, so the test holds its own to read the unit
    // afterwards.
    RefPtr<lua_CRVSpriteAI> keep(unit);

    unit->changeAction(3);
    // Removes the ghost entry of the death's beginning, so that only the requests of its end are
    // compared.
    m_plugins.calls.clear();
    // Reports the end of the death by hand instead of playing its 4 frames.
    unit->onActionFinish(nullptr, 3);

    EXPECT_FALSE(unit->getValid());
    // The unit takes a new id when it leaves, so an id kept from before no longer matches it.
    EXPECT_NE(unit->getUnitID(), id);
    EXPECT_EQ(m_plugins.calls, std::vector<std::string>{"remove all"});
    EXPECT_EQ(unit->getParent(), nullptr);
    EXPECT_EQ(m_pMap->getMapCount().getSpriteCount("soldier"), 0);
    EXPECT_FALSE(centre->observerExisted(unit, "Notification_Test"));
    EXPECT_FALSE(centre->observerExisted(moveOf(unit), "Notification_Test"));
    // Covers more than the two observers added above: no registration of any name may remain.
    EXPECT_EQ(centre->observerCount(), 0u);
    CRVNotificationCenter::purgeNotificationCenter();
}

TEST_F(SpriteAIBehaviourTest, KillAndTrashActOnlyOnLivingAndValidUnits) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    unit->setHP(0);
    // With 0 hit points the unit no longer counts as living, so kill() must not start the death
    // action.
    unit->kill();
    EXPECT_NE(unit->getCurrentAction(), 3);
    unit->setValid(false);
    unit->setHP(10);
    m_pMap->addToMap(unit);
    // Here the unit has hit points but is not valid, so the call must change neither the points
    // nor the parent.
    unit->trashNow();
    EXPECT_EQ(unit->getHP(), 10);
    EXPECT_EQ(unit->getParent(), m_pMap);

    unit->setValid(true);
    unit->changeAction(0);
    RefPtr<lua_CRVSpriteAI> keep(unit);
    // Once the unit is valid again the same call goes through to the end: hit points of -1, no
    // longer valid and off the map, without the test reporting the end of an action.
    unit->trashNow();
    EXPECT_EQ(unit->getHP(), -1);
    EXPECT_FALSE(unit->getValid());
    EXPECT_EQ(unit->getParent(), nullptr);
}

// The sum is clamped to 0 at the bottom and to a cap at the top. For an ordinary unit 98 + 5 = 103
// becomes 100, while NPC type 5 keeps the 103 and turns 150 + 60 = 210 into 200. Below that, 3 - 5
// = -2 becomes 0.
TEST_F(SpriteAIBehaviourTest, FuryStaysWithinItsCapAndWakingKeepsItUnlessForced) {
    struct Case {
        const char* what;
        int npcType;
        bool waking;
        bool transformed;
        float start;
        float delta;
        bool force;
        float expected;
    } cases[] = {
        {"adds", 0, false, false, 10, 5, false, 15},
        {"waking keeps it", 0, true, false, 10, 5, false, 10},
        {"forced while waking", 0, true, false, 10, 5, true, 15},
        {"transformed keeps it", 0, false, true, 10, 5, false, 10},
        {"stops at 100", 0, false, false, 98, 5, false, 100},
        {"npc type 5 reaches 200", 5, false, false, 150, 60, false, 200},
        {"npc type 5 passes 100", 5, false, false, 98, 5, false, 103},
        {"never below 0", 0, false, false, 3, -5, false, 0},
        {"a tiny delta changes nothing", 0, false, false, 10, 1e-8f, true, 10},
    };
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(R"({"g":{"npc5":{"NpcType":5}}})", 5, 2), 1);
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    for (const Case& c : cases) {
        // One unit serves all rows, so it is recovered before each, and the flags and the starting
        // fury are then set anew.
        unit->recover();
        if (c.npcType) unit->recoverFromServer("npc5"); // the NPC type is a server value
        unit->setWaking(c.waking);
        unit->setTransformed(c.transformed);
        unit->setFury(c.start);
        // The force argument lets fury change while the unit is waking; the two rows with 10 + 5
        // differ in nothing else and end at 10 and 15.
        unit->updateWakeFury(c.delta, c.force);
        EXPECT_FLOAT_EQ(unit->getFury(), c.expected) << c.what;
    }
}

TEST_F(SpriteAIBehaviourTest, RemovingAResistanceTakesBackOnlyWhatWasAdded) {
    // Bit n stands for kind n, so kinds 3 and 12 give 8 + 4096 = 4104.
    const uint32_t configured = 1u << 3 | 1u << 12;
    // Written into the shared item before the unit is made from it.
    unitItem("shielded")->setData("po2ResistenceStatus", &configured, kConfigPowerOf2);
    lua_CRVSpriteAI* unit = place("shielded", 100, 100, 1);
    struct Step {
        const char* op;
        int kind;
        std::vector<int> resisted; // of kinds 1 .. 23
    } steps[] = {
        {"", 0, {3, 12}},       // configured
        {"remove", 5, {3, 12}}, // never added: not granted
        {"remove", 3, {3, 12}}, // configured: kept
        {"add", 7, {3, 7, 12}},
        {"remove", 7, {3, 12}},
        {"remove", 7, {3, 12}}, // a second removal grants nothing
        {"repel", 1, {3, 11, 12, 13, 20}},
        {"repel", 0, {3, 12}}, // Repel stays: it was configured
        {"add", 40, {3, 12}},  // no bit for kinds of 32 and more
    };
    // The steps build on each other: each row starts from what the earlier ones left. Removing
    // kind 5, which was not there, must not switch it on, as flipping the bit would, and the same
    // holds for the second removal of 7.
    for (const Step& s : steps) {
        const std::string op = s.op;
        if (op == "add") unit->addResistenceStatus(s.kind);
        if (op == "remove") unit->removeResistenceStatus(s.kind);
        // Switching this on adds 11, 13 and 20 to the configured 3 and 12; switching it off takes
        // back those three and leaves 12.
        if (op == "repel") unit->resistenceRepelAndJacked(s.kind != 0);
        std::vector<int> resisted;
        for (int kind = 1; kind <= 23; ++kind)
            if (unit->isResistenceStatus(kind)) resisted.push_back(kind);
        EXPECT_EQ(resisted, s.resisted) << op << " " << s.kind;
    }
    // Checked apart because the loop ends at 23. A shift by 40 is undefined for a 32-bit mask, so
    // such kinds have to be answered before any shift.
    EXPECT_FALSE(unit->isResistenceStatus(40));
}

TEST_F(SpriteAIBehaviourTest, TurningFacesTheDirectionAndPointsTheModules) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    // The armature may face either way at first, but it has to match one of the two directions.
    ASSERT_TRUE(unit->isFaceToDirection(1) || unit->isFaceToDirection(-1));
    // Three turns include a change each way, whichever side the unit faced at the start.
    for (int direction : {-1, 1, -1}) {
        unit->turnDirection(direction);
        EXPECT_TRUE(unit->isFaceToDirection(direction));
        EXPECT_EQ(unit->getAttackDirection(), direction);
        EXPECT_EQ(moveOf(unit)->getDirection(), direction);
        EXPECT_EQ(fightOf(unit)->getDirection(), direction);
    }
    const bool facing = unit->isFaceTowardRight();
    // Direction 0 means no side, so the unit keeps facing as it did.
    unit->turnDirection(0);
    EXPECT_EQ(unit->isFaceTowardRight(), facing);

    lua_CRVSpriteAI* other = place("soldier", 40, 100, -1);
    // The sign follows x: the other unit stands at 40 and this one at 100, so the target lies to
    // the left and gives -1. The way back gives 1, and no target gives 0.
    EXPECT_EQ(unit->getDirectionToTarget(other), -1);
    EXPECT_EQ(other->getDirectionToTarget(unit), 1);
    EXPECT_EQ(unit->getDirectionToTarget(nullptr), 0);
    unit->setAttackDirection(1);
    EXPECT_FLOAT_EQ(unit->transNumByAttackDir(3), 3);
    // The angle changes sign for direction 1, so 30 becomes -30, and is mirrored for -1, where 180
    // - 30 = 150.
    EXPECT_FLOAT_EQ(unit->rotateToDegreesByAttackDir(30), -30);
    unit->setAttackDirection(-1);
    EXPECT_FLOAT_EQ(unit->transNumByAttackDir(3), -3);
    EXPECT_FLOAT_EQ(unit->rotateToDegreesByAttackDir(30), 150);
}

TEST_F(SpriteAIBehaviourTest, ARebelChangesSidesOnceAndTheMapCountsItAgain) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    m_pMap->addToMap(unit);
    const bool faced = unit->isFaceTowardRight();
    // Kept for the last check: changing sides twice resets the brain but must leave the mover's
    // count as it was.
    const int resets = moveOf(unit)->resets;
    unit->setRebel(true);
    EXPECT_TRUE(unit->getRebel());
    EXPECT_EQ(unit->getOffensive(), -1);
    EXPECT_EQ(unit->getAttackDirection(), -1);
    EXPECT_NE(unit->isFaceTowardRight(), faced);
    // Still 1 after the change of side: the unit is not counted twice and does not drop out.
    EXPECT_EQ(m_pMap->getMapCount().getSpriteCount("soldier"), 1);
    EXPECT_EQ(dynamic_cast<CountingModule*>(unit->getBrainModule())->resets, 1);
    // Without a check for an unchanged value this call would turn the side back to 1.
    unit->setRebel(true); // unchanged: nothing
    EXPECT_EQ(unit->getOffensive(), -1);
    unit->setRebel(false);
    EXPECT_EQ(unit->getOffensive(), 1);
    EXPECT_EQ(unit->isFaceTowardRight(), faced);
    EXPECT_EQ(moveOf(unit)->resets, resets);
}

TEST_F(SpriteAIBehaviourTest, WakingNeedsLifeAndTheWakeSwitchAndInterruptEndsIt) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    // A unit without hit points refuses to wake, and the call says so by returning false.
    unit->setHP(0);
    EXPECT_FALSE(unit->waking());
    EXPECT_FALSE(unit->isWaking());
    unit->setHP(5);
    EXPECT_TRUE(unit->waking());
    EXPECT_TRUE(unit->isWaking());
    EXPECT_FALSE(unit->enableInterruptWake());
    EXPECT_FALSE(unit->isCritical());
    // The first interrupt finds the unit waking and ends that; the attack module is told as well.
    unit->interrupt();
    EXPECT_FALSE(unit->isWaking());
    EXPECT_EQ(fightOf(unit)->interrupts, 1);
    // Read between the two interrupts, so the reset expected below belongs to the second alone.
    const int brainResets = dynamic_cast<CountingModule*>(unit->getBrainModule())->resets;
    unit->interrupt(); // not waking: the brain and the attack start over
    EXPECT_EQ(dynamic_cast<CountingModule*>(unit->getBrainModule())->resets, brainResets + 1);

    unit->waking();
    // Only asks for the end of the waking; the state lasts until the next update(), for which a
    // step of 0 seconds is enough.
    unit->closeWake();
    EXPECT_TRUE(unit->isWaking());
    unit->update(0);
    EXPECT_FALSE(unit->isWaking());

    // Fury gain switches count: two skills switch it off, one back on.
    unit->setIsGethitAwakening(false);
    unit->setIsGethitAwakening(false);
    // A plain flag would be on again after this call. Two calls off and one on leave one still
    // open, so it takes another call to bring the gain back.
    unit->setIsGethitAwakening(true);
    EXPECT_FALSE(unit->getIsGethitAwakening());
    unit->setIsGethitAwakening(true);
    EXPECT_TRUE(unit->getIsGethitAwakening());
}

TEST_F(SpriteAIBehaviourTest, PluginsComeByNameAtTheHostsLevel) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    // Differs from the level 1 of the ghost in the death test, so the record shows that the level
    // is taken from the host.
    unit->setLevel(4);
    CRVSpriteConfigItem& item = *unitItem("soldier");
    const std::vector<std::string> names{"Fire", "", "Ice"};
    // The list is read from the item when the plugins are added, so setting it after the unit was
    // placed is early enough. Its empty name is passed over, which leaves two requests from three
    // entries.
    item.setData("lsPlugins", &names, kConfigStringList);
    unit->addPlugins(&item, unit, nullptr, unit, "lsPlugins");
    EXPECT_EQ(m_plugins.calls,
              (std::vector<std::string>{"add Fire level 4 on host", "add Ice level 4 on host"}));
    m_plugins.calls.clear();
    // A key that the item does not have means no plugins, for the plain list and for the random
    // one alike.
    unit->addPlugins(&item, unit, nullptr, unit, "lsNothing");
    unit->addRandPlugins(&item, unit, nullptr, unit, "lsNothing");
    EXPECT_TRUE(m_plugins.calls.empty());
}

// The unit's own targets: a pooled list kept from first use; setting
// copies the live entries of another list, after emptying unless appended.
TEST_F(SpriteAIBehaviourTest, SpecifiedTargetsAreTheUnitsOwnListFilledFromOthers) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    lua_CRVSpriteAI* a = place("soldier", 200, 100, -1);
    lua_CRVSpriteAI* b = place("soldier", 300, 100, -1);
    EXPECT_FALSE(unit->hasTargetSprite());
    // Adding null creates no list, so the getter still returns null afterwards.
    unit->addTargetSprite(nullptr);
    EXPECT_EQ(unit->getTargetSprite(), nullptr);
    unit->addTargetSprite(a);
    CRVSpriteTargetList* own = unit->getTargetSprite();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isPooled());
    EXPECT_TRUE(unit->hasTargetSprite());

    RefPtr<CRVSpriteTargetList> other(CRVSpriteTargetList::create());
    other->add(b);
    // Appending keeps a and adds b, which makes 2; the call after it empties the list first and
    // ends with b alone.
    unit->setTargetSprite(other.get(), true);
    EXPECT_EQ(own->count(), 2u);
    unit->setTargetSprite(other.get(), false);
    EXPECT_EQ(own->count(), 1u);
    EXPECT_EQ(own->get(0u), b);
    EXPECT_EQ(unit->getTargetSprite(), own); // still the unit's own list
    unit->removeTargetSprite(b);
    // Removing null is allowed and changes nothing.
    unit->removeTargetSprite(nullptr);
    EXPECT_EQ(own->count(), 0u);
    unit->addTargetSprite(a);
    // A null source empties the list but does not take it away: own can still be asked for its
    // count.
    unit->setTargetSprite(nullptr);
    EXPECT_EQ(own->count(), 0u);
    EXPECT_FALSE(unit->hasTargetSprite());
}

// Out of screen: beyond a tile width left or right of the screen, below
// it, or more than a tile height above it; never for a unit whose record
// allows it.
TEST_F(SpriteAIBehaviourTest, AUnitIsOutOfScreenBeyondItsMargins) {
    GLView view;
    view.setFrameSize(1000, 500);
    view.setDesignResolutionSize(1000, 500, ResolutionPolicy::FixedHeight);
    Director* director = Director::sharedDirector();
    // The view lives on this test's stack, so the director has to let go of it at the end of the
    // test.
    director->setOpenGLView(&view);
    const Size win = director->getWinSize();
    EXPECT_GT(win.width, 0);
    // With tiles of 100 x 50 and a window of 1000 x 500, a unit counts as on screen for x from
    // -100 to 1100 and y from 0 to 550. The rows sit one pixel to either side of these limits, and
    // the lower edge has no margin, so y = -1 is already out.
    const Size tile = m_pMap->getTileSize(); // the map sits at the world's origin
    lua_CRVSpriteAI* unit = place("soldier", 0, 0, 1);
    struct Case {
        float x, y;
        bool out;
    } cases[] = {
        {win.width / 2, win.height / 2, false},
        {-tile.width + 1, 10, false},
        {-tile.width - 1, 10, true},
        {win.width + tile.width - 1, 10, false},
        {win.width + tile.width + 1, 10, true},
        {10, -1, true},
        {10, win.height + tile.height - 1, false},
        {10, win.height + tile.height + 1, true},
    };
    for (const Case& c : cases) {
        unit->setPosition(Point(c.x, c.y));
        EXPECT_EQ(unit->isOutOfScreen(), c.out) << c.x << ", " << c.y;
    }
    director->setOpenGLView(nullptr);
}

// A unit's sounds: its own entry first, else the public one.
TEST_F(SpriteAIBehaviourTest, SoundsComeFromTheUnitsEntryElseThePublicOne) {
    hearSounds();
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    // Mode 0 asks for the begin sound of an action and mode 1 for its end sound. With -1 the first
    // number is an armour material instead, and a name asks for a custom sound.
    struct Case {
        int action;
        int mode;
        const char* name;
        bool plays;
    } cases[] = {
        {0, 0, nullptr, true},   // Walk's begin sound
        {1, 1, nullptr, true},   // Fight's end sound
        {1, 0, nullptr, false},  // Fight has no begin sound
        {2, 0, nullptr, true},   // Standby: the public entry's
        {3, -1, nullptr, true},  // armour material 3 (metal)
        {1, -1, nullptr, false}, // no sound for material 1
        {0, 0, "Shout", true},   // a custom sound of the unit
        {0, 0, "Cheer", true},   // a public custom sound
        {0, 0, "Nothing", false},
    };
    for (const Case& c : cases) {
        // Moves past the repeat guard, so that a silent row is silent because no sound was found.
        m_clock.advance(1.0);
        const size_t before = soundsPlayed();
        // The return value and the backend have to agree: a sound that is reported as played must
        // have reached the backend exactly once.
        EXPECT_EQ(unit->playSound(c.action, c.mode, c.name), c.plays) << c.action << " " << c.mode;
        EXPECT_EQ(soundsPlayed() - before, c.plays ? 1u : 0u) << c.action << " " << c.mode;
    }
}

} // namespace
} // namespace engine::test
