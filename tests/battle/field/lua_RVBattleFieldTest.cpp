/*
 * Drives a battle field through its script commands and native calls, from loading a map to
 * leaving the stage. A typical test builds the field with scriptField(), puts it on stage with
 * enter(), begins a battle with start() and then calls update(), where queued pauses and outcomes
 * take effect. What the field asks of its surroundings is read back from m_services. The shared
 * field, the random source, the UI layer pointer, the record mode and sprite config set 5 are
 * global state, so several tests reset them or check who still owns them.
 */
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVPotionManager.h"
#include "src/battle/field/CRVRecord.h"
#include "src/battle/field/CRVStepHash.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/core/behaviour/Delay.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaState.h"

#include "BattleFieldFixture.h"
#include "BattleFieldTestSupport.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

using namespace battle_test;

namespace {

TEST_F(BattleFieldTest, ScriptLoadsTheMapIntoTheField) {
    // Set before the field is built, because loading the map is what places the preset sprite.
    m_services.makeUnits = true;
    ASSERT_NE(scriptField(), nullptr);
    CRVTMXTiledMap* map = m_pField->getMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getParent(), m_pField);
    EXPECT_EQ(m_pField->getChildByTag(lua_RVBattleField::kMapTag), map);
    EXPECT_EQ(map->getZOrder(), 100);
    EXPECT_EQ(m_pField->getPlayerSide(), 1);
    EXPECT_EQ(m_pField->getLowerDarkLayer()->getParent(), map);
    EXPECT_EQ(m_pField->getLowerDarkLayer()->getZOrder(), -1000);
    EXPECT_EQ(m_pField->getUpperDarkLayer()->getZOrder(), 3003);
    EXPECT_NE(m_pField->getMapPauseNode(), nullptr);
    // The preset sprite at its cell.
    ASSERT_EQ(m_services.made.size(), 1u);
    EXPECT_EQ(m_services.made[0]->m_name, "Tower");
    EXPECT_EQ(m_services.made[0]->getPosition(), map->getCellPosition(2, 1));
    EXPECT_EQ(m_services.made[0]->getParent(), map);
    // The field itself serves as the shared random source, which is why later tests check who
    // holds that role after an exit.
    EXPECT_EQ(RVBattleRandom::shared(), m_pField);
    // Loading again on the same field swaps the map and takes the position from the extra
    // arguments. The child count of 2 shows that the first map was removed and not merely covered.
    run("bf:_Lua_LoadMap('" + fixture("battle_map.tmx") + "', 30, 40)");
    EXPECT_EQ(m_pField->getMap()->getPosition(), engine::Point(30, 40));
    EXPECT_EQ(m_pField->getChildrenCount(), 2u); // the map and the sleep node
}

// Chapter type 9998 starts from the fixed seed 100 and has a plot, but neither army nor booking.
// The other types use the director's step count as the seed. Type 9999 is the one that records
// without being asked to.
TEST_F(BattleFieldTest, StartByChapterType) {
    const struct {
        int chapterType;
        // Lua source text spliced into the start call, so the quotes count: false is a boolean,
        // while '1' and 'False' are strings. The string 'False' must still read as false.
        const char* dramaFlag;
        bool seedIsPlot, army, booked, plot, recorded;
        float roleScale;
    } cases[] = {
        {1, "false", false, true, true, false, false, 1.25f},
        {1, "'1'", false, true, true, true, false, 1.25f},
        {1, "'False'", false, true, true, false, false, 1.25f},
        {9998, "false", true, false, false, true, false, 1.25f},
        {9999, "false", false, true, true, false, true, 0.9f},
        // No key for type 3 in the "Stage" item: the last value stays.
        {3, "false", false, true, true, false, false, 1.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapterType);
        // Each battle gets its own pool, so objects autoreleased in one case are gone before the
        // next case begins.
        engine::ThreadAutoreleasePool pool;
        m_services.reset();
        // A value none of the configured types yields. If 1.1 is still there after the start, the
        // config held no scale for that type; 1.25 or 0.9 means it was read.
        lua_RVBattleField::m_fRoleScale = 1.1f;
        ASSERT_NE(scriptField(), nullptr);
        start(c.chapterType, "intro", c.dramaFlag);
        EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Playing);
        // Nothing steps the director between the start and this read, so the count still equals
        // the one the field took as its start step and, in most cases, as its seed.
        const int steps = engine::Director::sharedDirector()->getStepCount();
        EXPECT_EQ(m_pField->getStartStep(), steps);
        EXPECT_EQ(m_pField->getSeed(), c.seedIsPlot ? 100u : static_cast<uint32_t>(steps));
        EXPECT_EQ(m_pField->getArmy() != nullptr, c.army);
        EXPECT_EQ(m_services.armies, c.army ? 1 : 0);
        EXPECT_EQ(m_services.bookings, c.booked ? 1 : 0);
        EXPECT_EQ(m_services.plots.size(), c.plot ? 1u : 0u);
        if (c.plot) {
            EXPECT_EQ(m_services.plots[0], fixture("sc/plot/drama_intro.lua"));
        }
        EXPECT_EQ(m_pField->isRecording(), c.recorded);
        EXPECT_EQ(CRVRecord::share()->getRecordMode(), c.recorded ? 1 : 0);
        EXPECT_FLOAT_EQ(lua_RVBattleField::m_fRoleScale, c.roleScale);
        EXPECT_EQ(m_pField->getDispatchLimit(), 12);
        if (c.army) {
            EXPECT_TRUE(m_pField->getArmy()->getCheckEnter());
            EXPECT_FALSE(m_pField->getArmy()->isWaiting()); // no start plot: it marches
        }
        EXPECT_TRUE(m_pField->isScheduled(schedule_selector(lua_RVBattleField::checkAllDevilDead)));
        // The native reference goes first, then the script's through the garbage collector. The
        // field must be gone before the next case builds another, since a second live field
        // triggers an assert.
        m_pField->release();
        m_pField = nullptr;
        run("bf = nil collectgarbage()");
    }
}

// Type 1 does not record by itself, so the recording here comes from the quick result flag. A
// replay then wins over that flag and takes its seed, 4242, from entry "0" of the track instead of
// from the step count.
TEST_F(BattleFieldTest, QuickResultRecordsAndReplayKeepsItsSeed) {
    ASSERT_NE(scriptField(), nullptr);
    run("bf:setQuickResult(true)");
    start(1);
    EXPECT_TRUE(m_pField->isRecording());
    EXPECT_EQ(CRVRecord::share()->getRecordMode(), CRVRecord::Recording);

    run(R"(bf:setReplay('{"Track":{"Seed":{"0":4242}}}'))");
    EXPECT_TRUE(m_pField->isReplay());
    start(1);
    EXPECT_EQ(CRVRecord::share()->getRecordMode(), CRVRecord::Replaying);
    EXPECT_EQ(m_pField->getSeed(), 4242u);
}

TEST_F(BattleFieldTest, AStartedBattleReportsItsSeedAndEachOfItsStepsToTheStepHashSink) {
    // Installs itself on construction and uninstalls on destruction, so the global sink pointer
    // does not outlast this local object even if an ASSERT leaves the test early.
    struct Sink : CRVStepHashSink {
        Sink() { install(this); }
        ~Sink() override { install(nullptr); }
        void battleStarted(uint32_t seed) override { seeds.push_back(seed); }
        void stepTaken(const CRVStepRecord& r) override {
            steps.push_back(r.step);
            // Only the first unit's id is kept, with 0 standing for a step without units. The
            // single guard, id 31, must therefore appear in each recorded step.
            ids.push_back(r.units.empty() ? 0 : r.units.front().unitId);
        }
        std::vector<uint32_t> seeds;
        std::vector<int64_t> steps, ids;
    } sink;
    ASSERT_NE(scriptField(), nullptr);
    enter();
    // Five updates run before the sink is checked. This one and the paused one leave no record;
    // the other three are numbered 1, 2 and 3, so the numbering has no gap where the pause was.
    m_pField->update(0.1f); // not started: no step
    run(R"(bf:setReplay('{"Track":{"Seed":{"0":4242}}}'))");
    start(1);
    FakeUnit* guard = FakeUnit::create(1, 0, 0, 1, "guard");
    guard->m_id = 31;
    m_pField->getMap()->addChild(guard);
    m_pField->update(0.1f);
    run("bf:_Lua_PauseGame(true)");
    m_pField->update(0.1f); // paused: no step
    run("bf:_Lua_PauseGame(false)");
    m_pField->update(0.1f);
    m_pField->setState(lua_RVBattleField::Won); // the units go on after the outcome
    m_pField->update(0.1f);
    EXPECT_EQ(sink.seeds, std::vector<uint32_t>{4242});
    EXPECT_EQ(sink.steps, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(sink.ids, (std::vector<int64_t>{31, 31, 31}));
    EXPECT_EQ(m_pField->getBattleStep(), 3);
    // The next battle counts from 1 again.
    start(1);
    m_pField->update(0.1f);
    EXPECT_EQ(sink.steps.back(), 1);
    EXPECT_EQ(sink.seeds.size(), 2u);
}

// A well-formed name without a file gives an empty path, just as names with separators, a bare
// ".." or 200 characters do. Callers thus have one result to test for whatever the reason.
TEST_F(BattleFieldTest, PlotNamesNeverBecomePaths) {
    const struct {
        std::string name;
        bool found;
    } cases[] = {
        {"intro", true},       {"missing", false}, {"../plot/drama_intro", false}, {"x/../../intro", false},
        {"sub\\intro", false}, {"..", false},      {std::string(200, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua_RVBattleField::plotPathFor(c.name).empty(), !c.found) << c.name;
}

// The single LeaderShip value of 30 fills both the current amount and the maximum, and having the
// item in set 5 is what switches leadership on.
TEST_F(BattleFieldTest, ChapterItemEnablesLeadership) {
    CRVSpriteConfigManager::share()->load(R"({"g":{"Chapter":{"LeaderShip":30,"LeaderShipResume":4}}})", 5,
                                          2);
    ASSERT_NE(scriptField(), nullptr);
    start(1);
    EXPECT_TRUE(m_pField->isLeaderShipEnabled());
    EXPECT_EQ(m_pField->getLeaderShip(), 30);
    EXPECT_EQ(m_pField->getLeaderShipMax(), 30);
    EXPECT_EQ(m_pField->getLeaderShipResume(), 4);
}

TEST_F(BattleFieldTest, IsGamingFollowsTheState) {
    ASSERT_NE(scriptField(), nullptr);
    // The answer travels through a Lua global, which is read from the stack and popped again so
    // that repeated calls leave the stack balanced.
    auto gaming = [this] {
        run("gaming = bf:isGaming()");
        lua_getglobal(L, "gaming");
        const bool value = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return value;
    };
    EXPECT_FALSE(gaming());
    start(1);
    EXPECT_TRUE(gaming());
    m_pField->setState(lua_RVBattleField::Won);
    EXPECT_FALSE(gaming());
}

TEST_F(BattleFieldTest, PausedUpdateDoesNothing) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    start(1);
    // Queued ahead of the script pause on purpose: a paused update must leave this request in the
    // queue, and the first update after the resume must apply it.
    m_pField->onPauseGame(true, nullptr);
    run("bf:_Lua_PauseGame(true)");
    // The delay clock is static and may already have run in other tests, so only its change from
    // this value is compared.
    const float clock = BehaviorTree::Delay::m_fTime;
    m_pField->update(0.25f);
    EXPECT_EQ(m_services.groupChecks, 0);
    EXPECT_FLOAT_EQ(BehaviorTree::Delay::m_fTime, clock);
    EXPECT_EQ(m_pField->getAsyncApply().m_lstPauseDelay.size(), 1u);

    run("bf:_Lua_PauseGame(false)");
    // The same update does three things the paused one skipped: it checks the groups, moves the
    // clock on by 0.25 and empties the pause queue.
    m_pField->update(0.25f);
    EXPECT_EQ(m_services.groupChecks, 1);
    EXPECT_FLOAT_EQ(BehaviorTree::Delay::m_fTime, clock + 0.25f);
    EXPECT_TRUE(m_pField->getAsyncApply().m_lstPauseDelay.empty());
}

// Unlike onPauseGame, the script command acts at once, so no update is needed before the checks.
// The potion manager is exempt from the pause, and the string '0' counts as false and resumes.
TEST_F(BattleFieldTest, ScriptPauseWithoutUI) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    engine::Node* unit = engine::Node::create();
    m_pField->getMap()->addChild(unit);
    unit->scheduleUpdate();
    run("bf:_Lua_PauseGame(true, false)");
    EXPECT_TRUE(m_pField->isPaused());
    EXPECT_TRUE(paused(unit));
    ASSERT_NE(CRVPotionManager::existing(), nullptr);
    EXPECT_FALSE(paused(CRVPotionManager::existing()));
    EXPECT_EQ(m_services.groupsCanUpdate, (std::vector<bool>{true}));
    run("bf:_Lua_PauseGame('0')");
    EXPECT_FALSE(m_pField->isPaused());
    EXPECT_FALSE(paused(unit));
}

// Pauses are counted per node. The boss gets both requests and stands at 2, the hero is spared the
// first and stands at 1. One resume brings them to 1 and 0, so only the hero moves again; the
// resume after the latch frees the boss.
TEST_F(BattleFieldTest, QueuedPausesNestAndApplyInTheNextUpdate) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    start(1);
    engine::Node* boss = engine::Node::create();
    engine::Node* hero = engine::Node::create();
    m_pField->getMap()->addChild(boss);
    m_pField->getMap()->addChild(hero);
    boss->scheduleUpdate();
    hero->scheduleUpdate();
    // Nodes in this set are left out of that one request only; the second pause, with a null set,
    // reaches the hero as well.
    const CRVPauseNode::NodeSet spareHero{hero};
    EXPECT_TRUE(m_pField->onPauseGame(true, &spareHero));
    EXPECT_TRUE(m_pField->onPauseGame(true, nullptr));
    EXPECT_FALSE(paused(boss)); // nothing before the update
    m_pField->update(0.1f);
    EXPECT_TRUE(paused(boss));
    EXPECT_TRUE(paused(hero));
    EXPECT_EQ(m_pField->getMapPauseNode()->getPauseCount(boss), 2);
    EXPECT_EQ(m_pField->getMapPauseNode()->getPauseCount(hero), 1);

    // A pause and its resume in one step cancel out.
    m_pField->onPauseGame(true, nullptr);
    m_pField->onPauseGame(false, nullptr);
    m_pField->update(0.1f);
    EXPECT_EQ(m_pField->getMapPauseNode()->getPauseCount(boss), 2);

    m_pField->onPauseGame(false, nullptr);
    m_pField->update(0.1f);
    EXPECT_TRUE(paused(boss));
    EXPECT_FALSE(paused(hero));

    // Once the outcome is latched, pauses are refused and resumes still apply.
    EXPECT_TRUE(m_pField->getAsyncApply().scheduleSuccess());
    EXPECT_FALSE(m_pField->onPauseGame(true, nullptr));
    EXPECT_TRUE(m_pField->onPauseGame(false, nullptr));
    m_pField->update(0.1f);
    EXPECT_FALSE(paused(boss));
    // The update that applied the late resume also consumed the pending victory.
    EXPECT_FALSE(m_pField->getAsyncApply().m_bSuccessPending);
}

// The battle-wide pause counts 1 and the node's own pause makes it 2, so the first resume leaves
// the unit paused and the second frees it. The battle was never started, yet update() still
// applies the queue.
TEST_F(BattleFieldTest, NativePauseNodeCountsRegisteredChildren) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    engine::Node* unit = engine::Node::create();
    m_pField->getMap()->addChild(unit);
    unit->scheduleUpdate();
    m_pField->onPauseGame(true, nullptr);
    m_pField->update(0.1f);
    m_pField->pauseNode(unit, true);
    m_pField->pauseNode(unit, false);
    EXPECT_TRUE(paused(unit));
    m_pField->pauseNode(unit, false);
    EXPECT_FALSE(paused(unit));
}

// The latch works as a plain value without a field. removeDelayPause drops the waiting pause but
// keeps the resume, since losing a resume would leave nodes paused for good. Latching the victory
// then empties the whole queue, so a resume has to be queued after it to count.
TEST(AsyncApplyTest, OutcomeLatch) {
    lua_RVBattleField::AsyncApply latch;
    EXPECT_TRUE(latch.isUnfinished());
    latch.schedulePauseBattle({{}, true});
    latch.schedulePauseBattle({{}, false});
    latch.removeDelayPause();
    ASSERT_EQ(latch.m_lstPauseDelay.size(), 1u);
    EXPECT_FALSE(latch.m_lstPauseDelay.front().m_bPause);
    EXPECT_TRUE(latch.scheduleSuccess());
    EXPECT_TRUE(latch.m_lstPauseDelay.empty());
    EXPECT_FALSE(latch.scheduleSuccess());
    // A defeat after a latched victory is accepted once.
    EXPECT_TRUE(latch.applyFailed());
    EXPECT_FALSE(latch.applyFailed());
    EXPECT_EQ(latch.m_nState, 3);
}

TEST_F(BattleFieldTest, ClearGameDataEmptiesTheMap) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    start(1);
    engine::Node* unit = engine::Node::create();
    m_pField->getMap()->addChild(unit);
    // A long action that cannot end by itself, as nothing advances time here; a count of 0
    // afterwards means the clearing stopped it.
    m_pField->getMap()->runAction(engine::DelayTime::create(5));
    // Holds the army through the clearing, which takes it off the map and makes the field forget
    // it, so the pointer in m_services stays valid until the release at the end.
    m_services.army->retain();
    m_pField->getMap()->addChild(m_services.army);
    run("bf:_Lua_ClearGameData()");
    EXPECT_EQ(m_pField->getMap()->getChildrenCount(), 0u);
    EXPECT_EQ(m_pField->getMap()->numberOfRunningActions(), 0u);
    EXPECT_EQ(m_pField->getArmy(), nullptr);
    m_services.army->release();
}

TEST_F(BattleFieldTest, OnExitPurgesTheBattle) {
    ASSERT_NE(scriptField(), nullptr);
    // Any non-null node would do: the pointer is set so that its reset by the exit can be seen.
    lua_RVBattleField::m_pGameUILayer = m_pScene;
    enter();
    start(1);
    // Loaded after the start, so the item is certainly in set 5 when the field leaves. The check
    // below accepts either outcome, the whole set gone or only its "Groups" item.
    CRVSpriteConfigManager::share()->load(R"({"g":{"Groups":{"nCount":2}}})", 5, 2);
    // The test's own reference keeps the field alive after it leaves its parent, so its state can
    // still be read below.
    m_pField->removeFromParent();
    EXPECT_EQ(lua_RVBattleField::m_pShareBattleField, nullptr);
    EXPECT_EQ(lua_RVBattleField::m_pGameUILayer, nullptr);
    EXPECT_NE(RVBattleRandom::shared(), m_pField);
    EXPECT_EQ(m_pField->getLowerDarkLayer(), nullptr);
    EXPECT_EQ(m_services.purges, 1);
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    EXPECT_TRUE(!level || !level->find("Groups"));
    EXPECT_FALSE(m_pField->isScheduled(schedule_selector(lua_RVBattleField::checkAllDevilDead)));
}

// A leaving field clears the shared pointers only if they still name it. The newer field never
// enters the stage, so it is its destruction, not an exit, that clears them at the end.
TEST_F(BattleFieldTest, AnOlderFieldLeavingKeepsTheNewerShared) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    auto* newer = new lua_RVBattleField(); // asserts, then takes over
    EXPECT_EQ(lua_RVBattleField::m_pShareBattleField, newer);
    EXPECT_EQ(RVBattleRandom::shared(), newer);
    m_pField->removeFromParent();
    EXPECT_EQ(lua_RVBattleField::m_pShareBattleField, newer);
    EXPECT_EQ(RVBattleRandom::shared(), newer);
    newer->release();
    EXPECT_EQ(lua_RVBattleField::m_pShareBattleField, nullptr);
    EXPECT_NE(RVBattleRandom::shared(), newer);
}

// A second map while the field is on stage takes the place of the first:
// the gangs that lived on the old map are gone, and the camera moves over.
TEST_F(BattleFieldTest, ASecondMapOnStageReplacesTheFirst) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    start(1);
    CRVTMXTiledMap* first = m_pField->getMap();
    // The army must live on the first map for this case: it goes away with that map, and the field
    // has to forget it instead of keeping a dangling pointer.
    first->addChild(m_services.army);
    ASSERT_NE(CRVCamera::existing(), nullptr);
    EXPECT_EQ(CRVCamera::existing()->getMap(), first);
    run("bf:_Lua_LoadMap('" + fixture("battle_map.tmx") + "')");
    CRVTMXTiledMap* second = m_pField->getMap();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_pField->getArmy(), nullptr);
    ASSERT_NE(CRVCamera::existing(), nullptr);
    EXPECT_EQ(CRVCamera::existing()->getMap(), second);
    EXPECT_EQ(CRVCamera::existing()->getParent(), second);
    EXPECT_EQ(m_pField->getLowerDarkLayer()->getParent(), second);
    // The environment is set up once per map, so the replacement adds a second entry.
    EXPECT_EQ(m_services.lifeCycleSteps, (std::vector<std::string>{"environment", "environment"}));
    // One more group check after one more update shows that the battle goes on running on the new
    // map.
    const int checks = m_services.groupChecks;
    m_pField->update(0.1f);
    EXPECT_EQ(m_services.groupChecks, checks + 1);
}

// A retry screen builds the next battle before the current one leaves: the
// old field's exit leaves the new battle's singletons and level data alone.
TEST_F(BattleFieldTest, AnOlderFieldLeavingPurgesNothingOfTheNewer) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    start(1);
    lua_RVBattleField* older = m_pField;
    // Assigning bf again takes away the script's hold on the old field. The native reference, now
    // in older, keeps it alive until its exit has been tested.
    run("bf = RVBattleField()\nbf:_Lua_LoadMap('" + fixture("battle_map.tmx") + "')");
    m_pField = lua_RVBattleField::m_pShareBattleField;
    ASSERT_NE(m_pField, older);
    // Takes the place of the reference held on the old field, which is released by hand after its
    // exit.
    m_pField->retain();
    // This data belongs to the newer battle although the older field is still on stage, so finding
    // "Groups" after the older one leaves shows that set 5 was not cleared.
    CRVSpriteConfigManager::share()->load(R"({"g":{"Groups":{"nCount":2}}})", 5, 2);
    start(1);
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    lua_RVBattleField::m_pGameUILayer = m_pScene;
    // Compared as a difference, since building and starting two battles may already have counted.
    const int purges = m_services.purges;
    older->removeFromParent();
    older->release();
    EXPECT_EQ(m_services.purges, purges);
    EXPECT_EQ(CRVNotificationCenter::sharedNotificationCenter(), centre);
    EXPECT_EQ(lua_RVBattleField::m_pGameUILayer, m_pScene);
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    EXPECT_TRUE(level && level->find("Groups"));
    EXPECT_EQ(lua_RVBattleField::m_pShareBattleField, m_pField);
    // The pointer is static; it is reset here because the newer field never exits in this test and
    // would otherwise leave it naming this scene.
    lua_RVBattleField::m_pGameUILayer = nullptr;
}

// Leaving the scene: the environment and rising-number nodes let go, then
// the battle singletons in the field's order whichever subsystem owns
// them, then (after the scene's exit) the unit pools.
TEST_F(BattleFieldTest, OnExitPurgesInTheFieldsOrder) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    start(1);
    EXPECT_EQ(m_services.lifeCycleSteps, std::vector<std::string>{"environment"});
    // Drops the entry from loading the map, so that the comparison below covers the steps of the
    // exit alone and in full order.
    m_services.lifeCycleSteps.clear();
    m_pField->removeFromParent();
    const std::vector<std::string> expected = {
        "no environment",   "no rise node", "DropThing",     "QTESystem",     "plot reset",
        "RiseLabelControl", "GoldLabel",    "PluginManager", "GroupsCreater", "pools",
    };
    EXPECT_EQ(m_services.lifeCycleSteps, expected);
}

// The darkening's callbacks run once the fade or the flash has ended; a
// nested request, which changes nothing to see, calls back at once.
TEST_F(BattleFieldTest, DarkeningCallsBackWhenItsFadeEnds) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    std::vector<std::string> calls;
    // The callbacks keep a reference to calls and a bare pointer to the text, so they may run only
    // while calls is in scope and with string literals as names.
    auto note = [&calls](const char* what) {
        return engine::CallFunc::create([&calls, what] { calls.push_back(what); });
    };
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // Time moves in steps of 0.01 s, so a callback is noticed at most one step late. Adding 0.5
    // rounds the count, as 0.1f / 0.01f could otherwise be cut down to 9.
    auto advance = [scheduler](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.01f + 0.5f); ++i)
            scheduler->update(0.01f);
    };
    // Dark and flash overlap. After 0.1 s neither has called back, the nested request reports by
    // 0.12 s, the first fade by 0.22 s and the 0.4 s flash by 0.52 s, so each callback follows its
    // own effect.
    m_pField->setLayerDark(true, note("dark"));
    m_pField->setCutInDark(0.4f, note("flash"));
    advance(0.1f);
    EXPECT_TRUE(calls.empty());
    m_pField->setLayerDark(true, note("nested"));
    advance(0.02f);
    EXPECT_EQ(calls, std::vector<std::string>{"nested"});
    advance(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"nested", "dark"}));
    advance(0.3f);
    EXPECT_EQ(calls.back(), "flash");
    // Two dark requests need two releases. The first only undoes the nesting; the second starts
    // the fade back, which is still running after 0.5 s and has ended by 0.7 s.
    m_pField->setLayerDark(false);
    m_pField->setLayerDark(false, note("light"));
    advance(0.5f);
    EXPECT_EQ(calls.back(), "flash");
    advance(0.2f);
    EXPECT_EQ(calls.back(), "light");
}

// A file that cannot be found and a call without arguments end the same way: the field exists but
// has no map, and its player side stays 0 where a loaded map gives 1.
TEST_F(BattleFieldTest, MissingMapLoadsNothing) {
    run("bf = RVBattleField()\nbf:_Lua_LoadMap('nowhere.tmx')\nbf:_Lua_LoadMap()");
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getMap(), nullptr);
    EXPECT_EQ(field->getPlayerSide(), 0);
}

TEST_F(BattleFieldTest, VibrationShakesTheFieldsGrandparent) {
    ASSERT_NE(scriptField(), nullptr);
    enter();
    CRVTMXTiledMap* map = m_pField->getMap();
    EXPECT_EQ(map->getShakenNode(), m_pScene);
    map->playVibration(true);
    EXPECT_NE(m_pScene->getActionByTag(CRVTMXTiledMap::kVibrationTag), nullptr);
    // Moves the scene as if it were stopped in the middle of a shake. Ending the vibration must
    // bring back the stored origin and not leave the scene at (9, 9).
    m_pScene->setPosition(engine::Point(9, 9));
    map->playVibration(false);
    EXPECT_EQ(m_pScene->getActionByTag(CRVTMXTiledMap::kVibrationTag), nullptr);
    EXPECT_EQ(m_pScene->getPosition(), map->getShakeOrigin());
}

} // namespace

namespace {

// The demo's own map loads into a battle field as the demo script does it.
TEST_F(BattleFieldTest, DemoMapLoads) {
    const std::string map = std::string(VEK2_SOURCE_DIR) + "/content/demo/map/battle_demo.tmx";
    // The whole sequence runs in one script without any update in between. Clearing the game data
    // empties the map but does not unload it, so its size and ground types can still be read and
    // the state is still Playing.
    run("bf = RVBattleField()\nbf:_Lua_LoadMap('" + map +
        "')\nbf:_Lua_StartGame(1, 1, 1, '', 0, false)\n"
        "bf:_Lua_PauseGame(true)\nbf:_Lua_PauseGame(false)\nbf:_Lua_ClearGameData()");
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->getMap(), nullptr);
    EXPECT_EQ(field->getMap()->getMapSize(), engine::Size(20, 6));
    EXPECT_EQ(field->getMap()->getGroundManager().getGroundType(12, 0), 2);
    EXPECT_EQ(field->getState(), lua_RVBattleField::Playing);
}

} // namespace

namespace {

// The three setters share one rule: text is loaded unless the second argument is true, in which
// case the text is ignored, even when nil, and a test file is read. Both nil and the text 'null'
// mean there is nothing to load.
TEST_F(BattleFieldTest, LevelDataComesAsTextOrFromTheTestFilesIntoSetFive) {
    ASSERT_NE(scriptField(), nullptr);
    struct Case {
        const char* call;
        const char* item; // the item it adds to set 5, or null for none
    } cases[] = {
        {"bf:setLevelData('null')", nullptr},
        {"bf:setLevelData(nil)", nullptr},
        {"bf:setLevelData('null', false)", nullptr},
        {R"(bf:setLevelData('{"g":{"fromText":{"n":1}}}'))", "fromText"},
        {R"(bf:setDropData('{"g":{"dropText":{"n":1}}}', false))", "dropText"},
        {"bf:setSendTroops('null', true)", "fromTroopFile"},
        {"bf:setLevelData('ignored', true)", "fromNPCFile"},
        {"bf:setDropData(nil, true)", "fromDropFile"},
    };
    for (const Case& c : cases) {
        // Clears the set before each call, so a count of 1 can come only from the call under test.
        CRVSpriteConfigManager::share()->remove(5);
        run(c.call);
        CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
        // The set may not exist at all when nothing was loaded; that counts as zero items.
        const std::size_t items = level ? level->getItems().size() : 0;
        EXPECT_EQ(items, c.item ? 1u : 0u) << c.call;
        if (c.item) EXPECT_NE(level->find(c.item), nullptr) << c.call;
    }
}

} // namespace

namespace {

TEST_F(BattleFieldTest, NoticesReachTheCallbackObjectOrTheirGlobalFallbacks) {
    ASSERT_NE(scriptField(), nullptr);
    // The field's notices go through this global state, so it points at the fixture's own Lua
    // state for the test and is put back at the end.
    lua_State* previous = g_pLuaState;
    g_pLuaState = L;
    std::vector<std::string> checks;
    // Collects failed checks as text, so the kill notice without a callback object can be compared
    // below. The hook refers to a local vector and has to be removed before that goes out of
    // scope.
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&checks](const char* message, const char*, const char*, int) {
            checks.emplace_back(message);
            return true;
        });
    // Each function logs one line into calls. The global onWave logs only how many arguments it
    // got, which proves that the fallback passes none, while the functions in full take the object
    // as self.
    run("calls = {}\n"
        "local function note(text) calls[#calls + 1] = text end\n"
        "function warning() note('global warning') end\n"
        "function onWave(...) note('global wave ' .. select('#', ...)) end\n"
        "function showFieldBlood(show, value) note('global blood') end\n"
        "full = {warning = function(self) note('warning') end,\n"
        "        showFieldBlood = function(self, show, value) note('blood ' .. tostring(show) .. ' ' .. "
        "value) "
        "end,\n"
        "        onKill = function(self, key) note('kill ' .. key) end,\n"
        "        onWave = function(self, n, c, t, l) note('wave ' .. n .. c .. t .. l) end}\n"
        "bf:setKillEnemyCallBack('onKill')\nbf:setWaveCallBack('onWave')");
    // Without a callback object: the global warning and wave (without
    // arguments), and a failed check for the kill.
    m_pField->warning();
    m_pField->luaNoticeWave(1, 2, 1.5f, 7);
    m_pField->luaNoticeKillEnemy("3-1-1");
    // With one: its functions; an empty key reports nothing.
    m_pField->setCallbackLuaObjectName("full");
    m_pField->warning();
    // The four arguments are joined without separators: 2, 2, 0 and -1 give "wave 220-1".
    m_pField->luaNoticeWave(2, 2, 0, -1);
    m_pField->luaNoticeKillEnemy("3-1-2");
    m_pField->luaNoticeKillEnemy("");
    // An object without those functions is skipped silently.
    run("empty = {}");
    m_pField->setCallbackLuaObjectName("empty");
    m_pField->warning();
    m_pField->luaNoticeKillEnemy("3-1-3");
    // The warnings registered the field once for the end of boss plots; the
    // field's blood has no global fallback.
    CRVNotificationCenter::sharedNotificationCenter()->postNotification("Notification_BossPlot_End");
    // Without a registered name the kill notice is dropped quietly: "3-1-4" shows up neither in
    // the calls nor as a failed check.
    run("bf:setKillEnemyCallBack(nil)");
    m_pField->setCallbackLuaObjectName("full");
    // The earlier post found the empty object and logged nothing. This one logs "blood true 0"
    // exactly once, although warning() ran three times, so the field is registered a single time.
    CRVNotificationCenter::sharedNotificationCenter()->postNotification("Notification_BossPlot_End");
    m_pField->luaNoticeKillEnemy("3-1-4");
    std::vector<std::string> calls;
    lua_getglobal(L, "calls");
    // Lua arrays start at 1. Each string is copied before the pop, because the pointer from
    // lua_tostring is only sure to be valid while the value is on the stack.
    for (int i = 1; i <= static_cast<int>(luaL_len(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        calls.emplace_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"global warning", "global wave 0", "warning", "wave 220-1",
                                               "kill 3-1-2", "blood true 0"}));
    // One entry in total: the kill notice sent before a callback object was named. The empty
    // object and the removed callback added none.
    EXPECT_EQ(checks,
              std::vector<std::string>{"luaNoticeKillEnemy ! g_RVBattleField has Not The function! "});
    engine::ScriptEngineManager::sharedManager()->setAssertHook({});
    g_pLuaState = previous;
}

} // namespace
