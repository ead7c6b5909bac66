/*
 * Plays battles to their end and checks what follows a victory or a defeat: slow motion, halted
 * armies, idle checks, the finish plot and the report to the script. A test usually sets the slow
 * motion rules with stage(), brings a battle on stage with play(), ends it, and then moves time on
 * with advance() to look just before and just after each deadline. Results are read from the Lua
 * list "calls", which the callback object fills in order. The time scale belongs to the shared
 * scheduler and outlives a battle, so its return to 1 is checked as well.
 */
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVRecord.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "BattleFieldFixture.h"
#include "BattleFieldTestSupport.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace battle_test;

namespace {

float timeScale() {
    return engine::Director::sharedDirector()->getScheduler()->getTimeScale();
}

// A battle on stage whose end the scripts hear through a callback object
// "ends" that notes each result in the list "calls".
class BattleEndTest : public BattleFieldTest {
protected:
    // Puts the two slow motion settings under key 2, removing what is there first because a test
    // may call this more than once. The tests call it before play().
    void stage(float scale, float slowTime) {
        CRVSpriteConfigManager::share()->remove(2);
        const std::string rules = R"({"g":{"Stage":{"fTimeScaleForStageClear":)" + std::to_string(scale) +
                                  R"(,"fSlowMotionTimeForStageClear":)" + std::to_string(slowTime) + "}}}";
        CRVSpriteConfigManager::share()->load(rules.c_str(), 2, 2);
    }
    // The callback object is handed over before the battle is entered and started. The script
    // notes '?' instead of 'complete' if the method gets another object as self. A failed ASSERT
    // leaves just this helper and not the calling test. One enemy gang is created, so removing it
    // is enough to win.
    void play(int chapterType = 1, bool withObject = true) {
        ASSERT_NE(scriptField(), nullptr);
        becomeMainState();
        m_checks.clear(); // the map's preset sprite the pool cannot make
        run("calls = {}\n"
            "local function note(text) calls[#calls + 1] = text end\n"
            "ends = {onLevelComplete = function(self) note(self == ends and 'complete' or '?') end,\n"
            "        onLevelOver = function(self) note('over') end,\n"
            "        ReplayFinish = function(self) note('replay') end,\n"
            "        commitRecord = function(self, text) note('record ' .. text) end}");
        if (withObject) run("bf:setCallbackLuaObject(ends)");
        enter();
        start(chapterType);
        m_checks.clear(); // the test has no HUD layer for the black cover
        m_pArmy = m_services.army;
        m_pEnemy = m_pField->createLoafer(engine::Point(3, 1));
    }
    // The last enemy gang leaves with every group spawned.
    void win() { m_pField->removeLoafer(m_pEnemy); }
    std::vector<std::string> calls() { return scriptList("calls"); }
    // Tells whether the repeated victory check is still scheduled on the field, which shows if a
    // battle has stopped looking for its end.
    bool checking() { return m_pField->isScheduled(schedule_selector(lua_RVBattleField::checkAllDevilDead)); }

    FakeArmy* m_pArmy = nullptr;
    CRVGangUp* m_pEnemy = nullptr;
};

TEST_F(BattleEndTest, VictorySlowsDownHaltsTheArmyAndReportsAfterTheIdleChecks) {
    stage(0.5f, 1.0f);
    play();
    ASSERT_NE(m_pArmy, nullptr);
    // The hold is already on before the enemy is gone. It is released by the time slow motion is
    // over, and the idle checks count from there.
    ASSERT_TRUE(m_pField->isVictoryCheckHeld());
    win();
    EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Won);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f); // the next update starts the slow motion
    advance(0.01f);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    // One second of scaled time: two of real time.
    advance(1.9f);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    EXPECT_FALSE(m_pArmy->isWaiting());
    advance(0.15f);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(m_pArmy->isWaiting());
    EXPECT_FALSE(m_pField->isVictoryCheckHeld());
    // 1.5 s of idle checks, then the walk out and 0.5 s later the report.
    advance(1.9f);
    EXPECT_TRUE(calls().empty());
    // The finish plot has been asked for once by now. As it doesn't run here, the army is set
    // moving again for the walk out.
    EXPECT_EQ(m_services.finishPlots, 1);
    EXPECT_FALSE(m_pArmy->isWaiting());
    EXPECT_FALSE(checking());
    advance(0.6f);
    EXPECT_EQ(calls(), std::vector<std::string>{"complete"});
    // More time passes to show that the report isn't repeated.
    advance(2.0f);
    EXPECT_EQ(calls(), std::vector<std::string>{"complete"});
    EXPECT_TRUE(m_checks.empty());
}

TEST_F(BattleEndTest, FightingAndPausesDelayTheVictoryWithoutLosingIdleTime) {
    stage(1.0f, 0);
    play();
    win();
    advance(0.05f); // the slow motion of no time ends at the next action step
    EXPECT_FALSE(m_pField->isVictoryCheckHeld());
    // A fight keeps the idle time at 0 however long it lasts, here for 3 s.
    m_pArmy->m_bFighting = true;
    advance(3.0f);
    EXPECT_FLOAT_EQ(lua_RVBattleField::getIdleTime(), 0);
    m_pArmy->m_bFighting = false;
    advance(0.95f);
    const float idle = lua_RVBattleField::getIdleTime();
    EXPECT_GT(idle, 0.5f);
    // The fight and the pause are tested in turn. The fighting flag is cleared while the game is
    // paused, so in the second 2 s the pause alone has to hold the count.
    m_pArmy->m_bFighting = true;
    advance(2.0f);
    run("bf:_Lua_PauseGame(true)");
    m_pArmy->m_bFighting = false;
    advance(2.0f);
    EXPECT_FLOAT_EQ(lua_RVBattleField::getIdleTime(), idle);
    EXPECT_TRUE(calls().empty());
    run("bf:_Lua_PauseGame(false)");
    // What is left of the 1.5 s, one more check and the walk out: had the
    // fight or the pause reset the idle time, 2.3 s would be needed.
    advance(1.5f);
    EXPECT_EQ(calls(), std::vector<std::string>{"complete"});
}

TEST_F(BattleEndTest, AFinishPlotEndsTheBattleInsteadOfTheVictory) {
    stage(1.0f, 0);
    // With a plot that runs, the victory goes no further: the plot is asked for once, the army
    // stays halted and the script hears nothing.
    m_services.finishPlotRuns = true;
    play();
    win();
    advance(3.0f);
    EXPECT_EQ(m_services.finishPlots, 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(m_pArmy->isWaiting()); // no walk out
}

// Each row is played twice, once won and once lost, on a new field. Chapter type 9999 commits a
// record before the result. A replay reports just its own end, even with that chapter type, and a
// quick result reports nothing. No time is advanced, so the reports must come within the call that
// ends the battle.
TEST_F(BattleEndTest, TheReportFollowsRecordingAndReplay) {
    const struct {
        const char* name;
        int chapterType;
        bool quickResult, replay, withObject;
        std::vector<std::string> won, lost;
        int checks;
    } cases[] = {
        {"plain", 1, false, false, true, {"complete"}, {"over"}, 0},
        {"arena records", 9999, false, false, true, {"record", "complete"}, {"record", "over"}, 0},
        {"quick result", 1, true, false, true, {}, {}, 0},
        {"replay", 9999, false, true, true, {"replay"}, {"replay"}, 0},
        {"no callback object", 1, false, false, false, {}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool won : {true, false}) {
            // Objects autoreleased during a pass are let go at its end and don't pile up over the
            // ten battles.
            engine::ThreadAutoreleasePool pool;
            ASSERT_NE(scriptField(), nullptr);
            m_checks.clear(); // the map's preset sprite the pool cannot make
            if (c.quickResult) run("bf:setQuickResult(true)");
            if (c.replay) run("bf:setReplay('{\"Track\":{\"Seed\":{\"0\":5}}}')");
            becomeMainState();
            // The record's text depends on the battle, so it is noted as 'record' when its first
            // nine characters are the expected opening. Other text is noted as it is and would
            // fail the comparison.
            run("calls = {}\n"
                "ends = {onLevelComplete = function(self) calls[#calls + 1] = 'complete' end,\n"
                "        onLevelOver = function(self) calls[#calls + 1] = 'over' end,\n"
                "        ReplayFinish = function(self) calls[#calls + 1] = 'replay' end,\n"
                "        commitRecord = function(self, text)\n"
                "            calls[#calls + 1] = text:sub(1, 9) == '{\"Track\":' and 'record' or text end}");
            if (c.withObject) run("bf:setCallbackLuaObject(ends)");
            enter();
            start(c.chapterType);
            m_checks.clear(); // the test has no HUD layer for the black cover
            if (won) {
                m_pField->removeLoafer(m_pField->createLoafer(engine::Point(3, 1)));
                run("bf:quickGameFinish()");
            } else {
                run("bf:showGameEnd()");
            }
            EXPECT_EQ(calls(), won ? c.won : c.lost) << (won ? "won" : "lost");
            // A missing callback object is reported through one check message. The other rows must
            // leave none.
            EXPECT_EQ(static_cast<int>(m_checks.size()), c.checks);
            for (const std::string& check : m_checks)
                EXPECT_EQ(check, "g_RVBattleField has Not The function! ");
            m_pField->removeFromParent();
            m_pField->release();
            m_pField = nullptr;
            // The script's own reference to the field has to go too before the next pass makes a
            // new one.
            run("bf = nil collectgarbage()");
            // The record object is shared and outlives the field, so a mode left on would reach
            // the next pass.
            CRVRecord::share()->setRecordMode(CRVRecord::Off);
        }
    }
}

// Unlike a battle with no callback object, an object that merely lacks the method leaves no check
// message, and the battle is still lost.
TEST_F(BattleEndTest, AnObjectWithoutTheFunctionIsSkippedSilently) {
    play(1, false);
    run("bf:setCallbackLuaObject({})");
    run("bf:showGameEnd()");
    EXPECT_TRUE(m_checks.empty());
    EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Lost);
}

// The report is due 0.5 s after the slow motion, which lasts 1 / 0.5 = 2 s of real time. That
// makes 2.5 s, between the 2.4 and 2.65 of the first row. Without slow motion it is 0.5 s, between
// 0.45 and 0.6.
TEST_F(BattleEndTest, DefeatHaltsTheEnemyKillsTheArmyAndReportsOnce) {
    const struct {
        bool slowMotion;
        float beforeReport, afterReport; // seconds of unscaled time
    } cases[] = {
        {true, 2.4f, 2.65f}, // 1 s at half speed, then 0.5 s
        {false, 0.45f, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slowMotion);
        engine::ThreadAutoreleasePool pool;
        stage(0.5f, 1.0f);
        play();
        FakeUnit* alive = FakeUnit::create(1, 0, 0, 1);
        FakeUnit* dead = FakeUnit::create(1, 0, 0, 1);
        // Just one unit is given hit points, so the kill at the end has to pick it and skip the
        // other.
        alive->m_hp = 10;
        m_pField->getMap()->addChild(alive);
        m_pField->getMap()->addChild(dead);
        m_pArmy->m_units = {alive, dead};
        // Set to true so that the false expected after the report shows the defeat cleared it.
        m_pArmy->setDragCondition(true);
        m_pField->showGameFailed(alive, c.slowMotion);
        m_pField->showGameFailed(alive, c.slowMotion); // refused by the latch
        EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Lost);
        EXPECT_FALSE(checking());
        // Without slow motion the army halts within the call. With it, the army isn't halted yet
        // at this point.
        EXPECT_EQ(m_pArmy->isWaiting(), !c.slowMotion);
        advance(0.01f);
        EXPECT_FLOAT_EQ(timeScale(), c.slowMotion ? 0.5f : 1.0f);
        advance(c.beforeReport - 0.01f);
        EXPECT_TRUE(calls().empty());
        // Just before the deadline the enemy still moves and the unit lives, so the halt, the kill
        // and the report all fall in the last short window.
        EXPECT_FALSE(m_pEnemy->isWaiting());
        EXPECT_EQ(alive->m_kills, 0);
        advance(c.afterReport - c.beforeReport);
        EXPECT_EQ(calls(), std::vector<std::string>{"over"});
        EXPECT_TRUE(m_pEnemy->isWaiting());
        EXPECT_EQ(alive->m_kills, 1);
        EXPECT_EQ(dead->m_kills, 0);
        EXPECT_FALSE(m_pArmy->satisfyDragCondition());
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        advance(3.0f);
        EXPECT_EQ(calls(), std::vector<std::string>{"over"});
        m_pField->removeFromParent();
        m_pField->release();
        m_pField = nullptr;
        run("bf = nil collectgarbage()");
    }
}

// The latch that refuses a second defeat doesn't stop a defeat after a victory. In the 5 s that
// follow, the pending victory must not report: 'over' is the single entry, with no 'complete'
// before or after it.
TEST_F(BattleEndTest, ADefeatAfterALatchedVictoryTurnsTheBattleIntoALoss) {
    stage(1.0f, 0);
    play();
    win();
    advance(0.05f);
    m_pField->showGameFailed(nullptr, false);
    EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Lost);
    advance(5.0f);
    EXPECT_EQ(calls(), std::vector<std::string>{"over"});
}

TEST_F(BattleEndTest, ShowGameEndLosesOnlyAPlayingBattle) {
    stage(1.0f, 0);
    play();
    FakeUnit* alive = FakeUnit::create(1, 0, 0, 1);
    alive->m_hp = 5;
    m_pField->getMap()->addChild(alive);
    m_pArmy->m_units = {alive};
    // No time is advanced here: the loss, the kill, the halted enemy and the report are all there
    // when the call returns.
    run("bf:showGameEnd()");
    EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Lost);
    EXPECT_EQ(calls(), std::vector<std::string>{"over"});
    EXPECT_EQ(alive->m_kills, 1);
    EXPECT_TRUE(m_pEnemy->isWaiting());
    // A decided battle: nothing more.
    run("bf:showGameEnd()");
    EXPECT_EQ(calls(), std::vector<std::string>{"over"});
    // quickGameFinish reports the decided outcome again.
    run("bf:quickGameFinish()");
    EXPECT_EQ(calls(), (std::vector<std::string>{"over", "over"}));
}

TEST_F(BattleEndTest, TimeScaleResetsAfterItsDurationOfScaledTime) {
    play();
    m_pField->setTimeScale(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    // One second of scaled time at 0.5 takes 2 s of real time, so 1.9 s is still inside and 2.05 s
    // is past the end.
    advance(1.9f);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    advance(0.15f);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // A new scale cancels the pending reset.
    m_pField->setTimeScale(0.5f, 1.0f);
    // A duration of -1 plans no reset. The 5 s that follow would be enough for the cancelled one
    // to show.
    m_pField->setTimeScale(0.25f, -1);
    advance(5.0f);
    EXPECT_FLOAT_EQ(timeScale(), 0.25f);
    // The ratio divides the current scale: 0.25 / 2 = 0.125. A ratio of 0 is refused, leaving the
    // scale as it was and one check message.
    m_pField->setTimeScaleByRatio(2.0f, -1);
    EXPECT_FLOAT_EQ(timeScale(), 0.125f);
    m_pField->setTimeScaleByRatio(0, -1);
    EXPECT_FLOAT_EQ(timeScale(), 0.125f);
    EXPECT_EQ(m_checks.size(), 1u);
    m_pField->resetTimeScale();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattleEndTest, LeavingInSlowMotionRestoresTheTimeScaleAndTheNextBattleStartsIdle) {
    // Ten seconds of slow motion make sure that the battle is left in the middle of it.
    stage(0.5f, 10.0f);
    play();
    win();
    advance(0.05f);
    ASSERT_FLOAT_EQ(timeScale(), 0.5f);
    // Taking the field off the stage is enough to restore the scale, before the last references
    // are released.
    m_pField->removeFromParent();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    m_pField->release();
    m_pField = nullptr;
    run("bf = nil collectgarbage()");

    // A battle left with idle time counted: the next one starts from 0.
    stage(1.0f, 0);
    play();
    win();
    // 0.7 s is long enough to count some idle time but short of the 1.5 s that would finish the
    // checks.
    advance(0.7f);
    ASSERT_GT(lua_RVBattleField::getIdleTime(), 0);
    m_pField->removeFromParent();
    m_pField->release();
    m_pField = nullptr;
    run("bf = nil collectgarbage()");
    play();
    // The idle time is read from the class and not from a field, so it could outlive the first
    // battle. Starting the second one has to clear it.
    EXPECT_FLOAT_EQ(lua_RVBattleField::getIdleTime(), 0);
}

} // namespace
