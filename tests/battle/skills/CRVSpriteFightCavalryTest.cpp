// The cavalry's choice of its attack by the distance to its target's front,
// charging only strictly beyond "fChargeUnit" tiles and drawing between its
// two attacks otherwise; the armoured cavalry's wake.
#include "TroopTestSupport.h"

#include "../../online/AssertCapture.h"
#include "src/battle/skills/CRVSpriteFightArmorCavalry.h"
#include "src/battle/units/CRVUnitPluginServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::test::nextBattleRandom;
using engine::test::TargetDummy;

const char* const kUnits = R"({"g":{
    "cavalry":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_cavalry","nType":1},
    "armoured":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_armoured","nType":1},
    "armoured_bare":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_armoured_bare","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_cavalry":{"sClass":"CRVSpriteFightCavalry","fChargeUnit":2.0,"fChargeMaxDistanceFight":4.0,
                     "fAttackFrameFight":6.0,"fAttackFrameFight2":3.0},
    "fight_armoured":{"sClass":"CRVSpriteFightArmorCavalry","lsPluginsOnce":["iron_wall","spare"],
                      "fAttackFrameWake":3.0},
    "fight_armoured_bare":{"sClass":"CRVSpriteFightArmorCavalry","lsPluginsOnce":["missing"],
                           "fAttackFrameWake":3.0}
}})";

const char* const kServer = R"({"g":{"armour":{"SkillInjuryTimer":4.5,"MinAp":10,"MaxAp":10}}})";

// Plugins as the plugin services add them, with their life times; a
// plugin named "missing" is not in the pool.
class TimedPlugins : public engine::test::RecordingPlugins {
public:
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* alternative,
                             lua_CRVSpriteAI* target, int level) override {
        if (name == "missing") return nullptr;
        return RecordingPlugins::addPlugin(name, host, alternative, target, level);
    }
    void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) override {
        lifeTimes.push_back({plugin, seconds});
    }
    struct LifeTime {
        Lua_ArmSprite* plugin;
        float seconds;
    };
    std::vector<LifeTime> lifeTimes;
};

class CavalryTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
    }
};

TEST_F(CavalryTest, ItChargesOnlyATargetStrictlyFartherThanItsChargeDistance) {
    // The distance from the cavalry to its target's front (the box's edge
    // on the side the cavalry faces); the charge distance is 2 tiles of 100.
    struct Case {
        int side;
        float distance; // from the cavalry to the front, along x
        bool drawn;     // the choice is left to the generator
    } cases[] = {
        {1, 200, true},                                          // exactly the charge distance: no charge
        {1, 200.5f, false},                                      // beyond it: the charge (1)
        {1, 120, true},     {1, -200, true},   {1, -201, false}, // a target behind
        {-1, -200, true},   {-1, -250, false}, {-1, 199, true},
    };
    for (const Case& c : cases) {
        auto* target = unitAt<TargetDummy>("dummy", 1500, -c.side);
        const engine::Rect box = target->getCollisionAABB(0);
        const float front = c.side == 1 ? box.origin.x + box.size.width : box.origin.x;
        lua_CRVSpriteAI* unit = unitAt("cavalry", front - c.distance, c.side);
        auto* cavalry = attackOf<CRVSpriteFightCavalry>(unit);
        ASSERT_NE(cavalry, nullptr);
        EXPECT_FLOAT_EQ(cavalry->getChargeUnit(), 2);
        cavalry->setSpriteTarget(target);
        for (uint32_t start : {7u, 12345u, 99u}) {
            seed(start);
            uint32_t expected = start;
            const int draw = nextBattleRandom(expected);
            cavalry->checkFightAction();
            EXPECT_FLOAT_EQ(cavalry->getTargetDistance(), c.distance) << c.side << " " << c.distance;
            if (c.drawn) {
                EXPECT_EQ(cavalry->getFightAction(), draw % 100 < 50 ? 24 : 1) << c.distance << " " << start;
                EXPECT_EQ(RVBattleRandom::shared()->getSeed(), expected) << c.distance;
            } else {
                EXPECT_EQ(cavalry->getFightAction(), 1) << c.distance;
                EXPECT_EQ(RVBattleRandom::shared()->getSeed(), start) << c.distance; // nothing drawn
            }
        }
        discard(unit);
        discard(target);
    }
}

TEST_F(CavalryTest, ItsTwoAttacksTakeTheirOwnFrameTimesAndOnlyTheFirstCharges) {
    auto* target = unitAt<TargetDummy>("dummy", 1500, -1);
    lua_CRVSpriteAI* unit = unitAt("cavalry", 900, 1);
    auto* cavalry = attackOf<CRVSpriteFightCavalry>(unit);
    cavalry->setSpriteTarget(target);
    cavalry->checkFightAction();
    ASSERT_EQ(cavalry->getFightAction(), 1);
    EXPECT_FLOAT_EQ(cavalry->getAttackFrameTime(), 6.0f / 30);
    EXPECT_TRUE(cavalry->isChargeAction());
    cavalry->reset();
    // Close by, the draws decide; find one that gives Fight2.
    unit->setPositionX(1400);
    cavalry->setSpriteTarget(target);
    for (uint32_t start = 1; start < 50; ++start) {
        uint32_t copy = start;
        if (nextBattleRandom(copy) % 100 >= 50) continue;
        seed(start);
        cavalry->checkFightAction();
        break;
    }
    ASSERT_EQ(cavalry->getFightAction(), 24);
    EXPECT_FLOAT_EQ(cavalry->getAttackFrameTime(), 3.0f / 30);
    EXPECT_FALSE(cavalry->isChargeAction()); // no charge distance for Fight2
}

TEST_F(CavalryTest, TheArmouredCavalrysWakePutsItsFirstOncePluginOnItselfForItsInjuryTime) {
    TimedPlugins plugins;
    CRVUnitPluginServices::install(&plugins);
    struct Case {
        const char* unit;
        bool waking;
        size_t plugins;
        int hits; // on the target next to it
        bool logged;
    } cases[] = {
        {"armoured", true, 1, 0, false},
        {"armoured", false, 0, 1, false},
        {"armoured_bare", true, 0, 0, true}, // the pool has no such plugin
    };
    for (const Case& c : cases) {
        plugins.added.clear();
        plugins.lifeTimes.clear();
        auto* target = unitAt<TargetDummy>("dummy", 520, -1);
        lua_CRVSpriteAI* unit = unitAt(c.unit, 500, 1);
        serve(unit, "armour");
        unit->setWakeState(c.waking ? 2 : 0);
        AssertCapture asserts;
        ASSERT_TRUE(unit->fight()) << c.unit;
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
        ASSERT_EQ(plugins.added.size(), c.plugins) << c.unit << c.waking;
        if (c.plugins == 1) {
            EXPECT_EQ(plugins.added[0].name, "iron_wall");
            EXPECT_EQ(plugins.added[0].host, unit);
            EXPECT_EQ(plugins.added[0].target, unit);
            ASSERT_EQ(plugins.lifeTimes.size(), 1u);
            EXPECT_EQ(plugins.lifeTimes[0].plugin, plugins.added[0].effect.get());
            EXPECT_FLOAT_EQ(plugins.lifeTimes[0].seconds, 4.5f);
        }
        EXPECT_EQ(static_cast<int>(target->seen.size()), c.hits) << c.unit << c.waking;
        EXPECT_EQ(!asserts.messages.empty(), c.logged) << c.unit;
        if (c.logged) {
            EXPECT_NE(asserts.messages[0].find("missing"), std::string::npos);
        }
        discard(unit);
        discard(target);
    }
    CRVUnitPluginServices::install(nullptr);
}

} // namespace
