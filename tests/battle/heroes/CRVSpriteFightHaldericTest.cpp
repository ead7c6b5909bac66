// Halderic: fury with every attack, and a wake that shows its quake effect
// across the screen 0.03 s in, shakes the field at 1.68 s and, on the first
// of three sections (the third from the end), lifts and drains every unit
// it hits.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightHalderic.h"

#include "engine/director/Director.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine::test {

namespace {

// Halderic ("halderic", 3 sections) and his wake with 1, 2 and 5 sections
// ("halderic1", ...).
std::string units() {
    // The opening literal leaves both objects open, so that the loop can append its items, each
    // with a leading comma, and the last line can close them.
    std::ostringstream json;
    json << R"({"g":{
    "h_fight":{"sClass":"CRVSpriteFightHalderic","fAddWakeFury":4.0},
    "logged":{"sClass":"StatusLogRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1})";
    // Each count gets its own chain, such as halderic5 to h_adapt5 to h_wake5, which differs only
    // in "nAttackSectionLimit". Three sections keep the plain name "halderic" for the hero, but
    // his items are still h_adapt3 and h_wake3.
    for (int sections : {1, 2, 3, 5}) {
        const std::string name = sections == 3 ? "halderic" : "halderic" + std::to_string(sections);
        json << ",\"" << name << R"(":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,)"
             << R"("sFight":"h_fight","lsAdapt":["h_adapt)" << sections << R"("]},"h_adapt)" << sections
             << R"(":{"nAdaptType":2,"sFight":"h_wake)" << sections << R"("},"h_wake)" << sections
             << R"(":{"sClass":"CRVSpriteWakeHalderic","nMinusWakeFury":20,"nAttackType":6,)"
             << R"("nAttackTargetLimit":-1,"fAttackSectionInterval":1.0,"fAttackFrameWake":3.0,)"
             << R"("nAttackSectionLimit":)" << sections << "}";
    }
    json << "}}";
    return json.str();
}
// The attack of 600 divides evenly by 1, 2, 3 and 5 sections, giving hits of 600, 300, 200 and
// 120. The section test counts hits by whole division and relies on this.
const char* const kServer = R"({"g":{
    "hal":{"HP":1000,"MinAp":600,"MaxAp":600},
    "hp1000":{"HP":1000},
    "hp100000":{"HP":100000}
}})";

// The status whose count on a StatusLogRole the section test takes as the sign of a lift.
constexpr int kJacked = 13;

class HaldericTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        // The string made by units() lives until the end of this statement, so its text is valid
        // for the length of the call.
        loadConfig(units().c_str(), kServer);
    }
};

TEST_F(HaldericTest, EveryAttackAddsFury) {
    lua_CRVSpriteAI* hero = spawn("halderic", "hal", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("logged", "hp1000", 530, 100, -1);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    // Stops at the first frame with any fury, so the value checked next is the first gain alone,
    // the 4 of "fAddWakeFury", and not a sum over several attacks.
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return hero->getFury() == 0; });
    EXPECT_FLOAT_EQ(hero->getFury(), 4);
}

TEST_F(HaldericTest, OnlyTheThirdSectionFromTheEndLiftsAndDrains) {
    // Counted from 1, the section is the number of sections less 2: 5 gives 3 and 3 gives 1, while
    // 2 and 1 have no third from the end and so never lift.
    const struct {
        int sections;
        int drainedAt; // the section hit (from 1) that lifts and drains; 0 none
    } cases[] = {{1, 0}, {2, 0}, {3, 1}, {5, 3}};
    for (const auto& c : cases) {
        const std::string name = c.sections == 3 ? "halderic" : "halderic" + std::to_string(c.sections);
        lua_CRVSpriteAI* hero = spawn(name, "hal", 500, 100, 1);
        // One unit stands 30 ahead and the other 300, so the checks on both show that the wake
        // reaches far beyond the nearest enemy.
        auto* a = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 530, 100, -1));
        auto* b = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 800, 100, -1));
        ASSERT_TRUE(hero && a && b);
        ASSERT_TRUE(wakeAndFight(hero));
        auto* wake = fightAs<CRVSpriteWakeHalderic>(hero);
        ASSERT_NE(wake, nullptr);
        // Section by section (600 / sections each): after each hit, has it
        // lifted yet?
        const int perHit = 600 / c.sections;
        int hits = 0;
        int liftedAt = 0;
        // The probe always returns true, so all 8 seconds run: ample for five sections 1 s apart,
        // and long enough to catch a hit or a lift too many.
        runFrames({hero, a, b}, 1 / 60.0f, 60 * 8, [&] {
            // With five sections perHit is 120, so a loss of 360 reads as 3 hits.
            const int now = (100000 - b->getHP()) / perHit;
            if (now != hits) {
                hits = now;
                // The status is looked at only in a frame where the hit count has changed, and the
                // first find is kept. With five sections the count is still 0 at hits 1 and 2 and
                // above 0 at hit 3, so liftedAt becomes 3. A lift arriving a frame after its hit
                // would be booked to the next one.
                if (!liftedAt && b->count(kJacked) > 0) liftedAt = hits;
            }
            return true;
        });
        EXPECT_EQ(hits, c.sections) << c.sections;
        EXPECT_EQ(liftedAt, c.drainedAt) << c.sections;
        for (StatusLogRole* unit : {a, b}) {
            EXPECT_EQ(unit->count(kJacked), c.drainedAt ? 1 : 0) << c.sections;
            // Counts only changes of exactly -20, the "nMinusWakeFury" of the wake, so fury the
            // unit gains or loses otherwise does not disturb the result.
            int drained = 0;
            for (float delta : unit->furyChanges)
                drained += delta == -20 ? 1 : 0;
            EXPECT_EQ(drained, c.drainedAt ? 1 : 0) << c.sections;
        }
        leaveAll({hero, a, b});
    }
}

TEST_F(HaldericTest, TheQuakeEffectSpansTheScreenAndGoesWithTheWakeAction) {
    lua_CRVSpriteAI* hero = spawn("halderic", "hal", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("logged", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeHalderic>(hero);
    // One frame is about 0.017 s, before the effect is due, yet the shake is already waiting on
    // the hero under its tag.
    runFor({hero, enemy}, 1 / 60.0f);
    EXPECT_EQ(m_wakePlugins.count("Halderic_WakeEffect"), 0) << "not before 0.03 s";
    EXPECT_NE(hero->getActionByTag(CRVSpriteWakeHalderic::kShakeTag), nullptr);
    // Three frames in all make 0.05 s, just past the 0.03 s.
    runFor({hero, enemy}, 2 / 60.0f);
    const auto effects = m_wakePlugins.of("Halderic_WakeEffect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->host, hero);
    EXPECT_EQ(effects[0]->second, hero);
    EXPECT_EQ(effects[0]->target, hero);
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // Only x is used from the converted point: the middle of the window in the map's own
    // coordinates, wherever the map is scrolled. The effect's y is 0 on the map.
    const engine::Point centre = m_pMap->convertToNodeSpace(engine::Point(window.width / 2, window.height));
    EXPECT_FLOAT_EQ(effects[0]->plugin->getPositionX(), centre.x);
    EXPECT_FLOAT_EQ(effects[0]->plugin->getPositionY(), 0);
    EXPECT_FLOAT_EQ(effects[0]->plugin->getScaleX(), wake->getScaleX());
    EXPECT_EQ(wake->getWakeEffect(), effects[0]->plugin.get()) << "kept while the wake action plays";
    runFor({hero, enemy}, 0.6f);
    EXPECT_EQ(wake->getWakeEffect(), nullptr) << "let go when the wake action ended";
    // Brings the total to 1.75 s, past the 1.68 s of the shake, so its action must have run out.
    runFor({hero, enemy}, 1.1f);
    EXPECT_EQ(hero->getActionByTag(CRVSpriteWakeHalderic::kShakeTag), nullptr) << "shaken at 1.68 s";
}

TEST_F(HaldericTest, AnInterruptOrTheReturnToThePoolStopsTheShakeAndEndsTheEffect) {
    for (bool interrupted : {true, false}) {
        lua_CRVSpriteAI* hero = spawn("halderic", "hal", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("logged", "hp1000", 530, 100, -1);
        ASSERT_TRUE(wakeAndFight(hero));
        auto* wake = fightAs<CRVSpriteWakeHalderic>(hero);
        // At 0.1 s the effect is showing and the shake is still to come, so there is something of
        // each to clean up.
        runFor({hero, enemy}, 0.1f);
        ASSERT_NE(wake->getWakeEffect(), nullptr);
        ASSERT_TRUE(interruptOrRecycle(interrupted, wake, hero, "halderic", "hal"));
        EXPECT_EQ(wake->getWakeEffect(), nullptr) << interrupted;
        EXPECT_EQ(hero->getActionByTag(CRVSpriteWakeHalderic::kShakeTag), nullptr) << interrupted;
        EXPECT_EQ(hero->getActionByTag(CRVSpriteWakeHalderic::kAnimationTag), nullptr) << interrupted;
        if (!interrupted) {
            // It quakes again in its new life.
            m_wakePlugins.added.clear();
            ASSERT_TRUE(wakeAndFight(hero));
            // The recycled hero keeps the same wake module, so anything left over from the first
            // life would still be in it when it wakes again.
            EXPECT_EQ(fightAs<CRVSpriteWakeHalderic>(hero), wake);
            runFor({hero, enemy}, 0.1f);
            EXPECT_EQ(m_wakePlugins.count("Halderic_WakeEffect"), 1);
        }
        leaveAll({hero, enemy});
    }
}

} // namespace

} // namespace engine::test
