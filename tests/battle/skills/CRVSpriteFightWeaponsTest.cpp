// The weapons attacks fire: the gun's weapons with the host's values, its
// shared bonus and its same-target cap, the two barrels' offsets, and the
// fan of bullets, each ray once in every round, over a shooting time
// scaled by the action rate.
#include "SkillsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVSpriteFightMeteor.h"
#include "src/battle/skills/CRVSpriteFightScatter.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Each unit names its attack item by sFight, and that item names the attack class by sClass and
// the bolt it fires by sWeaponFight. The items differ in what they leave out: fight_spray gives a
// shot count, fight_timed a shooting time instead, fight_idle neither, and fight_single_ray and
// fight_meteor_one have no nRayNum. The numbers asserted below are derived from these values, so a
// change here needs the expectations recomputed.
const char* const kUnits = R"({"g":{
    "gunner":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_gun","nType":1},
    "twin":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_twin","nType":1},
    "sprayer":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_spray","nType":1},
    "timed":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_timed","nType":1},
    "single_ray":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_single_ray","nType":1},
    "idle":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_idle","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "bolt":{"sCustomArm":"unit","nType":8},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_gun":{"sClass":"CRVSpriteFightMultiBarrel","sWeaponFight":"bolt","nComboNum":3,
                 "nSameTargetNum":2,"fWeaponScale":1.5},
    "fight_twin":{"sClass":"CRVSpriteFightDoubleBarrel","sWeaponFight":"bolt","nComboNum":3,
                  "fPosOffset":0.5},
    "fight_spray":{"sClass":"CRVSpriteFightScatter","sWeaponFight":"bolt","nShootTotal":10,
                   "fShootInterval":0.05,"nRayNum":5,"fScatterAngle":40.0,"ptVector":"{2,0}"},
    "fight_timed":{"sClass":"CRVSpriteFightScatter","sWeaponFight":"bolt","fShootTime":1.0,
                   "fShootInterval":0.1,"nRayNum":3,"fScatterAngle":30.0},
    "fight_single_ray":{"sClass":"CRVSpriteFightScatter","sWeaponFight":"bolt","nShootTotal":3,
                        "fShootInterval":0.05,"fScatterAngle":30.0},
    "caster":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_meteor","nType":1},
    "fight_meteor":{"sClass":"CRVSpriteFightHeavy","sWeaponFight":"bolt","nShootTotal":6,"fShootInterval":0.05,
                    "nRayNum":3,"fRange":6.0,"fRangeOffset":2.0,"fAxisAngle":60.0,"ptVector":"{4,0}"},
    "caster_one_ray":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_meteor_one","nType":1},
    "fight_meteor_one":{"sClass":"CRVSpriteFightHeavy","sWeaponFight":"bolt","nShootTotal":2,
                        "fShootInterval":0.05,"fRange":6.0,"fRangeOffset":2.0,"fAxisAngle":60.0},
    "fight_idle":{"sClass":"CRVSpriteFightScatter","sWeaponFight":"bolt"}
}})";

// The attack range 5 to 8 that attacker() loads into the shooter and the gun test finds again on
// each weapon.
const char* const kServer = R"({"g":{"strong":{"MinAp":5,"MaxAp":8}}})";

class SpriteFightWeaponsTest : public engine::test::SkillsBattleTest {
protected:
    // The base runs first because it registers the attack classes that the sClass names refer to.
    // The server items need no clean-up here: loadServerItems() sets the flag by which the base's
    // TearDown removes them.
    void SetUp() override {
        SkillsBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
    }
    // An attacker at (500, 100) facing right, an enemy before it.
    lua_CRVSpriteAI* attacker(const char* name) {
        // Every call places a new pair of units, so a test that runs several cases empties the map
        // between them.
        lua_CRVSpriteAI* unit = place(name, 500, 100, 1);
        unit->recoverFromServer("strong");
        place("dummy", 520, 100, -1);
        return unit;
    }
    // The attack to its end, then frames until nothing is shot any more.
    static void attack(lua_CRVSpriteAI* unit) {
        // A fatal assertion in a helper leaves only the helper: if fight() refuses, the test goes
        // on and fails again at its own count of weapons.
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
        // A scatter can go on shooting after isFighting() has turned false, so runAttack() alone
        // could miss its last bullets. For the barrel attacks the cast gives null and the loop is
        // skipped. The limit of 600 frames, 10 s at 1/60, keeps a scatter that does not stop from
        // hanging the test.
        auto* scatter = dynamic_cast<CRVSpriteFightScatter*>(fightOf(unit));
        for (int i = 0; scatter && scatter->isScattering() && i < 600; ++i) {
            unit->update(1 / 60.0f);
            scatter->update(1 / 60.0f);
        }
    }
    // The weapons on the map, in the order they were fired.
    std::vector<CRVSpriteWeapon*> weapons() const {
        // The cast leaves out the attacker and the dummy, which are children of the same map.
        // Weapons of earlier attacks are still counted as long as they are on the map. The
        // pointers are not retained, so they must not be used after the map is emptied.
        std::vector<CRVSpriteWeapon*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* weapon = dynamic_cast<CRVSpriteWeapon*>(child)) found.push_back(weapon);
        return found;
    }
};

TEST_F(SpriteFightWeaponsTest, TheGunFiresOneWeaponPerShotWithTheHostsValuesAndTheCap) {
    // A bolt as the pool gives it, before the role scale and the gun's.
    lua_CRVSpriteAI* plain = CRVSpriteCatch::share()->getWeapon("bolt", 1, true);
    ASSERT_NE(plain, nullptr);
    // The 1.5 is fWeaponScale of fight_gun. The scale is read before the bolt goes back to the
    // pool, and the bolt goes back before the attack takes its own.
    const float scale = plain->getScaleY() * lua_RVBattleField::m_fRoleScale * 1.5f;
    CRVSpriteCatch::share()->giveBack(plain);
    lua_CRVSpriteAI* unit = attacker("gunner");
    unit->setAttackFactor(1.5f);
    attack(unit);
    const std::vector<CRVSpriteWeapon*> fired = weapons();
    // One weapon for each of the three shots of nComboNum. The cap of 2 checked below is the
    // item's nSameTargetNum.
    ASSERT_EQ(fired.size(), 3u);
    for (CRVSpriteWeapon* weapon : fired) {
        EXPECT_EQ(weapon->getHost(), unit);
        EXPECT_EQ(weapon->getMinAp(), 5);
        EXPECT_EQ(weapon->getMaxAp(), 8);
        EXPECT_FLOAT_EQ(weapon->getAttackFactor(), 0.5f); // the host's 1.5 over three shots
        EXPECT_EQ(weapon->getOffensive(), 1);
        EXPECT_EQ(weapon->getSameTargetLimit(), 2);
        EXPECT_FLOAT_EQ(weapon->getScaleY(), scale);
        EXPECT_EQ(weapon->getPosition().x, 500);
    }
}

TEST_F(SpriteFightWeaponsTest, TheTwoBarrelsShootAboveAndBelowByTurnsAcrossAttacks) {
    lua_CRVSpriteAI* unit = attacker("twin");
    attack(unit);
    // 90 frames are 1.5 s, after which fight() has to accept again, as attack() asserts.
    for (int i = 0; i < 90; ++i) { // the cool-down
        unit->update(1 / 60.0f);
        fightOf(unit)->update(1 / 60.0f);
    }
    // The first three weapons stay on the map, so the list below holds six. An odd number of shots
    // per attack shows that the turn carries over: shot four is at 75, where a fresh start with
    // each attack would put it at 125 again.
    attack(unit);
    std::vector<float> heights;
    for (CRVSpriteWeapon* weapon : weapons())
        heights.push_back(weapon->getPosition().y);
    // Half a tile of 50 pixels above and below the host's 100.
    EXPECT_EQ(heights, (std::vector<float>{125, 75, 125, 75, 125, 75}));
}

// Rotations of the bullets less the first ray's base, rounded.
std::vector<int> raysOf(const std::vector<CRVSpriteWeapon*>& bullets, float base, size_t from, size_t count) {
    // Rounding to whole degrees absorbs float error, and sorting drops the order of firing, so a
    // comparison tells which rays were taken but not in what sequence. If there are too few
    // bullets the result is shorter and the comparison fails, with no read past the end.
    std::vector<int> rays;
    for (size_t i = from; i < from + count && i < bullets.size(); ++i)
        rays.push_back(static_cast<int>(std::lround(bullets[i]->getRotation() - base)));
    std::sort(rays.begin(), rays.end());
    return rays;
}

TEST_F(SpriteFightWeaponsTest, EveryRoundOfBulletsTakesEachRayOnce) {
    lua_CRVSpriteAI* unit = attacker("sprayer");
    attack(unit);
    auto* scatter = dynamic_cast<CRVSpriteFightScatter*>(fightOf(unit));
    const std::vector<CRVSpriteWeapon*> bullets = weapons();
    // nShootTotal 10 over nRayNum 5 makes two full rounds, which start at bullets 0 and 5.
    ASSERT_EQ(bullets.size(), 10u);
    EXPECT_EQ(scatter->getShotsFired(), 10);
    // The aim is 180 - 11.31 = 168.69 degrees. The rays are steps of fScatterAngle / nRayNum, here
    // 40 / 5 = 8, and the first lies two steps below the base, so five rays run from -16 to 16
    // around it.
    const float base = scatter->getBaseAngle();
    // Aimed at the map's origin from (500, 100).
    EXPECT_NEAR(base, 180 - std::atan2(100.0f, 500.0f) * 57.29578f, 1e-3f);
    // Five rays of a 40 degree spread.
    for (size_t round : {0u, 5u})
        EXPECT_EQ(raysOf(bullets, base, round, 5), (std::vector<int>{-16, -8, 0, 8, 16})) << round;
    // The bonus is shared as with the gun: a factor of 1, which this test leaves alone, over ten
    // bullets.
    for (CRVSpriteWeapon* bullet : bullets)
        EXPECT_FLOAT_EQ(bullet->getAttackFactor(), 0.1f);
}

TEST_F(SpriteFightWeaponsTest, TheShootingTimeAndIntervalFollowTheActionRate) {
    // The rate stretches time and interval alike, so the count stays: at 0.5 it is 2 s at 0.2 s,
    // again ten. Three rays of 30 degrees are 10 apart and start two steps below the base, which
    // gives -20, -10 and 0 and not a fan centred on the base.
    struct Case {
        float rate;
        size_t bullets;
        std::vector<int> rays;
    } cases[] = {
        {1.0f, 10, {-20, -10, 0}}, // 1 s at 0.1 s: ten bullets on three rays
        {0.5f, 10, {-20, -10, 0}}, // twice as long, twice as far apart
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = attacker("timed");
        unit->setActionRateFactor(c.rate);
        // Read before the attack, since only the difference counts: more than 1 s must pass at
        // rate 1 and more than 2 s at rate 0.5.
        const float start = fightOf(unit)->getModuleClock();
        attack(unit);
        auto* scatter = dynamic_cast<CRVSpriteFightScatter*>(fightOf(unit));
        const std::vector<CRVSpriteWeapon*> bullets = weapons();
        EXPECT_EQ(scatter->getShootTotal(), 10) << c.rate;
        // Shots fall on frames of 1/60 s, so one bullet more or less at the end of the shooting
        // time is accepted. The planned total above is exact.
        EXPECT_NEAR(static_cast<float>(bullets.size()), static_cast<float>(c.bullets), 1.0f) << c.rate;
        EXPECT_GT(fightOf(unit)->getModuleClock() - start, 1.0f / c.rate) << c.rate;
        EXPECT_EQ(raysOf(bullets, scatter->getBaseAngle(), 0, 3), c.rays) << c.rate;
        // Without this the next case would count these bullets too. The unit, its attack and the
        // bullets may be released here, so nothing taken from this case is used afterwards.
        m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
    }
}

TEST_F(SpriteFightWeaponsTest, AFanHasAtLeastOneRayAndNoTimeNorCountShootsNothing) {
    lua_CRVSpriteAI* unit = attacker("single_ray");
    attack(unit);
    auto* scatter = dynamic_cast<CRVSpriteFightScatter*>(fightOf(unit));
    EXPECT_EQ(scatter->getRayCount(), 1);
    const std::vector<CRVSpriteWeapon*> bullets = weapons();
    ASSERT_EQ(bullets.size(), 3u);
    for (CRVSpriteWeapon* bullet : bullets) {
        // A spread divided by a ray count of zero would not be finite, so this catches a missing
        // nRayNum taken as 0.
        ASSERT_TRUE(std::isfinite(bullet->getRotation()));
        EXPECT_NEAR(bullet->getRotation(), scatter->getBaseAngle() - 60, 1e-3f); // one ray: base - 2 x 30
    }
    // The check for no weapons at the end of the test needs a map without these three bolts.
    m_pMap->removeAllChildrenWithCleanup(true);
    endFrame();

    lua_CRVSpriteAI* idle = attacker("idle");
    attack(idle);
    EXPECT_FALSE(dynamic_cast<CRVSpriteFightScatter*>(fightOf(idle))->isScattering());
    EXPECT_TRUE(weapons().empty());
}

// The meteors of an attack put in by hand (nothing makes one by name),
// from their item.
CRVSpriteFightMeteor* rain(lua_CRVSpriteAI* unit) {
    auto* meteor = new CRVSpriteFightMeteor();
    meteor->autorelease();
    meteor->setHost(unit);
    meteor->init(unit);
    // The item is taken from the attack the unit still has, so this must come before
    // replaceFight(), after which getFightModule() would answer the meteor itself.
    meteor->setConfig(unit->getFightModule()->getConfigItem());
    unit->replaceFight(meteor);
    // These two calls start the shooting directly, without fight() or the behaviour tree. From
    // then on only the meteor is stepped, not the unit.
    meteor->checkFightAction();
    meteor->onRealFight();
    for (int i = 0; meteor->isScattering() && i < 600; ++i)
        meteor->update(1 / 60.0f);
    return meteor;
}

TEST_F(SpriteFightWeaponsTest, MeteorsFallFromTheEdgeBehindOntoTheSlotsOfTheirRange) {
    // fRange 6 from fRangeOffset 2 covers 2 to 8 tiles ahead. With tiles 100 pixels wide the first
    // slot's middle is 500 + 3 x 100 = 800, and the single slot's is 500 + 5 x 100 = 1000.
    struct Case {
        const char* unit;
        size_t count;
        std::vector<int> round; // where a round of rays lands, sorted
    } cases[] = {
        // Slots of 2 tiles from 2 tiles ahead: their middles 3, 5 and 7
        // tiles ahead of the caster at 500.
        {"caster", 6, {800, 1000, 1200}},
        // No ray configured: one ray, the whole range its slot.
        {"caster_one_ray", 2, {1000}},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = attacker(c.unit);
        CRVSpriteFightMeteor* meteor = rain(unit);
        EXPECT_EQ(meteor->getShotsFired(), static_cast<int>(c.count)) << c.unit;
        const std::vector<CRVSpriteWeapon*> meteors = weapons();
        ASSERT_EQ(meteors.size(), c.count) << c.unit;
        const float edge = meteor->edgeBehind();
        std::vector<int> round;
        for (size_t i = 0; i < meteors.size(); ++i) {
            const engine::Point start = meteors[i]->getPosition();
            EXPECT_FLOAT_EQ(start.x, edge) << c.unit << " " << i;
            // The rotation is turned back into a flight angle for the side the unit faces, then
            // into radians. The next line follows that direction from the start down to the
            // caster's height of 100 to find where the meteor lands.
            const float theta = unit->degreesToRotateByAttackDir(meteors[i]->getRotation()) / 57.29578f;
            const float landing = start.x + (100 - start.y) / std::sin(theta) * std::cos(theta);
            ASSERT_TRUE(std::isfinite(landing)) << c.unit << " " << i;
            // fAxisAngle 60 fixes the slope, so a farther landing starts higher: 800 pixels from
            // the edge needs a start about 1386 above the ground.
            EXPECT_NEAR(start.y - 100, std::fabs(landing - edge) * std::tan(60 / 57.29578f), 0.05f) << i;
            round.push_back(static_cast<int>(std::lround(landing)));
            // Each full round is compared by itself and cleared, so a slot hit twice in one round
            // fails even if the totals over the attack would match.
            if (round.size() == c.round.size()) {
                std::sort(round.begin(), round.end());
                EXPECT_EQ(round, c.round) << c.unit << " " << i;
                round.clear();
            }
        }
        m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
    }
}

} // namespace
