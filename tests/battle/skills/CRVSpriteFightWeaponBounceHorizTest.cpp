// The ricocheting weapon on a map of 100 x 50 pixel tiles: how often it
// hits each unit around its first target by its bounce and hit limits,
// never the same unit twice running, the cure of its own side with the
// growing bonus, its report to its owner, and bounces that replay alike
// from the battle generator whatever the C library's generator holds.
#include "MotionTestSupport.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/skills/CRVSpriteFightWeaponBounceHoriz.h"
#include "src/battle/units/CRVSpriteModule.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Point;
using engine::test::ScreenOf;
using engine::test::WeaponOwner;

const char* const kUnits = R"({"g":{
    "owner":{"sCustomArm":"unit","sEye":"eye_foe","nType":1},
    "ricochet1":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"bounce_once","nType":4},
    "ricochet2":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"bounce_twice","nType":4},
    "ricochet_short":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"bounce_short","nType":4},
    "healer":{"sCustomArm":"unit","sEye":"eye_all","sFight":"bounce_cure","nType":4},
    "dummy":{"sCustomArm":"unit","sEye":"eye_foe","nType":1},
    "thrower":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"throw_ricochet","nType":1},
    "throw_ricochet":{"sClass":"CRVSpriteFightHeavy","sWeaponFight":"ricochet"},
    "ricochet":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","sFight":"bounce_once",
                "sBrain":"brain_ricochet","nType":4},
    "brain_ricochet":{"sClass":"CRVSpriteBrainWeaponBounceHoriz"},
    "eye_foe":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_all":{"nType":2,"nTypeMask":3,"nLayerMask":1},
    "bounce_once":{"sClass":"CRVSpriteFightWeaponBounceHoriz","nGethitTimes":1,"ptBounceRange":"{3,1}"},
    "bounce_twice":{"sClass":"CRVSpriteFightWeaponBounceHoriz","nGethitTimes":2,"ptBounceRange":"{3,1}"},
    "bounce_short":{"sClass":"CRVSpriteFightWeaponBounceHoriz","nBounceTimes":1,"ptBounceRange":"{3,1}"},
    "bounce_cure":{"sClass":"CRVSpriteFightWeaponBounceHoriz","nGethitTimes":1,"fCureBonus":1.0,
                   "fIncrementalBonusPer":0.5,"ptBounceRange":"{3,1}"}
}})";

const char* const kServer = R"({"g":{"strong":{"MinAp":5,"MaxAp":8}}})";

// A unit that writes down the hits it takes, in one shared log.
class Struck : public engine::test::TargetDummy {
public:
    bool acceptFight(CRVSpriteFightParam* param) override {
        log->push_back(name);
        treatments.push_back(param->m_bTreatment != 0 && param->m_bAttackDamage == 0);
        return TargetDummy::acceptFight(param);
    }
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::vector<bool> treatments;
};

class SpriteFightWeaponBounceHorizTest : public engine::test::MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
    }
    void TearDown() override {
        CRVSpriteConfigManager::share()->remove(5);
        MotionBattleTest::TearDown();
    }
    static void discard(lua_CRVSpriteAI* unit) {
        unit->setHP(0);
        unit->removeFromParentAndCleanup(true);
    }
    // Units named "a", "b", ... a tile apart from x 600, of the side; the
    // weapon of its owner at the first; the weapon's first hit, and its
    // bounces until it reports its end.
    std::vector<std::string> bounce(const char* weaponName, const std::vector<int>& sides) {
        std::vector<std::string> log;
        auto* owner = placeAs<WeaponOwner>("owner", 300, 100, 1);
        std::vector<Struck*> units;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            auto* unit = placeAs<Struck>("dummy", 600 + 100 * static_cast<float>(i), 100, sides[i]);
            unit->log = &log;
            unit->name = std::string(1, static_cast<char>('a' + i));
            units.push_back(unit);
        }
        auto* weapon = placeAs<CRVSpriteWeapon>(weaponName, 600, 100, 1);
        weapon->recoverFromServer("strong");
        weapon->setHost(owner);
        m_pBounce = dynamic_cast<CRVSpriteFightWeaponBounceHoriz*>(weapon->getFightModule());
        EXPECT_NE(m_pBounce, nullptr);
        if (!m_pBounce) return log;
        m_pBounce->setSpriteTarget(units[0]);
        m_pBounce->fightAttackHostKen();
        runFrames({weapon}, 1 / 60.0f, 1200, [&] { return owner->finished == 0; });
        EXPECT_EQ(owner->finished, 1) << weaponName;
        EXPECT_EQ(m_pBounce->getCandidateCount(), 0u); // all let go
        EXPECT_FLOAT_EQ(m_pBounce->getMultiplier(), 1);
        m_treatments.clear();
        for (Struck* unit : units) {
            m_treatments[unit->name] = unit->treatments;
            discard(unit);
        }
        discard(weapon);
        discard(owner);
        return log;
    }

    CRVSpriteFightWeaponBounceHoriz* m_pBounce = nullptr;
    std::map<std::string, std::vector<bool>> m_treatments;
};

TEST_F(SpriteFightWeaponBounceHorizTest, EachUnitTakesItsShareOfHitsAndNeverTwiceRunning) {
    ScreenOf screen(2000, 500);
    struct Case {
        const char* weapon;
        int units;
        std::size_t hits; // the first and every bounce
        int perUnit;      // hits each unit takes
    } cases[] = {
        {"ricochet1", 3, 3, 1},       // one hit each: it never comes back
        {"ricochet1", 1, 1, 1},       // nothing to bounce to
        {"ricochet2", 2, 4, 2},       // back and forth until both took two
        {"ricochet_short", 3, 2, -1}, // one bounce only
    };
    for (const Case& c : cases) {
        const std::vector<std::string> log = bounce(c.weapon, std::vector<int>(c.units, -1));
        ASSERT_EQ(log.size(), c.hits) << c.weapon << " " << c.units;
        EXPECT_EQ(log[0], "a");
        for (std::size_t i = 1; i < log.size(); ++i)
            EXPECT_NE(log[i], log[i - 1]) << c.weapon << " hit " << i;
        if (c.perUnit > 0)
            for (int u = 0; u < c.units; ++u)
                EXPECT_EQ(std::count(log.begin(), log.end(), std::string(1, static_cast<char>('a' + u))),
                          c.perUnit)
                    << c.weapon;
    }
}

TEST_F(SpriteFightWeaponBounceHorizTest, UnitsOfItsOwnSideAreHealedWithTheGrowingBonus) {
    ScreenOf screen(2000, 500);
    const std::vector<std::string> log = bounce("healer", {-1, 1});
    ASSERT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m_treatments["a"], std::vector<bool>{false}); // a foe: damage
    EXPECT_EQ(m_treatments["b"], std::vector<bool>{true});  // its side: a cure
}

TEST_F(SpriteFightWeaponBounceHorizTest, TheCureAndTheDamageGrowByTheBonusIncrementPerHit) {
    auto* weapon = placeAs<CRVSpriteWeapon>("healer", 600, 100, 1);
    weapon->recoverFromServer("strong");
    auto* bounce = dynamic_cast<CRVSpriteFightWeaponBounceHoriz*>(weapon->getFightModule());
    ASSERT_NE(bounce, nullptr);
    auto* foe = placeAs<engine::test::TargetDummy>("dummy", 700, 100, -1);
    auto* friendly = placeAs<engine::test::TargetDummy>("dummy", 800, 100, 1);
    struct Case {
        lua_CRVSpriteAI* target;
        int minAttack, maxAttack; // attack 5 .. 8, cure bonus 1, +0.5 a hit
        bool cure;
    } cases[] = {
        {foe, 5, 8, false},         // x 1
        {friendly, -8, -12, true},  // x 1.5: -7.5 and -12
        {foe, 10, 16, false},       // x 2
        {friendly, -13, -20, true}, // x 2.5: -12.5 and -20
    };
    for (const Case& c : cases) {
        CRVSpriteFightParam param;
        bounce->fillFightParam(c.target, param);
        EXPECT_EQ(param.m_nMinAttack, c.minAttack);
        EXPECT_EQ(param.m_nMaxAttack, c.maxAttack);
        EXPECT_EQ(param.m_bTreatment != 0, c.cure);
        EXPECT_EQ(param.m_bAttackDamage != 0, !c.cure);
        bounce->targetAcceptFight(c.target, param);
    }
    bounce->reset();
    EXPECT_FLOAT_EQ(bounce->getMultiplier(), 1);
}

// The whole road: a thrower's attack spawns the weapon from the pool, its
// brain starts its one attack, and the weapon ricochets among the foes,
// reports to its thrower and dies.
TEST_F(SpriteFightWeaponBounceHorizTest, AThrownRicochetHitsEveryFoeAroundOnceAndReportsToItsThrower) {
    ScreenOf screen(2000, 500);
    std::vector<std::string> log;
    auto* thrower = placeAs<WeaponOwner>("thrower", 500, 100, 1);
    thrower->turnDirection(1);
    for (int i = 0; i < 3; ++i) {
        auto* foe = placeAs<Struck>("dummy", 530 + 100 * static_cast<float>(i), 100, -1);
        foe->log = &log;
        foe->name = std::string(1, static_cast<char>('a' + i));
    }
    ASSERT_TRUE(thrower->fight());
    thrower->enableFightBehaviorTree(true);
    engine::RefPtr<CRVSpriteWeapon> weapon;
    lua_CRVSpriteAI* spawnedBy = nullptr;
    engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
    const float dt = 1 / 60.0f;
    for (int frame = 0; frame < 600 && thrower->finished == 0; ++frame) {
        runFrames({thrower}, dt, 1);
        if (!weapon)
            for (engine::Node* child : m_pMap->getChildren())
                if (auto* found = dynamic_cast<CRVSpriteWeapon*>(child)) weapon = found;
        if (!weapon) continue;
        if (!spawnedBy) spawnedBy = weapon->getHost();
        actions->resumeTarget(weapon.get());
        weapon->update(dt);
        for (CRVSpriteModule* module :
             {static_cast<CRVSpriteModule*>(weapon->getFightModule()), weapon->getBrainModule()})
            if (module) module->update(dt);
    }
    ASSERT_TRUE(weapon);
    EXPECT_EQ(spawnedBy, thrower);
    EXPECT_EQ(thrower->finished, 1);
    std::vector<std::string> sorted = log;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c"}));
    // It died (its armature has no Death to play) and went back to the
    // pool, letting go of its thrower and of the units it bounced among.
    EXPECT_EQ(weapon->getHost(), nullptr);
    auto* bounce = dynamic_cast<CRVSpriteFightWeaponBounceHoriz*>(weapon->getFightModule());
    ASSERT_NE(bounce, nullptr);
    EXPECT_EQ(bounce->getCandidateCount(), 0u);
    EXPECT_EQ(bounce->getCurrentTarget(), nullptr);
}

TEST_F(SpriteFightWeaponBounceHorizTest, BouncesReplayFromTheBattleGeneratorAlone) {
    ScreenOf screen(2000, 500);
    std::vector<std::vector<std::string>> runs;
    for (long c : {1L, 987654L, 42L}) {
        srand48(c); // whatever the C library's generator holds
        RVBattleRandom::shared()->setSeed(2024);
        runs.push_back(bounce("ricochet1", {-1, -1, -1, -1, -1, -1}));
    }
    ASSERT_EQ(runs[0].size(), 4u); // the four within 3 tiles of the first
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
}

} // namespace
