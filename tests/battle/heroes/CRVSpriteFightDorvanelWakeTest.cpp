// Dorvanel's wake: a banner carried at the host's plug-in point 4 whose
// brain raises the defence of its side's units on screen and lowers the
// others' every second, shows the effects every 2.4 s, and gives every
// change back when it dies after the host's henshin time in pulses.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightDorvanelWake.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {

namespace {

const char* const kUnits = R"({"g":{
    "dorvanel":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"lsAdapt":["d_adapt"]},
    "d_adapt":{"nAdaptType":2,"sFight":"d_wake"},
    "d_wake":{"sClass":"CRVSpriteFightDorvanelWake","sWeaponFight":"banner","fAttackFrameWake":3.0},
    "lost":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"lsAdapt":["l_adapt"]},
    "l_adapt":{"nAdaptType":2,"sFight":"l_wake"},
    "l_wake":{"sClass":"CRVSpriteFightDorvanelWake","sWeaponFight":"no_such_banner","fAttackFrameWake":3.0},
    "banner":{"sCustomArm":"hero","nType":4,"sBrain":"banner_brain"},
    "banner_brain":{"sClass":"CRVSpriteBrainDorvanelWeaponWake","nAffectDEFByAPpercent":10},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "dorvanel1":{"HP":1000,"MinAp":100,"MaxAp":100,"SkillInjuryTimer":3.0,"GrowthFactor":1.0},
    "dp50":{"HP":1000,"Dp":50}
}})";

class DorvanelWakeTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    // The banner at the host's plug-in point 4, or null.
    static lua_CRVSpriteAI* bannerOf(lua_CRVSpriteAI* host) {
        engine::Node* point = host->getPlugIn(CRVSpriteFightDorvanelWake::kCarryPlugIn);
        if (!point) return nullptr;
        for (engine::Node* child : point->getChildren())
            if (auto* banner = dynamic_cast<lua_CRVSpriteAI*>(child)) return banner;
        return nullptr;
    }
    static CRVSpriteBrainDorvanelWeaponWake* brainOf(lua_CRVSpriteAI* banner) {
        return banner ? dynamic_cast<CRVSpriteBrainDorvanelWeaponWake*>(banner->getBrainModule()) : nullptr;
    }
    // Frames of the units and the banner with its brain.
    void run(std::initializer_list<lua_CRVSpriteAI*> units, lua_CRVSpriteAI* banner, float seconds,
             const std::function<bool()>& probe = nullptr) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            runFrames(units, 1 / 60.0f, 1);
            banner->update(1 / 60.0f);
            banner->getBrainModule()->update(1 / 60.0f);
            if (probe && !probe()) return;
        }
    }
};

TEST_F(DorvanelWakeTest, EachPulseMovesEveryUnitsDefenceByItsShareAndTheEndGivesItBack) {
    lua_CRVSpriteAI* host = spawn("dorvanel", "dorvanel1", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "dp50", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "dp50", 530, 100, -1);
    lua_CRVSpriteAI* far = spawn("soldier", "dp50", 2900, 100, -1);
    ASSERT_TRUE(wakeAndFight(host));
    runFrames({host, ally, enemy}, 1 / 60.0f, 60, [&] { return bannerOf(host) == nullptr; });
    lua_CRVSpriteAI* banner = bannerOf(host);
    ASSERT_NE(banner, nullptr);
    CRVSpriteBrainDorvanelWeaponWake* brain = brainOf(banner);
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(banner->getHost(), host);
    EXPECT_EQ(banner->getOffensive(), 1);
    EXPECT_TRUE(host->getTransformed());
    // Born, then standing.
    run({host, ally, enemy}, banner, 1, [&] { return banner->getCurrentAction() != 2; });
    ASSERT_EQ(banner->getCurrentAction(), 2);
    const float henshin = getHenshinTime(host);
    const int pulses = static_cast<int>(std::ceil(henshin));
    ASSERT_GE(pulses, 2);
    // (MinAp 100 + draw modulo 1) x 10 % = 10 per pulse, up for the banner's
    // side (the host too), down for the other; nothing beyond the screen.
    for (int p = 1; p < pulses; ++p) {
        run({host, ally, enemy}, banner, 1.1f, [&] { return brain->getPulseCount() < p; });
        EXPECT_EQ(ally->getDp(), 50 + 10 * p) << p;
        EXPECT_EQ(host->getDp(), 10 * p) << p;
        EXPECT_EQ(enemy->getDp(), 50 - 10 * p) << p;
        EXPECT_EQ(far->getDp(), 50) << p;
        EXPECT_EQ(brain->getRecordedChange(enemy), -10 * p) << p;
        EXPECT_EQ(banner->getCurrentAction(), 2) << p;
    }
    // The last pulse: every change back and the banner dies.
    run({host, ally, enemy}, banner, 1.1f, [&] { return banner->getCurrentAction() == 2; });
    EXPECT_EQ(brain->getPulseCount(), pulses);
    EXPECT_EQ(banner->getCurrentAction(), 3);
    EXPECT_EQ(ally->getDp(), 50);
    EXPECT_EQ(enemy->getDp(), 50);
    EXPECT_EQ(host->getDp(), 0);
    EXPECT_EQ(brain->getRecordedCount(), 0u);
    EXPECT_FALSE(host->getTransformed());
    // The effects: at once and then every 2.4 s; the host's extra one once.
    const int effects = 1 + static_cast<int>(static_cast<float>(pulses) / 2.4f);
    EXPECT_EQ(m_plugins.count("Dorvanel_DefendUp", ally), effects);
    EXPECT_EQ(m_plugins.count("Dorvanel_DefendDown", enemy), effects);
    EXPECT_EQ(m_plugins.count("Dorvanel_DefendUp", host), effects + 1);
    EXPECT_EQ(m_plugins.count("Dorvanel_DefendDown", far), 0);
    banner->onDeadFadeOutFinish(); // its death played out: off the host, back to the pool
    EXPECT_EQ(bannerOf(host), nullptr);
}

TEST_F(DorvanelWakeTest, TheRecordKnowsUnitsByIdAndTheHostsDeathEndsTheBanner) {
    lua_CRVSpriteAI* host = spawn("dorvanel", "dorvanel1", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "dp50", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "dp50", 530, 100, -1);
    lua_CRVSpriteAI* doomed = spawn("soldier", "dp50", 560, 100, -1);
    ASSERT_TRUE(wakeAndFight(host));
    runFrames({host, ally, enemy}, 1 / 60.0f, 60, [&] { return bannerOf(host) == nullptr; });
    lua_CRVSpriteAI* banner = bannerOf(host);
    ASSERT_NE(banner, nullptr);
    CRVSpriteBrainDorvanelWeaponWake* brain = brainOf(banner);
    run({host, ally, enemy}, banner, 1, [&] { return banner->getCurrentAction() != 2; });
    run({host, ally, enemy}, banner, 1.1f, [&] { return brain->getPulseCount() < 1; });
    ASSERT_EQ(enemy->getDp(), 40);
    // The ally goes back to the pool and comes again with its own defence; a
    // dead unit keeps what it has.
    lua_CRVSpriteAI* again = recycle(ally, "soldier", "dp50");
    ASSERT_EQ(again, ally);
    EXPECT_EQ(ally->getDp(), 50);
    doomed->setHP(0);
    // The host dies: every change back at once, the banner dies.
    host->setHP(0);
    run({host, again, enemy}, banner, 0.1f);
    EXPECT_EQ(banner->getCurrentAction(), 3);
    EXPECT_EQ(enemy->getDp(), 50);
    EXPECT_EQ(ally->getDp(), 50) << "a recycled unit is not the one recorded";
    EXPECT_EQ(doomed->getDp(), 40) << "a dead unit is skipped";
    EXPECT_EQ(brain->getRecordedCount(), 0u);
    banner->onDeadFadeOutFinish();
}

TEST_F(DorvanelWakeTest, WithoutABannerNothingIsAttachedAndTheFuryIsNotKept) {
    lua_CRVSpriteAI* host = spawn("lost", "dorvanel1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "dp50", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(host));
    runFrames({host, enemy}, 1 / 60.0f, 60);
    EXPECT_EQ(bannerOf(host), nullptr);
    EXPECT_FALSE(host->getTransformed());
}

TEST_F(DorvanelWakeTest, ABannerFromThePoolStartsAfresh) {
    lua_CRVSpriteAI* host = spawn("dorvanel", "dorvanel1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "dp50", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(host));
    runFrames({host, enemy}, 1 / 60.0f, 60, [&] { return bannerOf(host) == nullptr; });
    lua_CRVSpriteAI* banner = bannerOf(host);
    ASSERT_NE(banner, nullptr);
    CRVSpriteBrainDorvanelWeaponWake* brain = brainOf(banner);
    run({host, enemy}, banner, 1, [&] { return banner->getCurrentAction() != 2; });
    run({host, enemy}, banner, 1.1f, [&] { return brain->getPulseCount() < 1; });
    ASSERT_EQ(brain->getPulseCount(), 1);
    engine::RefPtr<lua_CRVSpriteAI> keep(banner);
    banner->onDeadFadeOutFinish();
    endFrame();
    lua_CRVSpriteAI* next = CRVSpriteCatch::share()->getWeapon("banner", 1, true);
    ASSERT_EQ(next, banner);
    EXPECT_EQ(brain->getPulseCount(), 0);
    EXPECT_FLOAT_EQ(brain->getElapsed(), 0);
    EXPECT_EQ(brain->getRecordedCount(), 0u);
    EXPECT_EQ(brain->getAffectPercent(), 10) << "made by name from its configuration";
}

} // namespace

} // namespace engine::test
