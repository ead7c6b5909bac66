// The quick-time event and the gold counter of the battle HUD.
#include "src/battle/army/CRVQTESystem.h"
#include "src/battle/army/CRVGoldLabel.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/lua/LuaState.h"

#include "TextKeepingLabel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"

#include <gtest/gtest.h>

namespace {

// Checks two parts of the battle HUD, the timed tap event and the gold counter, by feeding frames
// to the director's shared scheduler by hand. Time stands still between those calls, so a test can
// read exact values after a known number of frames. Both parts are singletons that outlive a test,
// so each fixture first builds the layer or Lua global they depend on and purges them at the end.
// The tap event also changes the shared time scale, which its fixture puts back.
engine::Scheduler* scheduler() {
    return engine::Director::sharedDirector()->getScheduler();
}

// Frames of real time: the scheduler scales them by its time scale.
void realSeconds(float seconds, float dt = 1 / 60.0f) {
    // The margin of 1e-4 absorbs rounding in the summed t, so 1/60 s gives exactly one update and
    // 0.05 s gives three.
    for (float t = 0; t < seconds - 1e-4f; t += dt)
        scheduler()->update(dt);
}

class QTESystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pHud = engine::Node::create();
        m_pHud->retain();
        // The layer has to be in place before init(), which hangs the menu on it.
        lua_RVBattleField::m_pGameUILayer = m_pHud;
        CRVQTESystem::share()->init();
    }
    void TearDown() override {
        CRVQTESystem::purge();
        lua_RVBattleField::m_pGameUILayer = nullptr;
        m_pHud->release();
        // The scheduler outlives the test, so its scale is reset here whatever state the event
        // left it in.
        scheduler()->setTimeScale(1);
    }
    engine::ThreadAutoreleasePool m_pool;
    engine::Node* m_pHud = nullptr;
};

TEST_F(QTESystemTest, TheEventSlowsTheGameUntilItTimesOut) {
    CRVQTESystem* qte = CRVQTESystem::share();
    ASSERT_NE(qte->getMenu(), nullptr);
    EXPECT_EQ(qte->getMenu()->getParent(), m_pHud);
    EXPECT_FALSE(qte->getMenu()->isVisible());
    EXPECT_EQ(qte->getResult(), CRVQTESystem::kTimedOut) << "idle";
    qte->setWaitingTime(1);
    EXPECT_EQ(qte->getResult(), CRVQTESystem::kPending);
    // The wait is kept in scaled time: 1 real second times the scale 0.02 is 0.02, and updates
    // count it down in steps scaled the same way.
    EXPECT_FLOAT_EQ(qte->getRemainingTime(), 0.02f);
    EXPECT_FLOAT_EQ(scheduler()->getTimeScale(), 0.02f);
    EXPECT_TRUE(qte->getMenu()->isVisible());
    realSeconds(0.9f);
    EXPECT_EQ(qte->getResult(), CRVQTESystem::kPending) << "one real second to tap";
    // The first 0.9 s used up 0.018 of the 0.02; these frames bring the total to about 0.021 and
    // end the wait.
    realSeconds(0.15f);
    EXPECT_EQ(qte->getResult(), CRVQTESystem::kTimedOut);
    EXPECT_FLOAT_EQ(scheduler()->getTimeScale(), 1);
    EXPECT_FALSE(qte->getMenu()->isVisible());
    // A tap after the time-out changes nothing.
    qte->QteSuccess(nullptr);
    EXPECT_EQ(qte->getResult(), CRVQTESystem::kTimedOut);
}

TEST_F(QTESystemTest, ATapInTimeSucceedsAndAZeroWaitTimesOutAtOnce) {
    CRVQTESystem* qte = CRVQTESystem::share();
    qte->setWaitingTime(2);
    realSeconds(0.5f);
    qte->QteSuccess(nullptr);
    EXPECT_EQ(qte->getResult(), CRVQTESystem::kSuccess);
    EXPECT_FLOAT_EQ(scheduler()->getTimeScale(), 1);
    EXPECT_FALSE(qte->getMenu()->isVisible());
    qte->setWaitingTime(0);
    EXPECT_FLOAT_EQ(qte->getRemainingTime(), 0);
    // A zero wait needs one update to end, and its time-out then replaces the success of the event
    // before.
    realSeconds(1 / 60.0f);
    EXPECT_EQ(qte->getResult(), CRVQTESystem::kTimedOut);
    EXPECT_FLOAT_EQ(scheduler()->getTimeScale(), 1);
}

TEST_F(QTESystemTest, APurgeWhileWaitingLeavesTheGameAtFullSpeed) {
    CRVQTESystem::share()->setWaitingTime(3);
    // TearDown purges again, so purge() must cope with having no instance. existing() only looks,
    // whereas share() would make a new one.
    CRVQTESystem::purge();
    EXPECT_EQ(CRVQTESystem::existing(), nullptr);
    EXPECT_FLOAT_EQ(scheduler()->getTimeScale(), 1);
    realSeconds(0.1f); // its update no longer runs
}

// The equipment bar as the scripts bind it: the gold icon (tag 2) and its
// number (tag 4).
class GoldLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        g_pLuaState = L;
        Lunar<lua_CRVMultilayerBlood>::Register(L);
        m_pBar = new lua_CRVMultilayerBlood();
        m_pIcon = engine::Sprite::create();
        m_pBar->addChild(m_pIcon, 0, CRVGoldLabel::kGoldIconTag);
        m_pNumber = engine::test::TextKeepingLabel::create();
        m_pBar->addChild(m_pNumber, 0, CRVGoldLabel::kNumberTag);
        m_pBar->pushMeToLua(L);
        lua_setglobal(L, CRVGoldLabel::kEquipBarGlobal);
    }
    void TearDown() override {
        CRVGoldLabel::purge();
        // The global is cleared before lua_close(), so nothing can reach a closed state through
        // it. The bar goes last because the Lua global still refers to it until then.
        g_pLuaState = nullptr;
        lua_close(L);
        m_pBar->release();
    }
    engine::ThreadAutoreleasePool m_pool;
    lua_State* L = nullptr;
    lua_CRVMultilayerBlood* m_pBar = nullptr;
    engine::Node* m_pIcon = nullptr;
    engine::test::TextKeepingLabel* m_pNumber = nullptr;
};

TEST_F(GoldLabelTest, TheCounterClosesATenthAFrameAndSnapsWithin99) {
    CRVGoldLabel* gold = CRVGoldLabel::share();
    gold->setGoldValue(1000);
    // A tenth of the difference (integer division) a frame: 1000 -> 100,
    // 900 -> 90, ...; 93 short of the target it snaps.
    const int shown[] = {100, 190, 271, 343, 408, 467, 520, 568, 611, 649, 684, 715,
                         743, 768, 791, 811, 829, 846, 861, 874, 886, 897, 907, 1000};
    for (int expected : shown) {
        realSeconds(1 / 60.0f);
        EXPECT_EQ(gold->getShownValue(), expected);
    }
    EXPECT_EQ(m_pNumber->getString(), "1000");
    // Reaching the target doesn't end the count in the same frame; one more update stops it and
    // sets the icon back to its normal size.
    realSeconds(1 / 60.0f);
    EXPECT_FALSE(gold->isCounting());
    EXPECT_FLOAT_EQ(m_pIcon->getScale(), 1.0f);
    // The target only grows; a second drop counts on from the shown value.
    gold->setGoldValue(500);
    EXPECT_EQ(gold->getTargetValue(), 1000);
    gold->setGoldValue(1050);
    // The new target is only 50 away, under the snap limit, so a single frame closes the gap
    // instead of adding a tenth of it.
    realSeconds(1 / 60.0f);
    EXPECT_EQ(gold->getShownValue(), 1050);
    EXPECT_TRUE(gold->isCounting());
}

TEST_F(GoldLabelTest, TheGoldIconPulsesOnlyWhileTheCounterCounts) {
    CRVGoldLabel* gold = CRVGoldLabel::share();
    realSeconds(0.3f);
    EXPECT_FLOAT_EQ(m_pIcon->getScale(), 1.0f);
    gold->setGoldValue(100000);
    // Three frames bring the counter to 27100 of 100000, so it is still counting when the scale is
    // read.
    realSeconds(0.05f);
    EXPECT_GT(m_pIcon->getScale(), 1.0f);
}

} // namespace
