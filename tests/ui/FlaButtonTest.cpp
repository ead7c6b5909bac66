// The hero's wake button drawn as an armature prop: the capped progress of
// its ring, the steps from normal to go, holds, quenching and the wake.
#include "BattleHudFixture.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/ui/CRVFlaButton.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ProgressTimer.h"

#include <gtest/gtest.h>

namespace {

using engine::test::WakingRole;

// The ring and icon bones, a 60 x 60 box around the origin and the five
// steps (begin and go play 6 frames at 30 per second).
const char* const kButtonArmature = R"(
sprite plate 20x20 #404040
armature fla 30
bone plate - display=sprite:plate
bone Bar_Down -
bone Button -
bone Collision - x=-30 y=-30 display=box:60x60
movement Ready_Normal frames=10 loop=1
key plate start=0 dur=10
movement Ready_Begin frames=6
key plate start=0 dur=6
movement Ready_Loop frames=10 loop=1
key plate start=0 dur=10
movement Ready_Go frames=6
key plate start=0 dur=6
movement Defeat frames=2
key plate start=0 dur=2
)";

// "fla" is both the unit's key and the name under which the armature is written, and button()
// relies on it for both.
const char* const kUnits = R"({"g":{
    "hero":{"sCustomArm":"unit","nType":1},
    "fla":{"sCustomArm":"fla","nType":4,"sClass":"CRVFlaButton"}
}})";

// HeroID 7 leads to the icon frame ending in "hero07", which SetUp adds. "nobody" has no id and
// therefore gets no icon.
const char* const kLevel = R"({"g":{
    "Chapter":{"LeaderShip":10},
    "hero7":{"HP":80,"HeroID":7},
    "nobody":{"HP":80}
}})";

// Counts the announcements of a wake. The handler is registered through a cast to SEL_CallFuncO,
// so it must keep taking one Object pointer and returning void.
class WakeListener : public engine::Object {
public:
    void onGo(engine::Object*) { ++count; }
    int count = 0;
};

// Sets up a battle with the button's armature, its ring and icon frames and a listener for the
// wake notice. The tests feed progress into a button aimed at a hero and follow its current step.
// The hero is a WakingRole, whose answer the test chooses and which counts how often it was asked.
class FlaButtonTest : public engine::test::BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        writeResource(kButtonArmature, "fla");
        loadUnits(kUnits);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
        // The ring's picture and the hero's icon are looked up by name; frames without a texture
        // will do, as nothing here checks pixels.
        frames->addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 40, 40)),
                               CRVFlaButton::kRingFrame);
        frames->addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 16, 16)),
                               "SmallIcon/ui_little_hero07.png");
        startBattle(kLevel);
        m_pListener = new WakeListener();
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            m_pListener, reinterpret_cast<engine::SEL_CallFuncO>(&WakeListener::onGo),
            notification::WakeButtonGo, nullptr);
    }
    void TearDown() override {
        // The listener is taken off the centre before it is released, so no notice can reach a
        // deleted object.
        CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_pListener);
        m_pListener->release();
        engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
        BattleHudTest::TearDown();
    }
    // A button on stage at (240, 160), active, for the hero.
    CRVFlaButton* button(lua_CRVSpriteAI* target) {
        // Builds the button by hand, step by step. The qualified call runs the base class's own
        // init, and the later ones load the configuration and armature named "fla". The target is
        // set last, when the button is complete and on the panel. The button is autoreleased, so
        // afterwards the panel keeps it alive.
        auto* made = new CRVFlaButton();
        made->Lua_ArmSprite::init();
        made->initConfig("fla");
        made->init("fla");
        made->onInitModule();
        made->takeNewUnitID();
        made->autorelease();
        made->setValid(true);
        made->recover();
        made->setHasBorn(true);
        made->setActive(true);
        made->setPosition(engine::Point(240, 160));
        m_pPanel->addChild(made);
        made->setTarget(target);
        return made;
    }
    // Progress to full and on to the loop step.
    static void fill(CRVFlaButton* made) {
        // 100 counts for 75 on the ring, which fills it from any level. The first run covers the
        // ring's easing; the second leaves ample time for the begin step, whose 6 frames at 30 per
        // second take 0.2 s.
        made->updateProgress(100);
        run(0.3f);
        run(0.4f);
    }

    WakeListener* m_pListener = nullptr;
};

TEST_F(FlaButtonTest, TheProgressIsCappedAt75AndAFullRingTakesNoMore) {
    CRVFlaButton* made = button(hero("hero", "hero7"));
    ASSERT_NE(made->getRing(), nullptr);
    EXPECT_TRUE(made->isNormal());
    struct Step {
        float amount;
        float progress;
        bool eases;
    };
    // Amounts are scaled by 0.75 and the result is kept within 0 and 75. So 40 gives 30, then -100
    // would give 30 - 75 = -45 and stops at 0, and twice 50 gives 37.5 and 75. Once full, the ring
    // refuses losses as well as gains, and no easing starts.
    const Step steps[] = {
        {40, 30, true}, {-100, 0, true}, {50, 37.5f, true}, {50, 75, true}, {10, 75, false}, {-10, 75, false},
    };
    for (const Step& step : steps) {
        // Removes the action of the step before, so that the count below tells whether this step
        // started one.
        made->getRing()->stopAllActions();
        made->updateProgress(step.amount);
        EXPECT_FLOAT_EQ(made->getProgress(), step.progress) << step.amount;
        EXPECT_EQ(made->getRing()->numberOfRunningActions() == 1, step.eases) << step.amount;
        run(0.25f);
        EXPECT_NEAR(made->getRing()->getPercentage(), step.progress, 0.01f) << step.amount;
    }
    // Fury is the progress on the scale of the amounts: 75 / 0.75 = 100.
    EXPECT_FLOAT_EQ(made->getFury(), 100);
}

TEST_F(FlaButtonTest, AFullRingBeginsLoopsAndATapWakesTheHeroWhoAccepts) {
    WakingRole* unit = hero("hero", "hero7");
    CRVFlaButton* made = button(unit);
    ASSERT_NE(made->getIcon(), nullptr);
    fill(made);
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionLoop);
    EXPECT_TRUE(made->isReady());

    // The hero decides whether it wakes. A refusal leaves the ring full, so the same button can be
    // tapped again.
    unit->answer = false;
    EXPECT_TRUE(tap(made, engine::Point(240, 160)));
    EXPECT_EQ(unit->asked, 1);
    EXPECT_EQ(m_pListener->count, 0) << "a refused wake is not announced";
    EXPECT_FLOAT_EQ(made->getProgress(), 75);

    unit->answer = true;
    // The box reaches 30 to each side of the button at x 240, that is from 210 to 270, so 100
    // misses it.
    EXPECT_FALSE(tap(made, engine::Point(100, 160))) << "outside the box";
    EXPECT_TRUE(tap(made, engine::Point(240, 160)));
    EXPECT_EQ(m_pListener->count, 1);
    // An accepted wake empties the ring and starts the go step at once. That step lasts 6 / 30 =
    // 0.2 s, so 0.4 s is enough to be back at normal.
    EXPECT_FLOAT_EQ(made->getProgress(), 0);
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionGo);
    run(0.4f);
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionNormal) << "back to normal after the go";
}

TEST_F(FlaButtonTest, WithAutoWakeTheLoopStepWakesAtOnce) {
    // The flag is read from the Lua stack, which is cleared afterwards. It is set before the ring
    // fills, as it takes effect when the loop step is reached.
    lua_pushboolean(L, 1);
    m_pField->setAutoWake(L);
    lua_settop(L, 0);
    WakingRole* unit = hero("hero", "hero7");
    CRVFlaButton* made = button(unit);
    fill(made);
    // Nobody tapped: reaching the loop step asked the hero once, and the accepted wake was
    // announced.
    EXPECT_EQ(unit->asked, 1);
    EXPECT_EQ(m_pListener->count, 1);
    EXPECT_NE(made->getCurrentAction(), CRVFlaButton::kActionLoop);
}

TEST_F(FlaButtonTest, HoldsKeepTheNormalStepUntilTheLastReleaseOfAFullRing) {
    CRVFlaButton* made = button(hero("hero", "hero7"));
    made->updateProgress(40);
    // Holds are counted: two holds and one release leave one, and the button stays held until the
    // count is back at 0. Only then does it take progress or move on to the begin step.
    EXPECT_TRUE(made->remand(true));
    EXPECT_TRUE(made->remand(true));
    EXPECT_TRUE(made->remand(false));
    EXPECT_EQ(made->getRemandCount(), 1);
    made->updateProgress(100);
    EXPECT_FLOAT_EQ(made->getProgress(), 30) << "a held button takes no progress";
    EXPECT_TRUE(made->remand(false));
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionNormal) << "the ring is not full";

    // With no hold left the ring takes this: 30 + 75 is capped at 75. The new hold comes before
    // any time passes, so the full ring waits in the normal step, and the last release starts the
    // begin step immediately.
    made->updateProgress(100);
    EXPECT_TRUE(made->remand(true));
    run(0.3f);
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionNormal);
    EXPECT_TRUE(made->remand(false));
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionBegin);

    // Quenching empties the ring, plays the defeat step and refuses new holds. Ending it returns
    // to normal, not to the step that was interrupted.
    made->quench(true);
    EXPECT_FALSE(made->remand(true)) << "quenched";
    EXPECT_FLOAT_EQ(made->getProgress(), 0);
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionDefeat);
    made->quench(false);
    EXPECT_EQ(made->getCurrentAction(), CRVFlaButton::kActionNormal);
}

TEST_F(FlaButtonTest, AHeroWithoutIdsGetsNoIconAndARecycledHeroIsNoTarget) {
    WakingRole* unit = hero("hero", "nobody");
    CRVFlaButton* made = button(unit);
    EXPECT_EQ(made->getIcon(), nullptr);
    EXPECT_EQ(made->getTarget(), unit);
    // The object is the same but now counts as another unit. The button compares the unit id it
    // was aimed at, so a reused hero does not receive the old one's progress.
    unit->takeNewUnitID();
    EXPECT_EQ(made->getTarget(), nullptr);
    made->updateProgress(50);
    EXPECT_FLOAT_EQ(made->getProgress(), 0) << "no target, no progress";
}

} // namespace
