// Buildings: the watch tower's hit flash and debris, the citadel's collapse.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteRoleCitadel.h"
#include "src/battle/units/CRVSpriteWatchTower.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The class in sClass is what building() casts to, so a changed name here makes the cast fail. The
// citadel's armature "keep" is written by SetUp.
const char* const kUnits = R"({"g":{
    "tower":{"sCustomArm":"unit","nType":1,"sClass":"CRVSpriteWatchTower"},
    "citadel":{"sCustomArm":"keep","nType":1,"sClass":"CRVSpriteRoleCitadel"}
}})";
// With 1000 HP, damage reads as tenths of a percent: a hit of 150 is 15 %.
const char* const kServer = R"({"g":{"hp1000":{"HP":1000}}})";

// Born, Walk and a ten-frame collapse.
const char* const kKeepArmature = R"(
sprite wall 40x40 #606060
armature keep 30
bone body - y=20 display=sprite:wall
bone Collision - x=-20 display=box:40x80
movement Born frames=2
key body start=0 dur=2
movement Walk frames=10 loop=1
key body start=0 dur=10
movement Defeat frames=10
key body start=0 dur=10
)";

// The plugins added, with the generator's seed as each was asked for.
class RecordingPlugins : public CRVUnitPluginServices {
public:
    // Hands back an effect that already has a position and a rotation, so a test can tell whether
    // the tower moves and turns it from there or overwrites the values. The seed is read during
    // the call, before the caller can draw again.
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI*,
                             lua_CRVSpriteAI* target, int level) override {
        auto* effect = new Lua_ArmSprite();
        effect->init();
        effect->autorelease();
        effect->setPosition(engine::Point(5, 7));
        effect->setRotation(3);
        added.push_back({name, host, target, level, RVBattleRandom::shared()->getSeed(), effect});
        return effect;
    }
    struct Added {
        std::string name;
        lua_CRVSpriteAI* host;
        lua_CRVSpriteAI* target;
        int level;
        uint32_t seed;
        // The effect is autoreleased, so this reference keeps it alive until the test has looked
        // at it.
        engine::RefPtr<Lua_ArmSprite> effect;
    };
    std::vector<Added> added;
};

// A team that records who left it.
class RecordingTeam : public CRVGangUp {
public:
    // Only records and does not call the base method, so when a unit's team pointer is cleared,
    // that was done by the caller and not here.
    void reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) override {
        left.push_back({unit, fromTeam, reason});
    }
    struct Left {
        CRVMapUnit* unit;
        CRVGangUp* team;
        int reason;
    };
    std::vector<Left> left;
};

// Puts single buildings on the map of the base fixture, with a battle field in place, recorded
// plugins and a fixed random seed, so that each test sees the same draws on every run.
class BuildingUnitsTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        writeResource(kKeepArmature, "keep");
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
        m_pField = new lua_RVBattleField();
        m_pField->setState(1);
        RVBattleRandom::shared()->setSeed(777);
        CRVUnitPluginServices::install(&m_plugins);
    }
    // The order matters. The plugin service is uninstalled first because m_plugins dies with this
    // fixture. The units then leave the map and the pool while the field still exists, and last
    // the fixture gives up its own reference to the field, which it made with new.
    void TearDown() override {
        CRVUnitPluginServices::install(nullptr);
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        CRVSpriteCatch::purge();
        m_pField->release();
        UnitsBattleTest::TearDown();
    }
    // Takes a unit from the pool and readies it for battle. onFinishInit comes last, when the unit
    // has its parent, its flags and its position. A unit of another class fails the test here and
    // gives null, so callers have to check before they use it.
    template <class T> T* building(const std::string& name) {
        lua_CRVSpriteAI* unit = CRVSpriteCatch::share()->getSprite(name, "hp1000", 1, true);
        auto* typed = dynamic_cast<T*>(unit);
        EXPECT_NE(typed, nullptr) << name;
        if (!typed) return nullptr;
        m_pMap->addChild(typed);
        typed->setValid(true);
        typed->setHasBorn(true);
        typed->setOffensive(1);
        typed->setPosition(engine::Point(500, 100));
        typed->onFinishInit();
        return typed;
    }
    // Equal minimum and maximum attack fix the damage at one value, so the tests can expect exact
    // HP. A rebound hit is one with m_bNoRebound set.
    static void hit(lua_CRVSpriteAI* unit, int damage, bool rebound = false) {
        CRVSpriteFightParam param;
        param.m_nMinAttack = param.m_nMaxAttack = damage;
        param.m_bNoRebound = rebound ? 1 : 0;
        unit->acceptFight(&param);
    }

    lua_RVBattleField* m_pField = nullptr;
    RecordingPlugins m_plugins;
};

// Damage counts for every hit, but a flash needs an ordinary hit and a cooldown that has run out.
// The rebound hit takes HP from 1000 to 990 and starts no action.
TEST_F(BuildingUnitsTest, TheTowerFlashesOncePerCooldownAndNotOnRebounds) {
    CRVSpriteWatchTower* tower = building<CRVSpriteWatchTower>("tower");
    ASSERT_NE(tower, nullptr);
    hit(tower, 10, true);
    EXPECT_EQ(tower->getHP(), 990);
    EXPECT_FLOAT_EQ(tower->getDamageSinceDebris(), 10);
    EXPECT_LE(tower->getFlashCooldown(), 0) << "a rebound hit does not flash";
    EXPECT_EQ(tower->numberOfRunningActions(), 0u);

    hit(tower, 10);
    EXPECT_FLOAT_EQ(tower->getFlashCooldown(), 0.3f);
    EXPECT_EQ(tower->numberOfRunningActions(), 1u);
    tower->update(0.1f);
    hit(tower, 10);
    // 0.3 s less the 0.1 s update leaves 0.2 s; a new flash would have set it back to 0.3 s.
    EXPECT_FLOAT_EQ(tower->getFlashCooldown(), 0.2f) << "a hit 0.1 s later does not flash again";
    // The three hits of 10 add up, the rebound hit included.
    EXPECT_FLOAT_EQ(tower->getDamageSinceDebris(), 30);
    // By now 0.6 s have passed and 30 damage has gathered, too little of either for debris, so
    // reset() has both to clear.
    tower->update(0.5f);
    tower->reset();
    EXPECT_FLOAT_EQ(tower->getDamageSinceDebris(), 0) << "a reset tower starts afresh";
    EXPECT_FLOAT_EQ(tower->getFlashCooldown(), 0);
    EXPECT_FLOAT_EQ(tower->getTimeSinceDebris(), 0);
}

// A hit throws debris when 2 s have passed since the last one, or after 0.5 s when the damage
// gathered is more than 10 % of the HP. Time alone throws nothing: each throw comes with a hit,
// and it sets both the time and the damage back to zero.
TEST_F(BuildingUnitsTest, DebrisComesEveryTwoSecondsOrEveryHalfSecondUnderHeavyDamage) {
    struct Step {
        float wait;  // seconds before the hit
        int damage;  // of 1000 HP
        bool debris; // thrown at this hit
    };
    // In the second case 150 damage is already heavy at 0 s and at 0.25 s, but the debris has to
    // wait for the hit at 0.5 s. In the third, exactly 100 of 1000 at 0.5 s is not enough, and the
    // next hit throws because 0.5 + 1.5 reaches 2 s. In the first, the fourth hit comes only 1 s
    // after a throw.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"little damage waits 2 s", {{0, 10, false}, {1.0f, 10, false}, {1.0f, 10, true}, {1.0f, 10, false}}},
        {"15 % within half a second", {{0, 150, false}, {0.25f, 10, false}, {0.25f, 10, true}}},
        {"10 % exactly is not heavy", {{0.5f, 100, false}, {1.5f, 10, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so it starts empty for each.
        m_plugins.added.clear();
        CRVSpriteWatchTower* tower = building<CRVSpriteWatchTower>("tower");
        ASSERT_NE(tower, nullptr);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // A wait of 0 skips the update, so the first hit lands before any time has passed.
            if (step.wait > 0) tower->update(step.wait);
            const size_t before = m_plugins.added.size();
            hit(tower, step.damage);
            EXPECT_EQ(m_plugins.added.size(), before + (step.debris ? 1 : 0)) << "hit " << i;
            if (step.debris) {
                EXPECT_FLOAT_EQ(tower->getDamageSinceDebris(), 0);
                EXPECT_FLOAT_EQ(tower->getTimeSinceDebris(), 0);
            }
        }
        tower->removeFromParentAndCleanup(true);
    }
}

TEST_F(BuildingUnitsTest, DebrisDrawsItsKindLiftAndTurnFromTheBattleGenerator) {
    CRVSpriteWatchTower* tower = building<CRVSpriteWatchTower>("tower");
    ASSERT_NE(tower, nullptr);
    const float tile = CRVTMXTiledMap::share()->getTileSize().height;
    for (int round = 0; round < 6; ++round) {
        // A full 2 s before each hit makes even 1 damage throw debris, so each round adds exactly
        // one plugin.
        tower->update(2.0f);
        hit(tower, 1);
        ASSERT_EQ(m_plugins.added.size(), static_cast<size_t>(round + 1));
        const RecordingPlugins::Added& a = m_plugins.added.back();
        // The kind was the draw that left the seed as it was at the call;
        // lift and turn are the two draws after it.
        const int kind = static_cast<int>((a.seed >> 16) & 0x7fff);
        // A second generator goes on from the recorded seed and repeats the tower's later draws
        // without touching the shared one. The kind is worked out from the seed itself: 0x00030000
        // shifted by 16 gives 3, which is odd and so means "WatchTower_Damaged2".
        RVBattleRandom next;
        next.setSeed(a.seed);
        const int lift = next.BF_rand();
        const int turn = next.BF_rand();
        EXPECT_EQ(a.name, kind % 2 ? "WatchTower_Damaged2" : "WatchTower_Damaged1");
        EXPECT_EQ(a.host, tower);
        EXPECT_EQ(a.target, tower);
        EXPECT_EQ(a.level, 1);
        EXPECT_FLOAT_EQ(a.effect->getPosition().x, 5);
        // The offset is taken from the 7 the recorder set. With tiles 50 high, an even draw lowers
        // the effect by 10 to -3, an odd one by 50 to -43.
        EXPECT_FLOAT_EQ(a.effect->getPosition().y, 7 - (lift % 2 == 0 ? 0.2f * tile : tile));
        // The remainder of 31 less 15 gives a turn from -15 to 15 degrees. A draw of 40 leaves 9,
        // so -6, and the effect ends at 3 - 6 = -3.
        EXPECT_FLOAT_EQ(a.effect->getRotation(), 3.0f + static_cast<float>(turn % 31 - 15));
        // Equal seeds show that the tower drew in this order and no further; one more draw would
        // shift every later random result of the battle.
        EXPECT_EQ(RVBattleRandom::shared()->getSeed(), next.getSeed()) << "three draws, no more";
    }
}

// The collapse has two stages. The change to Death starts it and takes the citadel out of action,
// but it stays in its team and on the map; only the end of the Defeat action makes it leave both
// and return to the pool.
TEST_F(BuildingUnitsTest, TheCitadelCollapsesOnceAndLeavesItsTeamWhenTheCollapseEnds) {
    CRVSpriteRoleCitadel* citadel = building<CRVSpriteRoleCitadel>("citadel");
    ASSERT_NE(citadel, nullptr);
    auto* team = new RecordingTeam();
    team->init();
    team->autorelease();
    citadel->setTeam(team);
    // The battle shakes the field's grandparent.
    engine::RefPtr<engine::Node> scene(engine::Node::create());
    engine::Node* layer = engine::Node::create();
    scene->addChild(layer);
    layer->addChild(m_pField);
    // The field the battle shares has to be the one hung under this scene, or the shake would not
    // land on the node that the test watches.
    ASSERT_EQ(lua_RVBattleField::m_pShareBattleField, m_pField);

    citadel->changeAction(3);
    EXPECT_EQ(citadel->getCurrentAction(), 9) << "Death becomes Defeat";
    EXPECT_EQ(citadel->getHP(), -1);
    EXPECT_FALSE(citadel->getActive());
    EXPECT_TRUE(citadel->isCollapsing());
    EXPECT_EQ(scene->numberOfRunningActions(), 1u) << "the map shakes";
    EXPECT_TRUE(team->left.empty()) << "still in its team while it collapses";

    // Neither a second Death nor another action gets through while it collapses, so the collapse
    // and its shake are not started again.
    citadel->changeAction(3);
    citadel->changeAction(2);
    EXPECT_EQ(citadel->getCurrentAction(), 9);
    EXPECT_EQ(scene->numberOfRunningActions(), 1u) << "one collapse, one shake";
    EXPECT_FALSE(citadel->enableChangeAction(0));

    // The test reports the end of action 9 itself instead of playing the ten frames.
    citadel->onActionFinish(nullptr, 9);
    ASSERT_EQ(team->left.size(), 1u);
    // The team stores the unit as a CRVMapUnit, so the citadel is converted to the same base
    // before the pointers are compared.
    EXPECT_EQ(team->left[0].unit, static_cast<CRVMapUnit*>(citadel));
    EXPECT_EQ(team->left[0].team, team);
    EXPECT_EQ(team->left[0].reason, 0);
    EXPECT_EQ(citadel->getTeam(), nullptr);
    EXPECT_FALSE(citadel->getValid());
    EXPECT_EQ(citadel->getParent(), nullptr) << "the collapsed citadel goes back to the pool";
    // The pool hands out the very same object again, so what the collapse left behind has to be
    // undone by then.
    EXPECT_EQ(CRVSpriteCatch::share()->getSprite("citadel", "hp1000", 1, true), citadel);

    EXPECT_FALSE(citadel->isCollapsing()) << "taken again from the pool it stands again";
    scene->stopAllActions();
    // The field leaves the scene before the scene is freed at the end of this test. TearDown still
    // holds and releases its own reference.
    m_pField->removeFromParentAndCleanup(false);
}

} // namespace
