// The attacks that hit without a target: the weapon body that hits what
// its collision box overlaps, once per section and within its count, and
// the blast over the whole screen; each hit may add the attack's plugins.
#include "SkillsBattleFixture.h"

#include "src/battle/skills/CRVSpriteFightOnceCollision.h"
#include "src/battle/skills/CRVSpriteFightOnceFullScene.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::test::RecordingPlugins;
using engine::test::TargetDummy;

// Each pair of entries differs in one setting. Where the count is absent, all three overlapping
// units are hit; where the probability is absent, every hit in these tests adds the plugin. The
// bare entries still list Burn but set the probability to 0, so a missing plugin there comes from
// the roll and not from an empty list.
const char* const kUnits = R"({"g":{
    "crash_all":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"once_all","nType":4},
    "crash_two":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"once_two","nType":4},
    "crash_bare":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"once_bare","nType":4},
    "blast":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_blast","nType":1},
    "blast_bare":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_blast_bare","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "once_all":{"sClass":"CRVSpriteFightOnceCollision","lsPlugins":["Burn"]},
    "once_two":{"sClass":"CRVSpriteFightOnceCollision","nAttackTargetCount":2,"lsPlugins":["Burn"]},
    "once_bare":{"sClass":"CRVSpriteFightOnceCollision","nPluginProbability":0,"lsPlugins":["Burn"]},
    "fight_blast":{"sClass":"CRVSpriteFightOnceFullScene","lsPlugins":["Burn"]},
    "fight_blast_bare":{"sClass":"CRVSpriteFightOnceFullScene","nPluginProbability":0,"lsPlugins":["Burn"]}
}})";

// The attack range that the collision test expects to find unchanged in each recorded hit, 5 to 8.
const char* const kServer = R"({"g":{"strong":{"MinAp":5,"MaxAp":8}}})";

// A test calls scene first, then attack, then hitUnits, and ends each case with clearScene,
// because the cases of a loop share the map and the recorder.
class SpriteFightOnceTest : public engine::test::SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
        // The recorder is a member of the fixture and is installed by address, so TearDown has to
        // take it out again before the fixture is destroyed.
        CRVUnitPluginServices::install(&m_plugins);
    }
    void TearDown() override {
        CRVUnitPluginServices::install(nullptr);
        SkillsBattleTest::TearDown();
    }
    // The attacker at (500, 100) facing right; three enemies overlap it,
    // one stands far off on screen and one beyond the screen.
    lua_CRVSpriteAI* scene(const char* name) {
        lua_CRVSpriteAI* unit = place(name, 500, 100, 1);
        // Gives the attacker the values 5 and 8 that its hits are later checked against.
        unit->recoverFromServer("strong");
        m_near.clear();
        for (float x : {505.0f, 515.0f, 525.0f})
            m_near.push_back(placeAs<TargetDummy>("dummy", x, 100, -1));
        m_onScreen = placeAs<TargetDummy>("dummy", 1500, 100, -1);
        m_offScreen = placeAs<TargetDummy>("dummy", 2800, 100, -1);
        return unit;
    }
    // The units the collision box overlaps, in the map's query order.
    static std::vector<lua_CRVSpriteAI*> overlapping(lua_CRVSpriteAI* unit) {
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        const engine::Rect box = unit->getCollisionAABB(0);
        // The query takes two opposite corners, so the second is the origin plus the size. The
        // attacker's own eye info goes with it to select units.
        CRVQueryMap::current()->querySpriteByPixel(
            box.origin, engine::Point(box.origin.x + box.size.width, box.origin.y + box.size.height), list,
            *unit->GetEyeInfo());
        // Copied out so that the order taken before the attack stays with the test, apart from the
        // list the shared manager handed out.
        std::vector<lua_CRVSpriteAI*> units;
        for (unsigned i = 0; i < list->count(); ++i)
            units.push_back(list->get(i));
        return units;
    }
    // Returns void because ASSERT_TRUE needs it; a failed assertion leaves this helper but not the
    // test that called it.
    static void attack(lua_CRVSpriteAI* unit) {
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
    }
    std::vector<lua_CRVSpriteAI*> hitUnits() const {
        std::vector<lua_CRVSpriteAI*> hit;
        for (TargetDummy* d : m_near)
            if (!d->seen.empty()) hit.push_back(d);
        // The unit beyond the screen is looked at too, so a wrong hit on it shows up as an extra
        // entry in the comparison.
        for (TargetDummy* d : {m_onScreen, m_offScreen})
            if (!d->seen.empty()) hit.push_back(d);
        return hit;
    }
    void clearScene(lua_CRVSpriteAI* unit) {
        unit->removeFromParentAndCleanup(true);
        for (TargetDummy* d : m_near)
            d->removeFromParentAndCleanup(true);
        m_onScreen->removeFromParentAndCleanup(true);
        m_offScreen->removeFromParentAndCleanup(true);
        // Otherwise the plugins of one case would be counted again in the next.
        m_plugins.added.clear();
        endFrame();
    }

    RecordingPlugins m_plugins;
    std::vector<TargetDummy*> m_near;
    // Set by scene; hitUnits and clearScene dereference both, so neither may run before it.
    TargetDummy* m_onScreen = nullptr;
    TargetDummy* m_offScreen = nullptr;
};

// Sorted copies, to compare sets of units.
std::vector<lua_CRVSpriteAI*> sorted(std::vector<lua_CRVSpriteAI*> units) {
    // Takes its argument by value, so the caller's vector keeps its order. Sorting by address
    // means nothing in itself but is the same for both sides of a comparison.
    std::sort(units.begin(), units.end());
    return units;
}

TEST_F(SpriteFightOnceTest, TheCollisionAttackHitsWhatItOverlapsWithinItsCount) {
    struct Case {
        const char* unit;
        // When set, the unit at place 0 is marked as hit before the attack. With a count of 2,
        // places 0 and 1 use up the count, so only place 1 is hit and place 2 is not reached in
        // its stead.
        bool firstPlaceIgnored;
        std::vector<int> places; // list places of the units hit
        bool plugins;
    } cases[] = {
        {"crash_all", false, {0, 1, 2}, true},
        {"crash_two", false, {0, 1}, true},
        {"crash_two", true, {1}, true}, // the ignored unit takes its place in the count
        {"crash_bare", false, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = scene(c.unit);
        // Must be taken before the attack, since the expected places index into this order.
        const std::vector<lua_CRVSpriteAI*> order = overlapping(unit);
        // Guards the indexing below, which goes up to place 2.
        ASSERT_EQ(order.size(), 3u) << c.unit;
        auto* fight = fightOf(unit);
        if (c.firstPlaceIgnored) {
            lua_CRVSpriteAI* first = order[0];
            // This call itself records the hit: it returns false the first time, and the attack
            // then finds the unit already used.
            ASSERT_FALSE(fight->ignoreTarget(first, true)); // hit once: no further hit
        }
        attack(unit);
        std::vector<lua_CRVSpriteAI*> expected;
        for (int p : c.places)
            expected.push_back(order[p]);
        EXPECT_EQ(sorted(hitUnits()), sorted(expected)) << c.unit << " " << c.firstPlaceIgnored;
        for (lua_CRVSpriteAI* u : expected) {
            const auto& seen = static_cast<TargetDummy*>(u)->seen;
            // One entry after the whole attack shows that the overlap did not hit again on later
            // frames; it also guards the access to the first entry.
            ASSERT_EQ(seen.size(), 1u);
            // The host's plain attack values: no bonus, no critical.
            EXPECT_EQ(seen[0].minAttack, 5);
            EXPECT_EQ(seen[0].maxAttack, 8);
            EXPECT_FALSE(seen[0].critical);
            EXPECT_EQ(seen[0].attacker, unit);
        }
        // One plugin for each unit hit, so crash_two gives 2, or 1 with the ignored unit, and
        // crash_bare gives 0.
        EXPECT_EQ(m_plugins.added.size(), c.plugins ? expected.size() : 0u) << c.unit;
        for (const RecordingPlugins::Added& a : m_plugins.added) {
            EXPECT_EQ(a.name, "Burn");
            EXPECT_EQ(a.host, unit);
        }
        clearScene(unit);
    }
}

TEST_F(SpriteFightOnceTest, TheBlastHitsEveryEnemyOnScreenAndRollsForItsPlugins) {
    // The 4 is the three near units plus the far one on screen, with one plugin each; the unit
    // beyond the screen adds none.
    for (auto [name, plugins] : {std::pair{"blast", 4u}, {"blast_bare", 0u}}) {
        lua_CRVSpriteAI* unit = scene(name);
        attack(unit);
        std::vector<lua_CRVSpriteAI*> expected(m_near.begin(), m_near.end());
        expected.push_back(m_onScreen);
        EXPECT_EQ(sorted(hitUnits()), sorted(expected)) << name;
        EXPECT_EQ(m_plugins.added.size(), plugins) << name;
        clearScene(unit);
    }
}

TEST_F(SpriteFightOnceTest, BothStartWithoutATargetAndAreMadeByName) {
    for (const char* name : {"crash_all", "blast"}) {
        lua_CRVSpriteAI* unit = place(name, 500, 100, 1);
        ASSERT_NE(fightOf(unit), nullptr) << name;
        EXPECT_TRUE(unit->fight()) << name; // nobody around
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
        // With nothing to hit, the attack still has to run to its end and not wait for a target.
        EXPECT_FALSE(fightOf(unit)->isFighting()) << name;
    }
    // The cast tells which class the configured name produced, which the null check above cannot.
    EXPECT_NE(dynamic_cast<CRVSpriteFightOnceCollision*>(fightOf(place("crash_all", 900, 100, 1))), nullptr);
    EXPECT_NE(dynamic_cast<CRVSpriteFightOnceFullScene*>(fightOf(place("blast", 900, 100, 1))), nullptr);
}

} // namespace
