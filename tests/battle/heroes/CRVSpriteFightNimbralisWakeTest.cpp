// Nimbralis's wake: loops of weapons that share the host's damage with one
// part to spare, then at a frame of the wake a final weapon that is sure to
// strike critically and is drawn larger; the second final never flies.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightNimbralisWake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

namespace {

const char* const kUnits = R"({"g":{
    "nimbralis":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"lsAdapt":["n_adapt"]},
    "n_adapt":{"nAdaptType":2,"sFight":"n_wake"},
    "n_wake":{"sClass":"CRVSpriteFightNimbralisWake","sWeaponFight":"arrow","nComboNumWake":4,
              "fAttackFrameWake":3.0,"fAttackFrameLoopWake":3.0,"fAttackFrameFinal":6.0,"fAttackFrameFinal2":1.0,
              "sWeaponFinal":"big_arrow","fScaleFinal":2.0,"sWeaponFinal2":"other_arrow"},
    "arrow":{"sCustomArm":"unit","nType":4},
    "big_arrow":{"sCustomArm":"unit","nType":4},
    "other_arrow":{"sCustomArm":"unit","nType":4},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "nimbralis1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

class NimbralisWakeTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    std::vector<lua_CRVSpriteAI*> weaponsNamed(const std::string& name) const {
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == name)
                found.push_back(unit);
        return found;
    }
};

TEST_F(NimbralisWakeTest, LoopsShareTheDamageAndTheFinalWeaponIsCriticalAndLarger) {
    lua_CRVSpriteAI* hero = spawn("nimbralis", "nimbralis1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightNimbralisWake>(hero);
    ASSERT_NE(wake, nullptr);
    // A combo total of 3: each shot a fifth of the host's damage factor.
    EXPECT_EQ(wake->getComboTotal(), 3);
    EXPECT_FLOAT_EQ(wake->getDamageBonus(), 1.0f / 5);
    EXPECT_TRUE(wake->isFinal1Due());
    EXPECT_FALSE(wake->isFinal2Due());
    // The final flies after frame 6 of the wake (0.2 s at the host's rate).
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return wake->isFinal1Due(); });
    EXPECT_FALSE(wake->isFinal1Due());
    EXPECT_GT(wake->getElapsed(), 0.2f);
    EXPECT_LT(wake->getElapsed(), 0.2f + 1 / 30.0f);
    const std::vector<lua_CRVSpriteAI*> finals = weaponsNamed("big_arrow");
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0]->getCriticalStrike(), 100);
    const std::vector<lua_CRVSpriteAI*> arrows = weaponsNamed("arrow");
    ASSERT_FALSE(arrows.empty()) << "the loops' weapons";
    EXPECT_FLOAT_EQ(finals[0]->getScaleX(), arrows[0]->getScaleX() * 2);
    EXPECT_FLOAT_EQ(finals[0]->getScaleY(), arrows[0]->getScaleY() * 2);
    EXPECT_EQ(wake->getWeaponName(), "arrow") << "the module's own weapon came back";
    // Nothing makes the second final due: it never flies.
    runFrames({hero, enemy}, 1 / 60.0f, 60 * 3);
    EXPECT_TRUE(weaponsNamed("other_arrow").empty());
    EXPECT_EQ(hero->getWakeState(), 0);
    EXPECT_FALSE(wake->isFinal1Due());
    EXPECT_FLOAT_EQ(wake->getElapsed(), 0) << "reset with the wake's end";
}

TEST_F(NimbralisWakeTest, TheSecondFinalWouldLeaveFromPlugInPointOneOnce) {
    lua_CRVSpriteAI* hero = spawn("nimbralis", "nimbralis1", 500, 100, 1);
    ASSERT_TRUE(hero->setWaking(true));
    auto* wake = fightAs<CRVSpriteFightNimbralisWake>(hero);
    ASSERT_NE(wake, nullptr);
    wake->finalWeapon2();
    const std::vector<lua_CRVSpriteAI*> seconds = weaponsNamed("other_arrow");
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_EQ(seconds[0]->getPosition(), hero->getPlugInPositionInNode(1, m_pMap));
    EXPECT_NE(wake->getWeaponShootPosition(), hero->getPlugInPositionInNode(1, m_pMap)) << "once only";
}

} // namespace

} // namespace engine::test
