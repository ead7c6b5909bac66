// The limbs module: props fixed to a unit and the staggered after-images
// that replay its actions.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteLimbs.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/actions/Action.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The armature runs at 30 frames a second: 3 frames are 0.1 s.
const char* const kUnits = R"({"g":{
    "archer":{"sCustomArm":"unit","nType":1,"sLimbs":"archer_limbs"},
    "archer_limbs":{"lsLimbs":["horse","horse","banner"],"sShadow":"ghost"},
    "horse":{"sCustomArm":"unit","nType":4},
    "banner":{"sCustomArm":"unit","nType":4},
    "ghost":{"sCustomArm":"unit","nType":4,"nShadeNumber":4,"fStaggerFrame":3.0,"lsActions":["Fight"],
             "c4bColor0":"255,0,0,128"},
    "runner":{"sCustomArm":"unit","nType":1,"sLimbs":"runner_limbs"},
    "runner_limbs":{"sShadow":"trail"},
    "trail":{"sCustomArm":"unit","nType":4,"nShadeNumber":2,"fMoveDelayTime":2.0}
}})";

class SpriteLimbsTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
    }
    static int shownShadows(const CRVSpriteLimbs* limbs) {
        int shown = 0;
        for (lua_CRVSpriteAI* shadow : limbs->getShadows())
            shown += shadow->isVisible() ? 1 : 0;
        return shown;
    }
};

TEST_F(SpriteLimbsTest, PropsOncePerNameAndAfterImagesStartOneByOneOnTheirAction) {
    auto* archer = placeAs<lua_CRVSpriteRole>("archer", 500, 100, 1);
    ASSERT_NE(archer, nullptr);
    CRVSpriteLimbs* limbs = archer->limbs();
    ASSERT_NE(limbs, nullptr);
    EXPECT_EQ(limbs->getLimbs().size(), 2u); // "horse" twice keeps the first
    ASSERT_EQ(limbs->getShadows().size(), 4u);
    EXPECT_EQ(shownShadows(limbs), 0); // hidden until their action plays
    EXPECT_EQ(limbs->getShadowActions(), (std::set<int>{1}));

    archer->changeAction(1); // Fight
    // The stagger runs on the unit (off stage here: stepped by hand).
    engine::Action* stagger = archer->getActionByTag(CRVSpriteLimbs::kShadowActionTag);
    ASSERT_NE(stagger, nullptr);
    stagger->step(0.0f); // the first tick of a started action
    std::vector<int> shownAt;
    for (int step = 1; step <= 10; ++step) {
        if (!stagger->isDone()) stagger->step(0.05f);
        shownAt.push_back(shownShadows(limbs));
    }
    // One more every 0.1 s: at 0.1, 0.2, 0.3 and 0.4 s.
    EXPECT_EQ(shownAt, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 4}));
    archer->changeAction(0); // Walk is not theirs: all hide
    EXPECT_EQ(shownShadows(limbs), 0);
    EXPECT_FALSE(limbs->isShadowShown());
}

TEST_F(SpriteLimbsTest, AMoveDelayIsAtMostHalfASecondAndTheLimbsGoOnReset) {
    auto* runner = placeAs<lua_CRVSpriteRole>("runner", 500, 100, 1);
    ASSERT_NE(runner, nullptr);
    CRVSpriteLimbs* limbs = runner->limbs();
    ASSERT_NE(limbs, nullptr);
    EXPECT_TRUE(limbs->hasMoveDelay());
    EXPECT_FLOAT_EQ(limbs->getMoveDelay(), 0.5f);
    EXPECT_EQ(limbs->getShadows().size(), 2u);
    limbs->reset();
    EXPECT_TRUE(limbs->getShadows().empty());
    EXPECT_FALSE(limbs->hasMoveDelay());
    limbs->recover(); // built again
    EXPECT_EQ(limbs->getShadows().size(), 2u);
}

} // namespace
