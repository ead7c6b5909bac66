/*
 * Checks that script coroutines sleep by the battle's clock, and that units are created at once or
 * after a delay. play() comes first in each test: it makes the C++ functions known to Lua, defines
 * the helpers and starts the battle. A test then starts coroutines, which suspend themselves in
 * the field's sleep service, moves time on with advance() and compares the list "log" with the
 * names of those that have woken. The creation tests read the units from the services' list "made"
 * instead.
 */
#include "src/battle/field/CRVLuaSleep.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleFieldGlobals.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "BattleFieldFixture.h"
#include "BattleFieldTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace battle_test;

namespace {

// A battle on stage whose script state knows the field's globals; the
// script's coroutines note what they do in the list "log".
class BattleSleepTest : public BattleFieldTest {
protected:
    void play() {
        ASSERT_NE(scriptField(), nullptr);
        becomeMainState();
        m_checks.clear();
        // Coroutines share the globals of the state that made them, so registering in L is enough
        // for a sleep called inside one.
        lua_register(L, "sleep", scriptSleep);
        lua_register(L, "waitingForAllDevilDead", scriptWaitingForAllDevilDead);
        lua_register(L, "createSprite", scriptCreateSprite);
        run("log = {}\n"
            "function note(text) log[#log + 1] = text end\n"
            // A coroutine that sleeps, notes its name, and is left to the
            // sleep service alone: nothing of the script keeps it.
            "function sleeper(name, seconds, wait)\n"
            "    local co = coroutine.create(function()\n"
            "        if wait then waitingForAllDevilDead(seconds) else sleep(seconds) end\n"
            "        note(name)\n"
            "    end)\n"
            "    assert(coroutine.resume(co))\n"
            "end");
        enter();
        start(1);
        m_checks.clear(); // the test has no HUD layer for the black cover
    }
    CRVLuaSleep* sleep() { return m_pField->getLuaSleep(); }
    std::vector<std::string> log() { return scriptList("log"); }
    // Collects twice, because objects with finalizers are freed no sooner than the cycle after the
    // one that found them dead.
    void collect() { run("collectgarbage() collectgarbage()"); }
};

// The steps add up to 0.01, 0.19, 0.24, 0.74 and 1.04 seconds. A sleep of 0 still waits for the
// first update, a and b wake together in the order they began, and the sleep of 1 ends in the last
// step. Collecting after each step would lose a sleeper that nothing holds.
TEST_F(BattleSleepTest, SleepsResumeInBattleTimeInTheOrderTheyBegan) {
    play();
    ASSERT_EQ(sleep()->getParent(), m_pField);
    run("sleeper('zero', 0) sleeper('a', 0.2) sleeper('b', 0.2) sleeper('long', 1)");
    collect(); // the sleeping coroutines are anchored by the service
    EXPECT_EQ(sleep()->getSleepCount(), 4u);
    EXPECT_TRUE(log().empty()); // nothing before time has passed
    const struct {
        float seconds;
        std::vector<std::string> log;
    } steps[] = {
        {0.01f, {"zero"}},
        {0.18f, {"zero"}},
        {0.05f, {"zero", "a", "b"}},
        {0.5f, {"zero", "a", "b"}},
        {0.3f, {"zero", "a", "b", "long"}},
    };
    for (const auto& step : steps) {
        advance(step.seconds);
        collect();
        EXPECT_EQ(log(), step.log) << step.seconds;
    }
    EXPECT_EQ(sleep()->getSleepCount(), 0u);
}

TEST_F(BattleSleepTest, SlowMotionSlowsTheSleepClock) {
    play();
    run("sleeper('slow', 0.5)");
    // At half speed the sleep of 0.5 needs a full second: 0.9 seconds give 0.45 on the sleep
    // clock, and 1.05 give 0.525.
    m_pField->setTimeScale(0.5f, -1);
    advance(0.9f);
    EXPECT_TRUE(log().empty());
    advance(0.15f);
    EXPECT_EQ(log(), std::vector<std::string>{"slow"});
}

TEST_F(BattleSleepTest, ACoroutineSleepingAgainIsVisitedInTheSameWalkWhenDue) {
    play();
    run("local co = coroutine.create(function()\n"
        "    sleep(0.05) note('first') sleep(-1) note('second') sleep(0.5) note('third')\n"
        "end)\n"
        "assert(coroutine.resume(co))");
    // The coroutine wakes after 0.05, and its sleep of -1 is already due, so it goes on without
    // waiting for another update. The third sleep is then the one left in the list. The service
    // has to cope with an entry being added while it walks the list.
    advance(0.06f);
    EXPECT_EQ(log(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(sleep()->getSleepCount(), 1u);
    advance(0.52f);
    EXPECT_EQ(log(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(BattleSleepTest, SleepsOutsideACoroutineOrWithoutAFieldAreRefused) {
    play();
    // The snippet runs on the main thread, which cannot be suspended. pcall keeps an error raised
    // by the call from ending the snippet. Nothing is queued, and one check with an empty text is
    // raised.
    run("ok = pcall(sleep, 1)");
    EXPECT_EQ(sleep()->getSleepCount(), 0u);
    EXPECT_EQ(m_checks, std::vector<std::string>{""});
}

TEST_F(BattleSleepTest, AFailingCoroutineIsReportedAndLeavesTheList) {
    play();
    // The failing coroutine is due before 'after', so the log shows that its error does not stop
    // the walk or the sleepers behind it.
    run("local co = coroutine.create(function() sleep(0.05) error('boom') end)\n"
        "assert(coroutine.resume(co))\n"
        "sleeper('after', 0.1)");
    advance(0.2f);
    EXPECT_EQ(log(), std::vector<std::string>{"after"});
    EXPECT_EQ(sleep()->getSleepCount(), 0u);
}

TEST_F(BattleSleepTest, ClearingTheBattleDropsSleepsAndDelayedCreations) {
    play();
    m_services.makeUnits = true;
    m_services.made.clear();
    // Both delays end well within the second that follows, so a sleep or a creation that survived
    // the clearing would show up.
    run("sleeper('dropped', 0.1) createSprite(4, 1, 'Archer', 0.5)");
    run("bf:_Lua_ClearGameData()");
    EXPECT_EQ(sleep()->getSleepCount(), 0u);
    advance(1.0f);
    collect();
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(m_services.made.empty());
}

// Waiting for every enemy's death holds the victory check and ends as
// soon as the last enemy gang has left after every group spawned.
TEST_F(BattleSleepTest, WaitingForAllEnemiesEndsWhenTheLastEnemyIsGone) {
    play();
    // One enemy keeps the wait from ending at once. The hold on the victory check is switched off
    // next, so that finding it on again proves that the wait itself set it.
    CRVGangUp* enemy = m_pField->createLoafer(engine::Point(3, 1));
    m_pField->setVictoryCheckHeld(false);
    // Both sleep for 100 seconds; the plain one shows that the death of the enemies ends the
    // special wait and nothing else.
    run("sleeper('all dead', 100, true) sleeper('plain', 100)");
    EXPECT_TRUE(m_pField->isVictoryCheckHeld());
    EXPECT_TRUE(sleep()->hasSleep(2000));
    advance(1.0f);
    EXPECT_TRUE(log().empty());
    m_pField->removeLoafer(enemy);
    advance(0.02f);
    EXPECT_EQ(log(), std::vector<std::string>{"all dead"});
    // Once every enemy is dead, a new wait ends at the next update.
    run("sleeper('at once', 100, true)");
    advance(0.02f);
    EXPECT_EQ(log(), (std::vector<std::string>{"all dead", "at once"}));
    EXPECT_EQ(sleep()->getSleepCount(), 1u); // the plain sleep goes on
}

TEST_F(BattleSleepTest, TheCreateSpriteGlobalCreatesAtOnceOrAfterItsDelay) {
    play();
    m_services.makeUnits = true;
    // A delay of 0.01 still creates at once, while 0.02 is put off, so the limit lies between
    // them. A fifth argument makes the function ignore the delay altogether.
    const struct {
        const char* call;
        float createdAfter; // seconds; 0 at once
    } cases[] = {
        {"createSprite(4, 1, 'Archer')", 0},
        {"createSprite(4, 1, 'Archer', 0.01)", 0},
        {"createSprite(4, 1, 'Archer', 0.02)", 0.02f},
        {"createSprite(4, 1, 'Archer', 0.5)", 0.5f},
        {"createSprite(4, 1, 'Archer', 0.5, 'extra')", 0}, // the delay is read with four arguments only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_services.made.clear();
        run(c.call);
        if (c.createdAfter > 0) {
            EXPECT_TRUE(m_services.made.empty());
            // A creation that is put off waits as an action on the map and can be found there by
            // its tag.
            EXPECT_NE(m_pField->getMap()->getActionByTag(lua_RVBattleField::kDelayedCreationTag), nullptr);
            // Looks on both sides of the delay: for 0.5 there is no unit after 0.49 seconds and
            // one after 0.52.
            advance(c.createdAfter - 0.01f);
            EXPECT_TRUE(m_services.made.empty());
            advance(0.03f);
        }
        ASSERT_EQ(m_services.made.size(), 1u);
        FakeUnit* unit = m_services.made[0].get();
        EXPECT_EQ(unit->m_name, "Archer");
        EXPECT_EQ(unit->getParent(), m_pField->getMap());
        EXPECT_EQ(unit->getPosition(), m_pField->getMap()->getCellPosition(4, 1));
        EXPECT_EQ(unit->m_side, 1);
        EXPECT_TRUE(unit->m_active);
        EXPECT_FLOAT_EQ(unit->getScaleX(), lua_RVBattleField::m_fRoleScale);
        EXPECT_FLOAT_EQ(unit->getScaleY(), lua_RVBattleField::m_fRoleScale);
    }
}

TEST_F(BattleSleepTest, UnitsAreMadeForTheirSideOrRefusedWithTheirName) {
    play();
    m_services.makeUnits = true;
    m_services.made.clear();
    // The cast gives null both for no unit and for one of another type, so the assertion covers
    // both. The reversed unit gets side -1, and its point is taken as a position, not as a cell of
    // the map.
    auto* enemy =
        dynamic_cast<FakeUnit*>(m_pField->createReverseSprite(engine::Point(40, 8), "Guard", "", 3, false));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->m_side, -1);
    EXPECT_FALSE(enemy->m_active);
    EXPECT_EQ(enemy->getPosition(), engine::Point(40, 8));
    engine::Node* ally = m_pField->createSpriteByDirection(engine::Point(), "Ally", "", 7, 1, true);
    ASSERT_EQ(m_services.made.size(), 2u);
    EXPECT_EQ(ally, m_services.made[1].get());
    EXPECT_EQ(m_services.made[1]->m_side, 7);
    m_services.makeUnits = false;
    // When the services make no unit the field answers null and raises a check with the name. It
    // is the only check in the list, so the two creations before it raised none.
    EXPECT_EQ(m_pField->createSprite(engine::Point(1, 1), "Ghost", "", 1, true), nullptr);
    EXPECT_EQ(m_checks, std::vector<std::string>{"create sprite error : Ghost"});
}

} // namespace
