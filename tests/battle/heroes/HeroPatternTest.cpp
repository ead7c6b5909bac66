// What every hero shares: the chance roll on the battle generator, the
// allies' filter, the full-screen query that needs the battle map, and
// plugins added, kept and ended by a hero.
#include "HeroesBattleFixture.h"

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVUnitPluginServices.h"

#include <set>

namespace engine::test {

namespace {

// Checks the helpers that heroes share, each against values the tests work out for themselves. The
// units below differ in type and layer so that the ally query has something to leave out, and
// "spark" is a pooled plugin with a life of its own. Chance and range tests set the generator's
// seed and read it back, which shows both the result and how many draws it cost. Plugin tests run
// either on the fixture's log, installed by logPlugins(), or on the installed services when the
// pool itself matters. Failed checks gather in the fixture's `failed`.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","sEye":"eye","nType":1},
    "tower":{"sCustomArm":"unit","sEye":"eye","nType":2},
    "weapon":{"sCustomArm":"unit","sEye":"eye","nType":4},
    "flyer":{"sCustomArm":"unit","sEye":"eye","nType":1,"nLayer":4},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "spark":{"sCustomArm":"unit","sClass":"CRVPlugin","fLifeTime":2.0,"nPluginType":1,"nPluginPositionIndex":-1}
}})";

// The generator's next draw from a seed, as the battle draws it: seed *
// 214013 + 2531011, bits 16 to 30.
int nextDraw(uint32_t seed) {
    // Unsigned arithmetic wraps at 32 bits, as the generator's seed does. Seed 0 gives 2531011 >>
    // 16 = 38, and seed 1 gives 2745024 >> 16 = 41.
    return static_cast<int>(((seed * 214013u + 2531011u) >> 16) & 0x7fff);
}

class HeroPatternTest : public HeroesBattleTest {
protected:
    // The base set-up comes first: it registers the classes that items name and puts the battle
    // field's map in place.
    void SetUp() override {
        HeroesBattleTest::SetUp();
        loadUnits(kUnits);
    }
};

TEST_F(HeroPatternTest, AChanceSucceedsWhenItsOddsExceedTheDrawOverTheWholeRange) {
    struct Case {
        float odds;
        int draw;
        bool succeeds;
    };
    // The rule is odds > draw / 32767, strictly. Half of 32767 is 16383.5, so 16383 succeeds and
    // 16384 fails; a quarter is 8191.75, which parts 8191 from 8192. Odds outside 0 to 1 are not
    // refused: they just never or always win.
    const Case cases[] = {
        {1.0f, 0, true},      {1.0f, 32766, true}, {1.0f, 32767, false}, {0.0f, 0, false},
        {0.0f, 32767, false}, {0.5f, 16383, true}, {0.5f, 16384, false}, {0.25f, 8191, true},
        {0.25f, 8192, false}, {-1.0f, 0, false},   {2.0f, 32767, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heroRollSucceeds(c.odds, c.draw), c.succeeds) << c.odds << " against " << c.draw;
    int sure = 0, never = 0;
    // Covers all 32768 possible draws, so odds of 1.0 still lose one time in 32768: 1.0 is not
    // greater than 32767 / 32767.
    for (int draw = 0; draw <= 32767; ++draw) {
        sure += heroRollSucceeds(1.0f, draw) ? 1 : 0;
        never += heroRollSucceeds(0.0f, draw) ? 1 : 0;
    }
    EXPECT_EQ(sure, 32767) << "odds 1.0 fail only on the draw 32767";
    EXPECT_EQ(never, 0);
}

TEST_F(HeroPatternTest, RollsAndRangesDrawOnceFromTheBattleGenerator) {
    // Seeds whose next draw is the one asked for: the top, the bottom and
    // one in between.
    const uint32_t seeds[] = {0u, 1u, 12345u, 0xdeadbeefu};
    for (uint32_t s : seeds) {
        const int draw = nextDraw(s);
        setSeed(s);
        EXPECT_EQ(heroRoll(0.5f), 0.5f > draw / 32767.0f) << s;
        // The seed stands exactly one step on; a second draw would have moved it further.
        EXPECT_EQ(seed(), s * 214013u + 2531011u) << "one draw";
        // Seeded again so that the range starts from the same draw as the roll did. From seed 0
        // the draw 38 gives 38 % 7 = 3.
        setSeed(s);
        EXPECT_EQ(heroRandBelow(7), draw % 7) << s;
        EXPECT_EQ(seed(), s * 214013u + 2531011u) << "one draw";
    }
    setSeed(99);
    EXPECT_EQ(heroRandBelow(0), 0);
    EXPECT_EQ(seed(), 99u) << "an empty range draws nothing";
}

TEST_F(HeroPatternTest, TheAlliesAreTheHostsOwnSoldiersOnTheLowerLayers) {
    lua_CRVSpriteAI* host = place("soldier", 500, 100, 1);
    lua_CRVSpriteAI* mate = place("soldier", 700, 100, 1);
    place("soldier", 600, 100, -1);                        // an enemy
    place("tower", 800, 100, 1);                           // not a soldier
    place("weapon", 900, 100, 1);                          // not a soldier
    place("flyer", 1000, 100, 1);                          // on a layer the filter leaves out
    lua_CRVSpriteAI* far = place("soldier", 2000, 100, 1); // beyond the screen
    // The masks are bit sets: type mask 1 takes the soldier but not the tower (2) or the weapon
    // (4), and layer mask 3 shares no bit with the flyer's layer 4.
    const QueryFactor allies = heroAllyFilter(host);
    EXPECT_EQ(allies.typeMask, 1);
    EXPECT_EQ(allies.layerMask, 3);
    EXPECT_EQ(allies.side, 1);
    CRVSpriteTargetList* list = heroQueryFullScreen(host, &allies, VEK2_HERO_SITE);
    ASSERT_NE(list, nullptr);
    // A set, because the order in which the query lists its units is not part of the rule. The
    // host counts among its own allies.
    std::set<lua_CRVSpriteAI*> found;
    for (unsigned i = 0; i < list->count(); ++i)
        found.insert(list->get(i));
    EXPECT_EQ(found, (std::set<lua_CRVSpriteAI*>{host, mate}));
    EXPECT_EQ(found.count(far), 0u);
    EXPECT_TRUE(failed.empty());
}

// Stands for a hero operation that needs the battle map.
CRVSpriteTargetList* cureTheAllies(lua_CRVSpriteAI* host) {
    // The site passed on carries this function's name into the assert line, so renaming the
    // function changes the message the test below expects.
    const QueryFactor allies = heroAllyFilter(host);
    return heroQueryFullScreen(host, &allies, VEK2_HERO_SITE);
}

TEST_F(HeroPatternTest, WithoutABattleMapTheQueryLogsTheAssertLineAndFindsNothing) {
    // Made straight from configuration and held here, not placed on the map, so the host outlives
    // dropMap().
    engine::RefPtr<lua_CRVSpriteAI> host(lua_CRVSpriteAI::createFromConfig("soldier"));
    ASSERT_NE(host.get(), nullptr);
    dropMap();
    setSeed(7);
    EXPECT_EQ(cureTheAllies(host.get()), nullptr);
    EXPECT_FALSE(heroHasBattleMap(VEK2_HERO_SITE));
    // One line from the query and one from the direct heroHasBattleMap() call; only the first
    // carries the helper's name.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].message, "cureTheAllies ! no battle map");
    EXPECT_EQ(failed[0].operation, "cureTheAllies");
    EXPECT_NE(failed[0].file.find("HeroPatternTest.cpp"), std::string::npos) << failed[0].file;
    EXPECT_EQ(seed(), 7u) << "nothing drawn";
}

TEST_F(HeroPatternTest, APluginIsAddedAtLevelZeroWithItsLifeTimeAndScaledAgainstItsUnit) {
    logPlugins();
    lua_CRVSpriteAI* host = place("soldier", 500, 100, 1);
    lua_CRVSpriteAI* target = place("soldier", 600, 100, 1);
    target->setScaleX(-2.0f); // facing left
    target->setScaleY(2.0f);
    struct Case {
        const char* what;
        HeroPluginOptions options;
        bool refused;
        float scale;
        int lifeTimes;
    };
    // The log hands out sprites at scale 0.8. Scaling against the target divides by the size of
    // its scale and drops the sign: 0.8 / 2 = 0.4 on both axes, though the target's x scale is -2.
    // A life time of -1 is still passed on, since what counts is whether one was given.
    const Case cases[] = {
        {"plain", {}, false, 0.8f, 0},
        {"timed", {.lifeTime = 2.0f}, false, 0.8f, 1},
        {"scaled", {.lifeTime = -1.0f, .scaleAgainst = target}, false, 0.4f, 1},
        {"refused", {.lifeTime = 2.0f, .scaleAgainst = target}, true, 0, 0},
    };
    for (const Case& c : cases) {
        plugins.calls.clear();
        plugins.lifeTimes.clear();
        plugins.refused = c.refused ? "Potion_TreatBuff" : "";
        Lua_ArmSprite* plugin = heroAddPlugin("Potion_TreatBuff", host, nullptr, target, c.options);
        // The log writes a call down before it refuses, so a refused plugin also counts as one
        // call but gets no life time.
        ASSERT_EQ(plugins.calls.size(), 1u) << c.what;
        EXPECT_EQ(plugins.calls[0].name, "Potion_TreatBuff");
        EXPECT_EQ(plugins.calls[0].host, host);
        EXPECT_EQ(plugins.calls[0].second, nullptr);
        EXPECT_EQ(plugins.calls[0].target, target);
        EXPECT_EQ(plugins.calls[0].level, 0) << c.what;
        EXPECT_EQ(plugins.lifeTimes.size(), static_cast<size_t>(c.lifeTimes)) << c.what;
        if (c.refused) {
            EXPECT_EQ(plugin, nullptr);
            continue;
        }
        ASSERT_NE(plugin, nullptr) << c.what;
        EXPECT_FLOAT_EQ(plugin->getScaleX(), c.scale) << c.what;
        EXPECT_FLOAT_EQ(plugin->getScaleY(), c.scale) << c.what;
        if (c.lifeTimes) {
            EXPECT_FLOAT_EQ(plugins.lifeTimes[0].second, *c.options.lifeTime) << c.what;
        }
    }
}

TEST_F(HeroPatternTest, AKeptPluginEndsOnlyTheLifeItWasKeptIn) {
    lua_CRVSpriteAI* host = place("soldier", 500, 100, 1);
    Lua_ArmSprite* first = heroAddPlugin("spark", host, host, host);
    ASSERT_NE(first, nullptr);
    HeroKeptPlugin kept;
    // No log is installed here: the plugins come from the pool, whose reuse of objects is what
    // this test relies on.
    kept.keep(first);
    EXPECT_EQ(kept.get(), first);
    kept.trashNow();
    EXPECT_FALSE(dynamic_cast<CRVPlugin*>(first)->getValid()) << "ended at once";
    EXPECT_EQ(kept.get(), nullptr);

    // Kept again, it ends by itself and the pool hands the same object to
    // someone else: the hero's hold reads as gone and ends nothing.
    Lua_ArmSprite* second = heroAddPlugin("spark", host, host, host);
    ASSERT_EQ(second, first) << "the pool's one spark";
    kept.keep(second);
    dynamic_cast<CRVPlugin*>(second)->trashNow();
    Lua_ArmSprite* other = heroAddPlugin("spark", host, host, host);
    ASSERT_EQ(other, first);
    // The pointer is the same as the one kept, so comparing addresses could not tell the two lives
    // apart; the hold has to notice that its own life is over.
    EXPECT_EQ(kept.get(), nullptr);
    kept.trashNow();
    EXPECT_TRUE(dynamic_cast<CRVPlugin*>(other)->getValid()) << "someone else's plugin runs on";

    // Released, it runs on to its own end.
    kept.keep(other);
    // Releasing only forgets the plugin, unlike trashNow(), which ends it while the hold is
    // current.
    kept.release();
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_TRUE(dynamic_cast<CRVPlugin*>(other)->getValid());
}

} // namespace

} // namespace engine::test
