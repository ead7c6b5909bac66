// The spearmen: the poke of a unit within the close-combat distance
// without a hop, the hop and the throw otherwise, the wake's three spears
// with their offsets, turns and shares of the bonus, a hop cut short, and a
// spear the pool does not have.
#include "TroopTestSupport.h"

#include "../../online/AssertCapture.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/skills/CRVSpriteFightSpearmen.h"
#include "src/battle/skills/CRVSpriteFightThrow.h"
#include "src/battle/units/CRVSpriteWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::Point;
using engine::test::nextBattleRandom;
using engine::test::TargetDummy;

// Frames at 30 a second: the hop rises 8.5 frames after 3.6, falls in 5.5.
const char* const kUnits = R"({"g":{
    "spearman":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_spear","nType":1},
    "spearman_bare":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_spear_bare","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "spear":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_flight","nType":4},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_flight":{"sClass":"CRVSpriteFightThrow","fVelocity":1.0},
    "fight_spear":{"sClass":"CRVSpriteFightSpearmen","sWeaponFight":"spear","fJumpHeight":2.0,
                   "fCloseCombatDistance":1.0,"fAttackFrameFight":6.0,"fAttackFrameFight2":3.0,
                   "fAttackFrameWake":3.0,"bAlwaysDetection":true},
    "fight_spear_bare":{"sClass":"CRVSpriteFightSpearmen","sWeaponFight":"nothing","fAttackFrameWake":3.0}
}})";

// The 300 is the reach the flight test measures against. MinAp and MaxAp are equal, so the attack
// value has no spread.
const char* const kServer = R"({"g":{"spears":{"MinAp":9,"MaxAp":9,"MaxAttackDistance":300}}})";

// Loads the spearmen's configuration for each test and finds or clears thrown spears among the
// map's children, so a test can count exactly what its own attack threw.
class SpearmenTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
    }
    // Keeps the order of the map's children. The wake test reads this order as first, second and
    // third spear, so a change in how weapons are added to the map would break its offsets. The
    // pointers are not owned and must not be used after removeSpears.
    std::vector<CRVSpriteWeapon*> spears() const {
        std::vector<CRVSpriteWeapon*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* weapon = dynamic_cast<CRVSpriteWeapon*>(child)) found.push_back(weapon);
        return found;
    }
    // Walks the copied list from spears(), so taking a spear off the map cannot disturb the loop.
    void removeSpears() {
        for (CRVSpriteWeapon* spear : spears())
            discard(spear);
    }
};

// Side 1 faces right and -1 faces left. An enemy at 560 is 60 pixels ahead, within the 100-pixel
// tile of fCloseCombatDistance, and is poked. One at 750 is 250 ahead, so the unit hops and
// throws.
TEST_F(SpearmenTest, ItPokesAUnitWithinReachAndOtherwiseHopsAndThrows) {
    struct Case {
        int side;
        float enemyX; // the enemy's position
        // 24 is the poke on the ground, 1 the hop with a throw.
        int action;
        int pokes;  // hits the enemy takes from the spearman itself
        int spears; // thrown
    } cases[] = {
        {1, 560, 24, 1, 0},                                         // its box is within a tile ahead
        {1, 750, 1, 0, 1},                                          // beyond the tile
        {-1, 440, 24, 1, 0}, {-1, 250, 1, 0, 1}, {1, 420, 1, 0, 1}, // behind it the close box is empty
    };
    for (const Case& c : cases) {
        auto* enemy = unitAt<TargetDummy>("dummy", c.enemyX, -c.side);
        lua_CRVSpriteAI* unit = unitAt("spearman", 500, c.side);
        serve(unit, "spears");
        auto* spear = attackOf<CRVSpriteFightSpearmen>(unit);
        ASSERT_NE(spear, nullptr);
        // The action is chosen by the time the tree is enabled, so it can be read before a single
        // frame has run.
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        EXPECT_EQ(spear->getFightAction(), c.action) << c.side << " " << c.enemyX;
        // Starts at the ground height, so a poke that never leaves the ground still reads 100 at
        // the end.
        float highest = 100;
        bool inAir = false;
        // The callback keeps the run going while the attack lasts. The 600 frames, 5 seconds, are
        // only a cap, which is why isFighting is checked again afterwards.
        runFrames({unit}, 1 / 120.0f, 600, [&] {
            highest = std::max(highest, unit->getPositionY());
            inAir = inAir || unit->isInAir();
            return spear->isFighting();
        });
        EXPECT_FALSE(spear->isFighting());
        const bool hops = c.action == 1;
        EXPECT_EQ(inAir, hops) << c.enemyX;
        // The hop starts from y 100, so its top is 100 + 2 x 50 = 200. The tolerance is there
        // because the height is sampled once a frame and the exact top may fall between two
        // frames.
        EXPECT_NEAR(highest, hops ? 200 : 100, 0.5f) << c.enemyX; // 2 tiles of 50
        EXPECT_FLOAT_EQ(unit->getPositionY(), 100);
        EXPECT_FALSE(unit->isInAir());
        EXPECT_FALSE(spear->isJumping());
        // Only the spearman is in the list of units to step, so hits recorded here are its own
        // pokes and not those of a spear in flight.
        EXPECT_EQ(static_cast<int>(enemy->seen.size()), c.pokes) << c.enemyX;
        EXPECT_EQ(static_cast<int>(spears().size()), c.spears) << c.enemyX;
        // Spears, unit and enemy all go before the next case; a leftover spear would be counted
        // again and a leftover enemy could change the chosen action.
        removeSpears();
        discard(unit);
        discard(enemy);
    }
}

// Asks the thrown spear where it will land without flying it. Facing right with nobody in reach
// gives 500 + 300 + 20 = 820, facing left 500 - 300 - 20 = 180. An enemy at 900 lies past 820 and
// is ignored.
TEST_F(SpearmenTest, AThrownSpearFliesToTheFirstUnitWithinReachOrAsFarAsItReaches) {
    struct Case {
        int side;
        float enemyX; // 0: none
        float landingX;
    } cases[] = {
        {1, 700, 700},  {1, 0, 820},                 // 300 and half its 40-pixel box
        {-1, 300, 300}, {-1, 0, 180}, {1, 900, 820}, // beyond its reach
    };
    for (const Case& c : cases) {
        TargetDummy* enemy = c.enemyX != 0 ? unitAt<TargetDummy>("dummy", c.enemyX, -c.side) : nullptr;
        lua_CRVSpriteAI* unit = unitAt("spearman", 500, c.side);
        serve(unit, "spears");
        auto* spear = attackOf<CRVSpriteFightSpearmen>(unit);
        // No attack is started here: the action check and the throw are called by hand, in the
        // order an attack needs them, so no frames or tree are involved.
        spear->checkFightAction();
        lua_CRVSpriteAI* thrown = spear->throwingSpear();
        ASSERT_NE(thrown, nullptr);
        auto* flight = attackOf<CRVSpriteFightThrow>(thrown);
        ASSERT_NE(flight, nullptr);
        const Point landing = flight->calculateTargetPosition();
        EXPECT_NEAR(landing.x, c.landingX, 1) << c.side << " " << c.enemyX;
        // A spear aimed at a unit lands at that unit's height, 100. One that finds nobody comes
        // down at 0, and so does the case with the enemy at 900, where the landing differs from
        // enemyX.
        EXPECT_FLOAT_EQ(landing.y, c.enemyX != 0 && c.landingX == c.enemyX ? 100 : 0);
        EXPECT_TRUE(thrown->getActive());
        EXPECT_EQ(thrown->getParent(), m_pMap);
        removeSpears();
        discard(unit);
        if (enemy) discard(enemy);
    }
}

TEST_F(SpearmenTest, TheWakeThrowsThreeSpearsFannedWithAThirdOfTheBonusEach) {
    // Several seeds let the turns be checked against different draws.
    for (uint32_t start : {3u, 77u, 4242u}) {
        lua_CRVSpriteAI* unit = unitAt("spearman", 500, 1);
        serve(unit, "spears");
        // Three spears share the factor, so each one must carry 1.5 / 3 = 0.5.
        unit->setAttackFactor(1.5f);
        // The wake state makes the next attack choose action 8 instead of the poke or the throw,
        // even though no enemy is on the map.
        unit->setWakeState(2);
        auto* spear = attackOf<CRVSpriteFightSpearmen>(unit);
        seed(start);
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        EXPECT_EQ(spear->getFightAction(), 8);
        // The first spear as thrown; then the second moved a step up and
        // ahead, the third a step down and back, each turned by 7 degrees
        // unless its draw is below 10.
        uint32_t expected = RVBattleRandom::shared()->getSeed();
        runFrames({unit}, 1 / 120.0f, 200, [&] { return spear->isFighting(); });
        const std::vector<CRVSpriteWeapon*> thrown = spears();
        ASSERT_EQ(thrown.size(), 3u) << start;
        const Point first = thrown[0]->getPosition();
        // Each call moves the replayed seed on, so the two draws must be taken in throwing order:
        // second spear, then third. A draw ending in 04 leaves the spear straight, one ending in
        // 10 turns it.
        const float turn2 = nextBattleRandom(expected) % 100 < 10 ? 0 : 7;
        const float turn3 = nextBattleRandom(expected) % 100 < 10 ? 0 : -7;
        EXPECT_NEAR(thrown[1]->getPositionX() - first.x, 10, 1e-3f);
        EXPECT_NEAR(thrown[1]->getPositionY() - first.y, 4, 1e-3f);
        EXPECT_NEAR(thrown[2]->getPositionX() - first.x, -10, 1e-3f);
        EXPECT_NEAR(thrown[2]->getPositionY() - first.y, -4, 1e-3f);
        // Rotation runs against the sign of the turn: a turn of 7 gives 7 less than the first
        // spear, a turn of -7 gives 7 more.
        EXPECT_FLOAT_EQ(thrown[1]->getRotation() - thrown[0]->getRotation(), -turn2) << start;
        EXPECT_FLOAT_EQ(thrown[2]->getRotation() - thrown[0]->getRotation(), -turn3) << start;
        for (CRVSpriteWeapon* one : thrown)
            EXPECT_FLOAT_EQ(one->getAttackFactor(), 0.5f);
        removeSpears();
        discard(unit);
    }
}

TEST_F(SpearmenTest, AHopCutShortLandsWhereItStartedAndTheNextAttackPlaysOut) {
    lua_CRVSpriteAI* unit = unitAt("spearman", 500, 1);
    serve(unit, "spears");
    auto* spear = attackOf<CRVSpriteFightSpearmen>(unit);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    // Stops on the way up. The rise begins at 3.6 / 30 = 0.12 s and peaks near 12.1 / 30 = 0.40 s,
    // while 30 frames last only 0.25 s, so the unit cannot be descending yet.
    runFrames({unit}, 1 / 120.0f, 30, [&] { return unit->getPositionY() < 150; });
    ASSERT_TRUE(unit->isInAir());
    ASSERT_TRUE(spear->isJumping());
    // An interrupt has to undo everything the hop changed: the height, the air and jump flags, and
    // the running move. A move left behind would go on shifting the unit after it had landed.
    unit->interrupt();
    EXPECT_FLOAT_EQ(unit->getPositionY(), 100);
    EXPECT_FALSE(unit->isInAir());
    EXPECT_FALSE(spear->isJumping());
    EXPECT_EQ(unit->getActionByTag(CRVSpriteFightSpearmen::kMoveTag), nullptr);
    // Cleared here so that the single spear counted at the end can only come from the second
    // attack.
    removeSpears();
    runFrames({unit}, 1 / 120.0f, 240);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    runFrames({unit}, 1 / 120.0f, 600, [&] { return spear->isFighting(); });
    EXPECT_FALSE(spear->isFighting());
    EXPECT_EQ(spears().size(), 1u);
}

TEST_F(SpearmenTest, ASpearThePoolDoesNotHaveIsLoggedAndTheWakeGoesOn) {
    lua_CRVSpriteAI* unit = unitAt("spearman_bare", 500, 1);
    unit->setWakeState(2);
    auto* spear = attackOf<CRVSpriteFightSpearmen>(unit);
    // Must exist before the attack starts, because the messages are logged while the wake throws.
    AssertCapture asserts;
    // Taken before the attack, so a draw made anywhere in it would show as a changed seed.
    const uint32_t start = RVBattleRandom::shared()->getSeed();
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    runFrames({unit}, 1 / 120.0f, 200, [&] { return spear->isFighting(); });
    EXPECT_FALSE(spear->isFighting());
    EXPECT_TRUE(spears().empty());
    size_t named = 0;
    for (const std::string& message : asserts.messages)
        if (message.find("createWeapon ! no weapon nothing") != std::string::npos) ++named;
    // One message for each of the three throws: a failed spear does not stop those after it.
    EXPECT_EQ(named, 3u);
    EXPECT_EQ(RVBattleRandom::shared()->getSeed(), start); // no spear to turn
}

} // namespace
