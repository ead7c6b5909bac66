// The control module's cases: overlay, bosses, queueing and resuming, the
// hit interval and the halt, the build-up gauges, orders, the effects'
// numbers (jump height, knock-back landing, paralysing pulses, burning,
// slows), the building variant and the ends that release the unit.
#include "StatusTestSupport.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/units/CRVSpriteControlledVariants.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStateShip.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/StatusValueData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class ControlledCasesTest : public engine::test::StatusTest {
protected:
    int queuedKind(CRVSpriteControlled* ctl, std::size_t i) const {
        return i < ctl->getControlQueue().size() ? ctl->getControlQueue()[i].status->getKind() : 0;
    }
    int currentKind(CRVSpriteControlled* ctl) const {
        return ctl->getCurrentControl() ? ctl->getCurrentControl()->getKind() : 0;
    }
    bool lastBeginOverlay(int kind) const {
        for (auto it = m_posted.rbegin(); it != m_posted.rend(); ++it)
            if (it->name == "Notification_Status_Begin" && it->request.kind == kind)
                return it->request.overlay;
        return false;
    }
};

TEST_F(ControlledCasesTest, OverlayAndResistanceDecideARequest) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVSpriteControlled* ctl = control(unit);
    unit->resistenceRepelAndJacked(true);
    EXPECT_FALSE(ctl->statusControl(12, nullptr));
    EXPECT_FALSE(ctl->statusControl(20, nullptr));
    EXPECT_TRUE(m_posted.empty());
    ASSERT_TRUE(ctl->statusControl(17, nullptr));
    m_posted.clear();
    EXPECT_FALSE(ctl->statusControl(17, nullptr));
    EXPECT_TRUE(m_posted.empty()); // refused before any notification
    ASSERT_TRUE(ctl->statusControl(2, nullptr));
    EXPECT_FALSE(lastBeginOverlay(2));
    ASSERT_TRUE(ctl->statusControl(2, nullptr));
    EXPECT_TRUE(lastBeginOverlay(2));
    EXPECT_EQ(std::count_if(ctl->getActiveStatuses().begin(), ctl->getActiveStatuses().end(),
                            [](const CRVStateShip* s) { return s->getKind() == 2; }),
              2);
}

TEST_F(ControlledCasesTest, ABossIsNotRunAboutNorDisordered) {
    lua_CRVSpriteAI* boss = placeWithControl(300, 100, -1, 5);
    CRVSpriteControlled* ctl = control(boss);
    EXPECT_FLOAT_EQ(ctl->getControlTimeRate(), 0.5f);
    EXPECT_TRUE(ctl->statusControl(6, nullptr));
    EXPECT_TRUE(ctl->hasStatus(6));
    EXPECT_EQ(ctl->getCurrentControl(), nullptr); // the timer only
    EXPECT_FALSE(ctl->statusControl(8, nullptr));
    EXPECT_FALSE(ctl->hasStatus(8));
    run(1.1f);
    EXPECT_FALSE(ctl->hasStatus(6));
}

// Fall (7) during a terror (2): the terror waits without restarting and
// holds the control again once the unit is down.
TEST_F(ControlledCasesTest, AFallPutsTheCurrentStatusBackIntoTheQueue) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVSpriteControlled* ctl = control(unit);
    ASSERT_TRUE(ctl->statusControl(6, nullptr));
    unit->startInAir();
    unit->setPosition(engine::Point(unit->getPositionX(), 200)); // two tiles up: a 0.5 s fall
    ASSERT_TRUE(ctl->statusControl(22, nullptr));
    EXPECT_EQ(currentKind(ctl), 22);
    ASSERT_EQ(ctl->getControlQueue().size(), 1u);
    EXPECT_EQ(queuedKind(ctl, 0), 6);
    EXPECT_FALSE(ctl->getControlQueue()[0].startOnResume);
    run(0.4f);
    EXPECT_EQ(currentKind(ctl), 22);
    run(0.2f);
    EXPECT_EQ(currentKind(ctl), 6);
    EXPECT_FLOAT_EQ(unit->getPositionY(), 100);
    EXPECT_FALSE(unit->isInAir());
    run(0.5f);
    EXPECT_TRUE(ctl->getActiveStatuses().empty());
    EXPECT_EQ(ctl->getCurrentControl(), nullptr);
}

// Waking from a sleep gives the control to the terror that waited; the
// terror then runs its own time and ends.
TEST_F(ControlledCasesTest, TheEndOfASleepResumesWhatWaitedBehindIt) {
    CRVSpriteControlled* ctl = control(placeWithControl(300, 100));
    ASSERT_TRUE(ctl->statusControl(5, nullptr));
    EXPECT_FALSE(ctl->statusControl(6, nullptr)); // no parallel part beside a sleep: it only waits
    ASSERT_EQ(queuedKind(ctl, 0), 6);
    run(1.05f);
    EXPECT_EQ(currentKind(ctl), 6);
    EXPECT_TRUE(ctl->hasStatus(6));
    run(1.1f);
    EXPECT_TRUE(ctl->getActiveStatuses().empty());
    EXPECT_TRUE(ctl->getControlQueue().empty());
    EXPECT_EQ(ctl->getCurrentControl(), nullptr);
}

TEST_F(ControlledCasesTest, TheQueueKeepsAscendingPriorityAndDropsWhatIsBelowIt) {
    CRVSpriteControlled* dropping = control(placeWithControl(300, 100));
    ASSERT_TRUE(dropping->statusControl(23, nullptr));
    EXPECT_TRUE(dropping->statusControl(1, nullptr)); // queued (4); its timer runs
    EXPECT_TRUE(dropping->statusControl(6, nullptr)); // 2 is below every queued: not queued
    ASSERT_EQ(dropping->getControlQueue().size(), 1u);
    EXPECT_EQ(queuedKind(dropping, 0), 1);

    CRVSpriteControlled* ctl = control(placeWithControl(600, 100));
    ASSERT_TRUE(ctl->statusControl(23, nullptr));
    EXPECT_TRUE(ctl->statusControl(6, nullptr));
    EXPECT_TRUE(ctl->statusControl(1, nullptr)); // 4 goes behind 2
    ASSERT_EQ(ctl->getControlQueue().size(), 2u);
    EXPECT_EQ(queuedKind(ctl, 0), 6);
    EXPECT_EQ(queuedKind(ctl, 1), 1);
    ctl->stopStatus(23, nullptr);
    EXPECT_EQ(currentKind(ctl), 1); // the back resumes first
    EXPECT_EQ(queuedKind(ctl, 0), 6);
}

TEST_F(ControlledCasesTest, StatusesStopBySourceKindAndMask) {
    lua_CRVSpriteAI* attacker = placeWithControl(600, 100, -1);
    lua_CRVSpriteAI* other = placeWithControl(700, 100, -1);
    CRVSpriteControlled* ctl = control(placeWithControl(300, 100));
    CRVStatusParam hit;
    hit.src = attacker;
    hit.level = 1;
    ASSERT_TRUE(ctl->statusControl(14, &hit));
    EXPECT_FALSE(ctl->stopStatus(14, other));
    EXPECT_TRUE(ctl->hasStatus(14));
    EXPECT_TRUE(ctl->stopStatus(14, attacker));
    EXPECT_FALSE(ctl->hasStatus(14));
    ASSERT_TRUE(ctl->statusControl(14, &hit));
    EXPECT_TRUE(ctl->stopStatus(14, nullptr));
    ASSERT_TRUE(ctl->statusControl(2, nullptr));
    ASSERT_TRUE(ctl->statusControl(9, nullptr));
    EXPECT_TRUE(ctl->hasMultiStatus(status_kind::bit(9) | status_kind::bit(30)));
    EXPECT_FALSE(ctl->hasMultiStatus(status_kind::bit(7)));
    EXPECT_TRUE(ctl->stopMultiStatus(status_kind::bit(2) | status_kind::bit(9)));
    EXPECT_FALSE(ctl->stopMultiStatus(status_kind::bit(2)));
    EXPECT_FALSE(ctl->hasMultiStatus(status_kind::bit(2) | status_kind::bit(9)));
}

// One plain hit reaction per interval (2 s); a halt of level -1 blocks
// them and its end lets the interval count from zero again.
TEST_F(ControlledCasesTest, PlainHitReactionsKeepTheirInterval) {
    CRVSpriteControlled* ctl = control(placeWithControl(300, 100));
    EXPECT_FLOAT_EQ(ctl->getInjuredInterval(), 2.0f);
    EXPECT_FALSE(ctl->statusControl(14, nullptr));
    run(2.05f);
    ASSERT_TRUE(ctl->statusControl(14, nullptr));
    ctl->onActionFinish(23); // the Hit action ended
    EXPECT_FALSE(ctl->hasStatus(14));
    EXPECT_FLOAT_EQ(ctl->getInjuredTimer(), 0);
    EXPECT_FALSE(ctl->statusControl(14, nullptr));

    CRVStatusParam block;
    block.level = -1;
    ASSERT_TRUE(ctl->statusControl(23, &block));
    run(3);
    EXPECT_FLOAT_EQ(ctl->getInjuredTimer(), -1);
    EXPECT_FALSE(ctl->statusControl(14, nullptr));
    ctl->stopStatus(23, nullptr);
    EXPECT_FLOAT_EQ(ctl->getInjuredTimer(), 0);
    run(2.05f);
    EXPECT_TRUE(ctl->statusControl(14, nullptr));

    ctl->reliefInjuredInterval(true);
    EXPECT_FALSE(ctl->isInjuredInterval());
    ctl->disableInjured(true);
    EXPECT_TRUE(ctl->isInjuredInterval());
}

// Thresholds 10, 20, 30 and hits of 6 points within the upgrade time:
// burns of level 1, 2 and 3 on the second, fourth and fifth hit; points
// are ignored until the protection time (4 s) has run out.
TEST_F(ControlledCasesTest, TheBuildUpGaugeRaisesTheBurnLevelAtEachThreshold) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVSpriteControlled* ctl = control(unit);
    const int expectedLevel[] = {0, 1, 0, 2, 3, 0};
    for (int hit = 0; hit < 6; ++hit) {
        m_posted.clear();
        ctl->setIgniting(6);
        int level = 0;
        for (const Posted& p : m_posted)
            if (p.name == "Notification_Status_Begin" && p.request.kind == 2) level = p.request.level;
        EXPECT_EQ(level, expectedLevel[hit]) << "hit " << hit + 1;
        run(0.1f);
    }
    EXPECT_EQ(unit->getIgniting(), 30);
    EXPECT_EQ(ctl->getStatusValue(0)->step, 3);
    run(4.0f);
    EXPECT_EQ(unit->getIgniting(), 0);
    EXPECT_EQ(ctl->getStatusValue(0)->step, 0);
    EXPECT_FALSE(ctl->getStatusValue(0)->timerRunning);
}

TEST_F(ControlledCasesTest, OrdersBecomeJumpsAndEvades) {
    CRVSpriteControlled* grounded = control(placeWithControl(300, 100, 1, 0, "grounded"));
    EXPECT_TRUE(grounded->orderControl(0));
    EXPECT_FALSE(grounded->orderControl(10006));
    EXPECT_TRUE(grounded->getActiveStatuses().empty());
    EXPECT_TRUE(grounded->orderControl(10007));
    EXPECT_TRUE(grounded->hasStatus(18));

    lua_CRVSpriteAI* unit = placeWithControl(600, 100);
    CRVSpriteControlled* ctl = control(unit);
    EXPECT_TRUE(ctl->orderControl(10006));
    EXPECT_TRUE(ctl->hasStatus(17));
    EXPECT_TRUE(ctl->orderControl(10001));
    unit->setWakeState(2);
    EXPECT_FALSE(ctl->orderControl(10001));
    EXPECT_TRUE(ctl->orderControl(0));
}

// fJumpTime 1, crouch 0.2, hang 0.2: climbs of 0.3 s; the top is the rise
// (2 tile heights) plus 0.3 tile heights above the start.
TEST_F(ControlledCasesTest, AJumpRisesToItsTopAndComesBack) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVSpriteControlled* ctl = control(unit);
    ASSERT_TRUE(ctl->statusControl(17, nullptr));
    float top = 0;
    for (int i = 0; i < 200; ++i) {
        run(0.01f, 0.01f);
        top = std::max(top, unit->getPositionY());
    }
    EXPECT_NEAR(top, 100 + 2 * 50 + 0.3f * 50, 0.5f);
    EXPECT_FLOAT_EQ(unit->getPositionY(), 100);
    EXPECT_FALSE(ctl->hasStatus(17));
    EXPECT_FALSE(unit->isInAir());
}

// Pushed 2.5 tile widths to the rear of its side without a source; a
// friend one tile behind stops it at the friend's edge.
TEST_F(ControlledCasesTest, AKnockBackLandsBehindOrAtTheFriendBehind) {
    lua_CRVSpriteAI* alone = placeWithControl(1000, 100);
    ASSERT_TRUE(control(alone)->statusControl(12, nullptr));
    EXPECT_TRUE(control(alone)->isControlActionRunning());
    EXPECT_FALSE(control(alone)->isEnableDeath()); // thrown: dies on landing
    run(0.6f);
    EXPECT_FLOAT_EQ(alone->getPositionX(), 750);
    EXPECT_FLOAT_EQ(alone->getPositionY(), 100);
    EXPECT_FALSE(control(alone)->hasStatus(12));

    lua_CRVSpriteAI* front = placeWithControl(1000, 300);
    lua_CRVSpriteAI* behind = placeWithControl(900, 300);
    run(0.05f);
    const float edge = behind->getCollisionPosByDir(0, engine::Point(0, 0.5f), 1).x;
    ASSERT_TRUE(control(front)->statusControl(12, nullptr));
    run(0.6f);
    EXPECT_FLOAT_EQ(front->getPositionX(), edge);

    lua_CRVSpriteAI* eyeless = placeWithControl(1500, 500, 1, 0, "eyeless");
    EXPECT_EQ(control(eyeless)->queryTarget(eyeless, 1, 4, engine::Point(-5, -0.5f), engine::Point(0, 0.5f)),
              nullptr);
    ASSERT_TRUE(control(eyeless)->statusControl(12, nullptr));
    run(0.6f);
    EXPECT_FLOAT_EQ(eyeless->getPositionX(), 1250);
}

// fTime 5, fPauseTime 1, fPauseTimeInterval 1.5: a period of 2.5 s, two
// pulses of a one-second immobilize issued by the paralysing.
TEST_F(ControlledCasesTest, ParalysingPulsesOncePerPeriod) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVSpriteControlled* ctl = control(unit);
    ASSERT_TRUE(ctl->statusControl(4, nullptr));
    int pulses = 0;
    float last = -1;
    for (int i = 0; i < 600; ++i) {
        const std::size_t before = m_posted.size();
        run(0.01f, 0.01f);
        for (std::size_t k = before; k < m_posted.size(); ++k)
            if (m_posted[k].name == "Notification_Status_Succeed" && m_posted[k].request.kind == 19) {
                EXPECT_EQ(m_posted[k].request.origin, 4);
                EXPECT_FLOAT_EQ(m_posted[k].request.time, 1);
                if (last >= 0) EXPECT_NEAR(i * 0.01f - last, 2.5f, 0.03f);
                last = i * 0.01f;
                ++pulses;
            }
    }
    EXPECT_EQ(pulses, 2); // the first in the first step after the start
    EXPECT_TRUE(ctl->getActiveStatuses().empty());
    EXPECT_EQ(unit->getPauseCount(), 0);
}

TEST_F(ControlledCasesTest, ABurnRunsAboutAndSlowsStack) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVSpriteControlled* ctl = control(unit);
    ASSERT_TRUE(ctl->statusControl(2, nullptr));
    ASSERT_EQ(count("Notification_Status_Succeed", 6), 1);
    for (const Posted& p : m_posted)
        if (p.request.kind == 6) {
            EXPECT_FLOAT_EQ(p.request.time, 2);
            EXPECT_FALSE(p.request.riseIcon);
        }
    run(1.9f);
    EXPECT_TRUE(ctl->hasStatus(6));
    run(0.2f);
    EXPECT_FALSE(ctl->hasStatus(6));

    ASSERT_TRUE(ctl->statusControl(9, nullptr));
    CRVStatusParam longer;
    longer.time = 2;
    ASSERT_TRUE(ctl->statusControl(9, &longer));
    EXPECT_NEAR(unit->getActionRateFactor(), 0.4f, 1e-5f);
    EXPECT_NEAR(unit->getMoveSpeedFactor(), 0.4f, 1e-5f);
    run(1.1f);
    EXPECT_NEAR(unit->getActionRateFactor(), 0.7f, 1e-5f);
    run(1.0f);
    EXPECT_NEAR(unit->getActionRateFactor(), 1.0f, 1e-5f);
    EXPECT_NEAR(unit->getMoveSpeedFactor(), 1.0f, 1e-5f);
}

TEST_F(ControlledCasesTest, SleepStopsWhatItCoversButNotAFlight) {
    CRVSpriteControlled* comatose = control(placeWithControl(300, 100));
    ASSERT_TRUE(comatose->statusControl(1, nullptr));
    ASSERT_TRUE(comatose->statusControl(5, nullptr));
    EXPECT_FALSE(comatose->hasStatus(1));
    lua_CRVSpriteAI* jumper = placeWithControl(600, 100);
    CRVSpriteControlled* ctl = control(jumper);
    ASSERT_TRUE(ctl->statusControl(17, nullptr));
    ASSERT_TRUE(ctl->statusControl(6, nullptr)); // waits behind the jump; its end leaves the jump flying
    EXPECT_TRUE(ctl->statusControl(5, nullptr));
    EXPECT_TRUE(ctl->hasStatus(17));
    EXPECT_FALSE(ctl->hasStatus(6));
    EXPECT_FALSE(jumper->getDetectable());
    EXPECT_EQ(currentKind(ctl), 17);
    EXPECT_EQ(queuedKind(ctl, 0), 5);
    run(2.5f);
    EXPECT_TRUE(jumper->getDetectable());
    EXPECT_TRUE(ctl->getActiveStatuses().empty());
    EXPECT_TRUE(ctl->getControlQueue().empty());
}

// A boss's freeze of fPauseTime 1 lasts half of it, not a quarter.
TEST_F(ControlledCasesTest, FreezingHalvesABossOnce) {
    lua_CRVSpriteAI* boss = placeWithControl(300, 100, -1, 5);
    CRVSpriteControlled* ctl = control(boss);
    ASSERT_TRUE(ctl->statusControl(3, nullptr));
    EXPECT_TRUE(ctl->hasStatus(19));
    EXPECT_EQ(boss->getPauseCount(), 1);
    run(0.45f);
    EXPECT_TRUE(ctl->hasStatus(19));
    run(0.1f);
    EXPECT_FALSE(ctl->hasStatus(19));
    EXPECT_EQ(boss->getPauseCount(), 0);
}

// A disorder gives the control back when it ends, and a later cover ends
// nothing a second time.
TEST_F(ControlledCasesTest, ADisorderEndsOnce) {
    CRVSpriteControlled* ctl = control(placeWithControl(300, 100));
    ASSERT_TRUE(ctl->statusControl(8, nullptr));
    EXPECT_EQ(currentKind(ctl), 8);
    run(1.05f);
    EXPECT_EQ(ctl->getCurrentControl(), nullptr);
    ASSERT_TRUE(ctl->statusControl(23, nullptr));
    EXPECT_EQ(count("Notification_Status_End", 8), 1);
}

// A reset or a leave from the battle ends every status with its own end:
// speeds, pause and detectability come back, and nothing resumes.
TEST_F(ControlledCasesTest, ReleasingTheModuleEndsEveryStatus) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVSpriteControlled* ctl = control(unit);
    CRVStatusParam held;
    held.time = 5;
    ASSERT_TRUE(ctl->statusControl(9, nullptr));
    ASSERT_TRUE(ctl->statusControl(19, &held));
    ASSERT_TRUE(ctl->statusControl(23, nullptr));
    ASSERT_TRUE(ctl->statusControl(5, &held)); // queued behind the halt
    ctl->reset();
    EXPECT_TRUE(ctl->getActiveStatuses().empty());
    EXPECT_TRUE(ctl->getControlQueue().empty());
    EXPECT_TRUE(ctl->getSchedule().empty());
    EXPECT_EQ(ctl->getCurrentControl(), nullptr);
    EXPECT_NEAR(unit->getActionRateFactor(), 1.0f, 1e-5f);
    EXPECT_EQ(unit->getPauseCount(), 0);
    EXPECT_TRUE(unit->getDetectable());
    EXPECT_EQ(count("Notification_Status_End", 9), 1);
    EXPECT_EQ(count("Notification_Status_End", 19), 1);
    EXPECT_EQ(count("Notification_Status_Begin", 5), 1); // not started again
}

TEST_F(ControlledCasesTest, AnEvadeWithoutDodgeSpeedStaysInPlace) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100, 1, 0, "soldier", "ctl_still");
    CRVSpriteControlled* ctl = control(unit);
    ASSERT_TRUE(ctl->statusControl(18, nullptr));
    run(0.5f);
    EXPECT_FLOAT_EQ(unit->getPositionX(), 300);
    EXPECT_FALSE(ctl->hasStatus(18));
}

TEST_F(ControlledCasesTest, ABuildingOnlyReactsToHits) {
    lua_CRVSpriteAI* tower = placeWithControl(300, 100, -1, 0, "soldier", "ctl_build", "");
    CRVSpriteControlled* ctl = control(tower);
    ASSERT_NE(dynamic_cast<CRVSpriteControlledBuild*>(ctl), nullptr);
    EXPECT_FALSE(ctl->statusControl(1, nullptr));
    EXPECT_FALSE(ctl->statusControl(12, nullptr));
    EXPECT_TRUE(ctl->statusControl(14, nullptr));
    EXPECT_EQ(currentKind(ctl), 14);
}

} // namespace

namespace {

// While frozen, the defence stage of a hit on the unit adds half the base
// damage ("fAddAcceptHarm" 0.5, rounded half away from zero); hits on
// others are left alone, and the harm ends with the freezing.
TEST_F(ControlledCasesTest, AFrozenUnitTakesMoreHarm) {
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    lua_CRVSpriteAI* other = placeWithControl(600, 100);
    ASSERT_TRUE(control(unit)->statusControl(3, nullptr));
    auto post = [](CRVSpriteFightParam* hit) {
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(
            "Notification_AcceptingFight_DefensePotion", hit);
    };
    CRVSpriteFightParam hit;
    hit.m_pTarget = unit;
    hit.m_nBaseDamage = 11;
    hit.m_nDamage = 11;
    post(&hit);
    EXPECT_EQ(hit.m_nDamage, 17);
    CRVSpriteFightParam elsewhere;
    elsewhere.m_pTarget = other;
    elsewhere.m_nBaseDamage = 11;
    elsewhere.m_nDamage = 11;
    post(&elsewhere);
    EXPECT_EQ(elsewhere.m_nDamage, 11);
    run(1.1f);
    EXPECT_FALSE(control(unit)->hasStatus(3));
    hit.m_nDamage = 11;
    post(&hit);
    EXPECT_EQ(hit.m_nDamage, 11);
}

// A hero's jump reaches the same top as the base one.
TEST_F(ControlledCasesTest, AHeroJumpsWithItsOwnActions) {
    lua_CRVSpriteAI* hero = placeWithControl(300, 100, 1, 0, "soldier", "ctl", "CRVSpriteControlledHero");
    CRVSpriteControlled* ctl = control(hero);
    ASSERT_NE(dynamic_cast<CRVSpriteControlledHero*>(ctl), nullptr);
    ASSERT_TRUE(ctl->statusControl(17, nullptr));
    float top = 0;
    for (int i = 0; i < 200; ++i) {
        run(0.01f, 0.01f);
        top = std::max(top, hero->getPositionY());
    }
    EXPECT_NEAR(top, 100 + 2 * 50 + 0.3f * 50, 0.5f);
    EXPECT_FLOAT_EQ(hero->getPositionY(), 100);
    EXPECT_FALSE(ctl->hasStatus(17));
}

} // namespace

namespace {

// The skill plugins the statuses ask for, as the plugin manager sees them.
class RecordingPlugins : public CRVUnitPluginServices {
public:
    struct Added {
        std::string name;
        lua_CRVSpriteAI* host;
        lua_CRVSpriteAI* target;
        int level;
        float lifeTime = -1;
        bool placed = false;
    };
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI*,
                             lua_CRVSpriteAI* target, int level) override {
        m_plugins.emplace_back(new Lua_ArmSprite());
        m_plugins.back()->release();
        added.push_back({name, host, target, level});
        return m_plugins.back().get();
    }
    void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) override { of(plugin).lifeTime = seconds; }
    void placePluginAround(Lua_ArmSprite* plugin, const engine::Point&) override { of(plugin).placed = true; }
    void removePluginsOfType(lua_CRVSpriteAI* unit, int type) override { removed.emplace_back(unit, type); }

    std::vector<Added> added;
    std::vector<std::pair<lua_CRVSpriteAI*, int>> removed;

private:
    Added& of(Lua_ArmSprite* plugin) {
        for (std::size_t i = 0; i < m_plugins.size(); ++i)
            if (m_plugins[i].get() == plugin) return added[i];
        return added.back();
    }
    std::vector<engine::RefPtr<Lua_ArmSprite>> m_plugins;
};

class ControlledPluginsTest : public engine::test::StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        CRVUnitPluginServices::install(&m_plugins);
    }
    void TearDown() override {
        CRVUnitPluginServices::install(nullptr);
        StatusTest::TearDown();
    }
    RecordingPlugins m_plugins;
};

// A debuff's plugins are cast by the status's source (the unit itself
// without one) on the unit at the status's level, for the status's time;
// a sleep takes the debuff plugins off first.
TEST_F(ControlledPluginsTest, DebuffsAttachTheirPluginsForTheirTime) {
    lua_CRVSpriteAI* caster = placeWithControl(700, 100, -1);
    lua_CRVSpriteAI* unit = placeWithControl(300, 100);
    CRVStatusParam stun;
    stun.src = caster;
    stun.level = 2;
    stun.timeBonus = 0.5f;
    ASSERT_TRUE(control(unit)->statusControl(1, &stun));
    ASSERT_EQ(m_plugins.added.size(), 1u); // the empty name adds nothing
    EXPECT_EQ(m_plugins.added[0].name, "Stars");
    EXPECT_EQ(m_plugins.added[0].host, caster);
    EXPECT_EQ(m_plugins.added[0].target, unit);
    EXPECT_EQ(m_plugins.added[0].level, 2);
    EXPECT_FLOAT_EQ(m_plugins.added[0].lifeTime, 1.5f);
    control(unit)->stopStatus(1, nullptr);

    lua_CRVSpriteAI* self = placeWithControl(1000, 100);
    ASSERT_TRUE(control(self)->statusControl(1, nullptr));
    EXPECT_EQ(m_plugins.added.back().host, self);

    ASSERT_TRUE(control(unit)->statusControl(5, nullptr));
    ASSERT_EQ(m_plugins.removed.size(), 1u);
    EXPECT_EQ(m_plugins.removed[0], std::make_pair(unit, 128));
}

// A building's hit adds every plugin of "lsHitPlugins" and one of
// "lsHitPlugins_Rand", each placed around a plug-in point.
TEST_F(ControlledPluginsTest, ABuildingsHitAddsItsHitPlugins) {
    lua_CRVSpriteAI* tower = placeWithControl(300, 100, -1, 0, "soldier", "ctl_build", "");
    ASSERT_TRUE(control(tower)->statusControl(14, nullptr));
    ASSERT_EQ(m_plugins.added.size(), 3u);
    EXPECT_EQ(m_plugins.added[0].name, "Dust");
    EXPECT_EQ(m_plugins.added[1].name, "Chips");
    EXPECT_EQ(m_plugins.added[2].name, "Spark");
    for (const RecordingPlugins::Added& added : m_plugins.added) {
        EXPECT_EQ(added.host, tower);
        EXPECT_EQ(added.target, tower);
        EXPECT_TRUE(added.placed);
    }
}

} // namespace
