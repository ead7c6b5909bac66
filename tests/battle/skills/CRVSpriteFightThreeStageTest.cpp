// The three-stage ultimate: the wake action, the loop that lasts until a
// weapon of the ultimate reports its end (the hit comes once the loop
// runs), and the wake end that closes the attack and the wake.
#include "MotionTestSupport.h"

#include "src/battle/skills/CRVSpriteFightThreeStage.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"

#include <gtest/gtest.h>

namespace {

using engine::test::TargetDummy;

// An ultimate as a hero's attack derives it.
class Ultimate : public CRVSpriteFightThreeStage {
public:
    VEK2_DYNAMIC_CLASS(Ultimate)
};

const CRVSpriteModuleClasses::Row kUltimate[] = {VEK2_MODULE_CLASS_ROW(Ultimate)};

// Wake and WakeEnd last 10 frames of 30 a second; WakeLoop loops.
const char* const kHeroArmature = R"(
sprite body 20x40 #808080
armature hero 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Born frames=2
key body start=0 dur=2
movement Fight frames=10
key body start=0 dur=10
movement Wake frames=10
key body start=0 dur=10
movement WakeLoop frames=10 loop=1
key body start=0 dur=10
movement WakeEnd frames=10
key body start=0 dur=10
)";

const char* const kUnits = R"({"g":{
    "hero":{"sCustomArm":"hero","sEye":"eye_rect","sFight":"ultimate","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "ultimate":{"sClass":"Ultimate"}
}})";

class SpriteFightThreeStageTest : public engine::test::MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        writeResource(kHeroArmature, "hero");
        DynamicClassFactory::share()->reg("Ultimate", &Ultimate::createDynamicClass);
        CRVSpriteModuleClasses::add(kUltimate);
        loadUnits(kUnits);
    }
    void TearDown() override {
        CRVSpriteModuleClasses::remove(kUltimate);
        MotionBattleTest::TearDown();
    }
};

TEST_F(SpriteFightThreeStageTest, TheLoopLastsUntilAWeaponReportsItsEnd) {
    lua_CRVSpriteAI* hero = place("hero", 500, 100, 1);
    auto* target = placeAs<TargetDummy>("dummy", 530, 100, -1);
    auto* ultimate = dynamic_cast<Ultimate*>(hero->getFightModule());
    ASSERT_NE(ultimate, nullptr);
    hero->setWakeState(2);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    EXPECT_EQ(ultimate->getFightAction(), CRVSpriteFightThreeStage::kWake);
    EXPECT_TRUE(target->seen.empty()); // no hit before the loop
    // Ten seconds of a weapon that never reports: the loop plays on.
    runFrames({hero}, 1 / 60.0f, 600);
    EXPECT_TRUE(ultimate->getIsWakePreEnd());
    EXPECT_TRUE(ultimate->getIsWakeLooping());
    EXPECT_EQ(hero->getCurrentAction(), CRVSpriteFightThreeStage::kWakeLoop);
    EXPECT_TRUE(ultimate->isFighting());
    EXPECT_EQ(target->seen.size(), 1u); // once, as the loop began
    // The weapon reports: the wake end plays and closes the attack.
    hero->notifyWeaponFightFinish();
    runFrames({hero}, 1 / 60.0f, 120, [&] { return ultimate->isFighting(); });
    EXPECT_FALSE(ultimate->isFighting());
    EXPECT_EQ(ultimate->getFightAction(), CRVSpriteFightThreeStage::kWakeEnd);
    EXPECT_FALSE(ultimate->getIsWakeLooping());
    EXPECT_FALSE(ultimate->getIsWakePreEnd()); // all three cleared at the end
    EXPECT_FALSE(ultimate->getIsWakeEnd());
    EXPECT_EQ(target->seen.size(), 1u);
    runFrames({hero}, 1 / 60.0f, 1);
    EXPECT_EQ(hero->getWakeState(), 0); // the wake closed
}

TEST_F(SpriteFightThreeStageTest, OnlyTheWakeAndItsEndMoveTheStagesAndAnInterruptClearsThem) {
    lua_CRVSpriteAI* hero = place("hero", 500, 100, 1);
    auto* ultimate = dynamic_cast<Ultimate*>(hero->getFightModule());
    ASSERT_NE(ultimate, nullptr);
    struct Case {
        int action;
        bool preEnd, end;
    } cases[] = {{1, false, false}, {14, false, false}, {8, true, false}, {15, true, true}};
    ultimate->setPlayingFightingAction(true);
    for (const Case& c : cases) {
        ultimate->endFightActionNotify(c.action);
        EXPECT_EQ(ultimate->getIsWakePreEnd(), c.preEnd) << c.action;
        EXPECT_EQ(ultimate->getIsWakeEnd(), c.end) << c.action;
        EXPECT_EQ(ultimate->isPlayingFightingAction(), !c.end) << c.action;
    }
    ultimate->setIsWakeLooping(true);
    ultimate->interrupt();
    EXPECT_FALSE(ultimate->getIsWakeLooping());
    EXPECT_FALSE(ultimate->getIsWakePreEnd());
    EXPECT_FALSE(ultimate->getIsWakeEnd());
}

} // namespace
