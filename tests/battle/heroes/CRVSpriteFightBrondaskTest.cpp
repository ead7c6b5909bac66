// Brondask: the charge of his Fight, and the wake's jump back, sight on one
// target, salvoes from the shoot points, the gun on its own clock, the
// last salvo from the screen's edge, the destroyed missiles' fury and
// status, and a wake cut short that leaves nothing behind.
#include "SupportWakeFixture.h"

#include "engine/director/Director.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/heroes/CRVSpriteFightBrondask.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/CRVStatusParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// A soldier that writes down the statuses put on it and the hits it takes.
class StatusWitness : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(StatusWitness)
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyRoleAs<StatusWitness>(zone); }
    bool setStatus(int kind, CRVStatusParam* request) override {
        statuses.push_back({kind, request ? request->time : 0, request ? request->host : nullptr});
        return true;
    }
    bool acceptFight(CRVSpriteFightParam* param) override {
        if (param)
            hits.push_back(
                {param->m_nMinAttack, param->m_nMaxAttack, param->m_bPlainRate, param->m_bSkillHit});
        return lua_CRVSpriteRole::acceptFight(param);
    }
    struct Status {
        int kind;
        float time;
        lua_CRVSpriteAI* host;
    };
    struct Hit {
        int min, max;
        int plainRate, skillHit;
    };
    std::vector<Status> statuses;
    std::vector<Hit> hits;
};
const CRVSpriteCatchClasses::Row kWitness[] = {VEK2_POOL_CLASS_ROW(StatusWitness)};

// The plugins added and removed.
class SightPlugins : public TimedPlugins {
public:
    void removePlugin(Lua_ArmSprite* plugin) override { removed.push_back(plugin); }
    std::vector<Lua_ArmSprite*> removed;
};

// The hero's armature with shoot points 1 to 4, a plug-in point 2 and a
// wake of two seconds.
std::string brondaskArmature() {
    return bodyArmature("brondask") +
           "bone PlugIn_2_body body y=10\n"
           "bone ShootPoint_1 body x=10 y=5\nbone ShootPoint_2 body x=10 y=10\n"
           "bone ShootPoint_3 body x=10 y=15\nbone ShootPoint_4 body x=10 y=20\n" +
           heroMovements(60, 4);
}

const char* const kUnits = R"({"g":{
    "brondask":{"sClass":"CRVSpriteHero","sCustomArm":"brondask","sEye":"eye_wide","nType":1,"sFight":"b_fight","sMove":"b_move",
                "lsAdapt":["b_adapt"]},
    "b_fight":{"sClass":"CRVSpriteFightBrondask","fChargeFrame":6.0,"fCacheFrame":3.0,"fBackFrame":6.0},
    "b_move":{},
    "b_adapt":{"nAdaptType":2,"sFight":"b_wake"},
    "b_wake":{"sClass":"CRVSpriteFightBrondaskWake","sWeaponFight":"missile","nComboNumWake":4,
              "fAttackFrameWake":3.0,"fAttackFrameLoopWake":3.0,"fJumpFrame":6.0,"fHangFrame":6.0,"fDownFrame":6.0,
              "fLastBonus":0.3,"nLastComboNum":4,"fGunTime":0.3,"fGunTimeLoop":0.1,"nGunComboNum":4,
              "fGunBonus":0.2,"fMissileAngle":10.0,"fAddFury":12.0,"nStatusOnce":1,"fStatusTimeOnce":2.5},
    "missile":{"sCustomArm":"hero","nType":4},
    "other":{"sCustomArm":"hero","nType":4},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1},
    "witness":{"sClass":"StatusWitness","sCustomArm":"hero","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_wide":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{4,2}","nUnFitGrid":3}
}})";
const char* const kServer = R"({"g":{
    "brondask1":{"HP":1000,"MinAp":100,"MaxAp":120,"AttackRange":150},
    "hp1000":{"HP":100000}
}})";

// The units with other whole-number values of the wake's keys.
std::string unitsWith(std::initializer_list<std::pair<std::string, int>> values) {
    std::string units = kUnits;
    for (const auto& [key, value] : values) {
        const std::string quoted = "\"" + key + "\":";
        const size_t at = units.find(quoted) + quoted.size();
        const size_t end = units.find_first_of(",}", at);
        units.replace(at, end - at, std::to_string(value));
    }
    return units;
}

class BrondaskTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        DynamicClassFactory::share()->reg("StatusWitness", &StatusWitness::createDynamicClass);
        CRVSpriteCatchClasses::add(kWitness);
        writeResource(brondaskArmature(), "brondask");
        loadConfig(kUnits, kServer);
        CRVUnitPluginServices::install(&m_sight);
    }
    void TearDown() override {
        SupportWakeTest::TearDown();
        CRVSpriteCatchClasses::remove(kWitness);
    }
    std::vector<lua_CRVSpriteAI*> missiles() const {
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == "missile")
                found.push_back(unit);
        return found;
    }
    // Frames of the battle, writing down each missile where and with what
    // share of the damage it appeared.
    struct Missile {
        lua_CRVSpriteAI* unit;
        Point position;
        float bonus;
    };
    void runBattle(std::initializer_list<lua_CRVSpriteAI*> units, float seconds,
                   const std::function<bool()>& probe = nullptr) {
        runFrames(units, 1 / 120.0f, static_cast<int>(seconds * 120 + 0.5f), [&] {
            for (lua_CRVSpriteAI* m : missiles())
                if (std::none_of(m_seen.begin(), m_seen.end(), [m](const Missile& s) { return s.unit == m; }))
                    m_seen.push_back({m, m->getPosition(), m->getAttackFactor()});
            return !probe || probe();
        });
    }
    static CRVSpriteFightBrondaskWake* wakeOf(lua_CRVSpriteAI* hero) {
        return fightAs<CRVSpriteFightBrondaskWake>(hero);
    }

    SightPlugins m_sight;
    std::vector<Missile> m_seen;
};

TEST_F(BrondaskTest, FightChargesOutByTheAttackRangeAndComesBack) {
    for (int side : {1, -1}) {
        lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 1000, 100, side);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 1000 + 60.0f * side, 100, -side);
        auto* fight = fightAs<CRVSpriteFightBrondask>(hero);
        ASSERT_NE(fight, nullptr);
        fight->checkFightAction();
        fight->changeSpriteAction(1);
        fight->setSpriteTarget(enemy);
        fight->fightAttackHostKen();
        EXPECT_TRUE(hero->isInAir());
        EXPECT_LT(enemy->getHP(), 100000) << "the blow lands";
        float farthest = 0;
        runFrames({hero}, 1 / 120.0f, 120, [&] {
            farthest = std::max(farthest, (hero->getPositionX() - 1000) * static_cast<float>(side));
            return true;
        });
        EXPECT_NEAR(farthest, 150, 0.5f) << side;
        EXPECT_NEAR(hero->getPositionX(), 1000, 0.01f) << side;
        EXPECT_FALSE(hero->isInAir()) << side;
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

// A charge cut short by a stop or a reset leaves him out of the air; a stop
// asks him to fill his gap.
TEST_F(BrondaskTest, AChargeCutShortLeavesHimOnTheGround) {
    struct Case {
        bool stop;
        bool fillGap;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 1000, 100, 1);
        auto* role = dynamic_cast<lua_CRVSpriteRole*>(hero);
        role->setFillGap(false);
        auto* fight = fightAs<CRVSpriteFightBrondask>(hero);
        fight->changeSpriteAction(1);
        fight->charge();
        runFrames({hero}, 1 / 120.0f, 10);
        ASSERT_TRUE(hero->isInAir());
        if (c.stop)
            fight->stop();
        else
            fight->reset();
        EXPECT_FALSE(hero->isInAir()) << c.stop;
        EXPECT_EQ(hero->getActionByTag(CRVSpriteFightBrondask::kChargeTag), nullptr);
        EXPECT_EQ(role->isFillGap(), c.fillGap) << c.stop;
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

// The shares of the host's damage factor (1.0): the gun 0.2 over its shots,
// the last salvo 0.3, the combo salvos the rest over the combos left; counts
// of 0 share nothing instead of dividing by them.
TEST_F(BrondaskTest, TheDamageSharesOfTheSalvoesTheLastSalvoAndTheGun) {
    struct Case {
        int combos, guns;
        float combo, gun, last;
    } cases[] = {
        {4, 4, 0.5f / 3, 0.05f, 0.3f},
        {4, 0, 0.5f / 3, 0.0f, 0.3f},
        {1, 4, 0.0f, 0.05f, 0.3f},
        {2, 2, 0.5f, 0.1f, 0.3f},
    };
    for (const Case& c : cases) {
        loadUnits(unitsWith({{"nComboNumWake", c.combos}, {"nGunComboNum", c.guns}}));
        CRVSpriteCatch::purge();
        lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 500, 100, 1);
        ASSERT_TRUE(hero->setWaking(true));
        CRVSpriteFightBrondaskWake* wake = wakeOf(hero);
        ASSERT_NE(wake, nullptr);
        wake->checkFightAction();
        EXPECT_NEAR(wake->getComboBonus(), c.combo, 1e-6f) << c.combos << " " << c.guns;
        EXPECT_NEAR(wake->getGunBonus(), c.gun, 1e-6f) << c.combos << " " << c.guns;
        EXPECT_NEAR(wake->getLastBonus(), c.last, 1e-6f) << c.combos << " " << c.guns;
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

// The wake end to end with three combo loops and nLastComboNum 4: the jump
// back, the sight on the nearest enemy, three salvoes of two from shoot
// points 1-2, 3-4, 1-2, each missile half a salvo's share, then eight: 1-4
// from the shoot points, 5-8 from the screen's edge, each 0.3 / 8; four gun
// shots of 0.05; the action plays until the jump is over.
TEST_F(BrondaskTest, TheWakeJumpsBackSightsFiresItsSalvoesAndTheGunAndLands) {
    auto* enemy = static_cast<StatusWitness*>(spawn("witness", "hp1000", 540, 100, -1));
    lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 500, 100, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    CRVSpriteFightBrondaskWake* wake = wakeOf(hero);
    ASSERT_NE(wake, nullptr);
    EXPECT_TRUE(hero->isInAir());
    EXPECT_TRUE(wake->isJumping());
    EXPECT_EQ(wake->getJumpStart(), Point(500, 100));
    float lowestX = 500;
    bool playingAfterJump = false;
    bool sightSeen = false;
    runBattle({hero, enemy}, 5, [&] {
        lowestX = std::min(lowestX, hero->getPositionX());
        if (wake->isSightOn()) {
            sightSeen = true;
            EXPECT_EQ(wake->getLockedTarget(), enemy);
        }
        if (!wake->isJumping() && hero->getCurrentAction() == 8)
            playingAfterJump = hero->isPlayingFightingAction();
        return hero->getWakeState() != 0;
    });
    EXPECT_NEAR(lowestX, 400, 0.5f) << "one tile back";
    EXPECT_TRUE(sightSeen);
    EXPECT_TRUE(playingAfterJump) << "the wake action still plays after the landing";
    ASSERT_EQ(m_seen.size(), 2u * 3 + 8);
    CRVTMXTiledMap* map = m_pMap;
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(m_seen[k].bonus, 0.5f / 3 / 2, 1e-5f) << k;
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    const float step = 100 * 4.5f / 2;
    const Point edge[] = {Point(0, window.height - step), Point(0, window.height - 2 * step),
                          Point(step, window.height), Point(2 * step, window.height)};
    for (int k = 0; k < 8; ++k) {
        const Missile& m = m_seen[6 + k];
        EXPECT_NEAR(m.bonus, 0.3f / 8, 1e-5f) << k;
        if (k >= 4) {
            const Point expected = map->convertToNodeSpace(edge[k - 4]);
            EXPECT_NEAR(m.position.x, expected.x, 0.01f) << k;
            EXPECT_NEAR(m.position.y, expected.y, 0.01f) << k;
        }
    }
    // The gun: four shots of 0.05 of the host's attack, flagged.
    ASSERT_EQ(enemy->hits.size(), 4u);
    for (const StatusWitness::Hit& h : enemy->hits) {
        EXPECT_EQ(h.min, 5);
        EXPECT_EQ(h.max, 6);
        EXPECT_EQ(h.plainRate, 1);
        EXPECT_EQ(h.skillHit, 1);
    }
    EXPECT_EQ(wake->getGunShotsLeft(), 0);
    EXPECT_EQ(hero->getWakeState(), 0) << "the wake closed";
    EXPECT_FALSE(hero->isInAir());
    EXPECT_NEAR(hero->getPositionY(), 100, 0.01f);
    EXPECT_EQ(wake->getLockedTarget(), nullptr);
    EXPECT_FALSE(wake->isSightOn());
    EXPECT_GE(m_sight.count("Brondask_WakeEffect2", enemy), 1);
    EXPECT_GE(m_sight.count("Brondask_WakeEffect1", enemy), 1);
    EXPECT_FALSE(m_sight.removed.empty()) << "the sight was taken down";
}

// Where a missile leaves from: while combos remain, and for the last
// salvo's first four, the shoot point of its index (the host's origin
// without one); the last salvo's further missiles from the screen's edge,
// even with a single extra missile.
TEST_F(BrondaskTest, MissilesLeaveFromTheShootPointsOrTheScreensEdge) {
    struct Case {
        int combos, last;
        int index;
        bool edge;
        Point screen; // from the edge: the point in screen space
    } cases[] = {
        {4, 4, 1, false, {}},      {4, 4, 4, false, {}},       {4, 4, 5, false, {}},
        {4, 4, 7, false, {}},      {1, 4, 2, false, {}},       {1, 4, 5, true, {0, -225}},
        {1, 4, 8, true, {450, 0}}, {1, 1, 5, true, {0, -450}},
    };
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    for (const Case& c : cases) {
        loadUnits(unitsWith({{"nComboNumWake", c.combos}, {"nLastComboNum", c.last}}));
        CRVSpriteCatch::purge();
        lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 500, 100, 1);
        ASSERT_TRUE(hero->setWaking(true));
        CRVSpriteFightBrondaskWake* wake = wakeOf(hero);
        wake->checkFightAction();
        lua_CRVSpriteAI* missile = CRVSpriteCatch::share()->getWeapon("missile", 1, true);
        ASSERT_NE(missile, nullptr);
        wake->adjustWeaponPos(missile, Point(900, 100), c.index);
        Point expected;
        if (c.edge)
            expected = m_pMap->convertToNodeSpace(Point(c.screen.x, window.height + c.screen.y));
        else if (hero->getShootPoint(c.index))
            expected = hero->getShootPointPosition(m_pMap, c.index);
        else
            expected = m_pMap->convertToNodeSpace(hero->convertToWorldSpace(Point()));
        EXPECT_NEAR(missile->getPositionX(), expected.x, 0.01f)
            << c.combos << " " << c.last << " " << c.index;
        EXPECT_NEAR(missile->getPositionY(), expected.y, 0.01f)
            << c.combos << " " << c.last << " " << c.index;
        EXPECT_TRUE(std::isfinite(missile->getPositionX()));
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

// The first destroyed missile of the wake's own weapon gives the host its
// fury and the locked target its status, once; the sixteenth ends the
// sight. Other weapons and other hosts' missiles do not count.
TEST_F(BrondaskTest, DestroyedMissilesGiveFuryAndAStatusOnceAndEndTheSight) {
    auto* enemy = static_cast<StatusWitness*>(spawn("witness", "hp1000", 540, 100, -1));
    enemy->statuses.clear();
    lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 500, 100, 1);
    lua_CRVSpriteAI* rival = spawn("brondask", "brondask1", 300, 100, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    CRVSpriteFightBrondaskWake* wake = wakeOf(hero);
    // The sight observes the missiles from the top of the jump.
    CRVNotificationCenter* center = CRVNotificationCenter::sharedNotificationCenter();
    runBattle({hero, enemy}, 2, [&] { return !center->observerExisted(wake, notification::WeaponDeath); });
    ASSERT_TRUE(wake->isSightOn());
    ASSERT_FALSE(m_seen.empty());
    ASSERT_EQ(wake->getLockedTarget(), enemy);
    lua_CRVSpriteAI* own = m_seen[0].unit;
    auto weaponOf = [&](const char* name, lua_CRVSpriteAI* host) {
        lua_CRVSpriteAI* weapon = CRVSpriteCatch::share()->getWeapon(name, 1, true);
        dynamic_cast<CRVSpriteWeapon*>(weapon)->setHost(host);
        return weapon;
    };
    lua_CRVSpriteAI* otherName = weaponOf("other", hero);
    lua_CRVSpriteAI* otherHost = weaponOf("missile", rival);
    const float fury = hero->getFury();
    center->postNotification(notification::WeaponDeath, otherName);
    center->postNotification(notification::WeaponDeath, otherHost);
    EXPECT_EQ(wake->getDestroyedMissiles(), 0);
    EXPECT_TRUE(enemy->statuses.empty());
    center->postNotification(notification::WeaponDeath, own);
    EXPECT_EQ(wake->getDestroyedMissiles(), 1);
    EXPECT_FLOAT_EQ(hero->getFury(), std::min(fury + 12, 100.0f));
    ASSERT_EQ(enemy->statuses.size(), 1u);
    EXPECT_EQ(enemy->statuses[0].kind, 1);
    EXPECT_FLOAT_EQ(enemy->statuses[0].time, 2.5f);
    EXPECT_EQ(enemy->statuses[0].host, hero);
    for (int i = 2; i <= 15; ++i)
        center->postNotification(notification::WeaponDeath, own);
    EXPECT_EQ(enemy->statuses.size(), 1u) << "once";
    EXPECT_TRUE(wake->isSightOn());
    center->postNotification(notification::WeaponDeath, own);
    EXPECT_EQ(wake->getDestroyedMissiles(), 16);
    EXPECT_FALSE(wake->isSightOn());
    EXPECT_EQ(wake->getSightEffect1(), nullptr);
    EXPECT_FALSE(center->observerExisted(wake, notification::WeaponDeath));
}

// A locked target that dies: the missiles fly on (at the jump start plus
// three tiles), the gun falls silent.
TEST_F(BrondaskTest, ALockedTargetThatDiesSilencesTheGun) {
    auto* enemy = static_cast<StatusWitness*>(spawn("witness", "hp1000", 540, 100, -1));
    enemy->hits.clear();
    lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 500, 100, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    CRVSpriteFightBrondaskWake* wake = wakeOf(hero);
    runBattle({hero, enemy}, 2, [&] { return enemy->hits.empty(); });
    ASSERT_EQ(enemy->hits.size(), 1u);
    enemy->setHP(0);
    runBattle({hero, enemy}, 5, [&] { return hero->getWakeState() != 0; });
    EXPECT_EQ(enemy->hits.size(), 1u) << "no shot at the dead";
    EXPECT_EQ(m_seen.size(), 2u * 3 + 8) << "every salvo still flies";
    EXPECT_EQ(wake->getLockedTarget(), nullptr);
    EXPECT_EQ(hero->getWakeState(), 0);
}

// Cut short in the air, by an interrupt or by going back to the pool, the
// wake leaves him on the ground where he jumped from, with no sight, no
// lock, no gun, no observer and none of its sequences.
TEST_F(BrondaskTest, AWakeCutShortLeavesNothingBehind) {
    for (bool toPool : {false, true}) {
        auto* enemy = static_cast<StatusWitness*>(spawn("witness", "hp1000", 540, 100, -1));
        enemy->hits.clear();
        lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 500, 100, 1);
        ASSERT_TRUE(wakeAndFight(hero));
        CRVSpriteFightBrondaskWake* wake = wakeOf(hero);
        m_sight.removed.clear();
        runBattle({hero, enemy}, 2, [&] { return !wake->isSightOn(); });
        ASSERT_TRUE(wake->isSightOn());
        ASSERT_TRUE(hero->isInAir());
        ASSERT_GT(hero->getPositionY(), 110);
        Lua_ArmSprite* sight = wake->getSightEffect1();
        engine::RefPtr<lua_CRVSpriteAI> keep(hero);
        if (toPool) {
            hero->onDeadFadeOutFinish();
            endFrame();
        } else {
            hero->interrupt();
        }
        EXPECT_FALSE(hero->isInAir()) << toPool;
        if (!toPool) EXPECT_NEAR(hero->getPositionY(), 100, 0.01f);
        for (int tag : {CRVSpriteFightBrondaskWake::kJumpTag, CRVSpriteFightBrondaskWake::kFallTag})
            EXPECT_EQ(hero->getActionByTag(tag), nullptr) << toPool << " " << tag;
        EXPECT_FALSE(wake->isSightOn()) << toPool;
        EXPECT_NE(std::find(m_sight.removed.begin(), m_sight.removed.end(), sight), m_sight.removed.end())
            << toPool << ": the sight is taken down";
        EXPECT_EQ(wake->getLockedTarget(), nullptr) << toPool;
        EXPECT_EQ(wake->getGunShotsLeft(), 0) << toPool;
        EXPECT_FALSE(wake->isJumping()) << toPool;
        EXPECT_FALSE(CRVNotificationCenter::sharedNotificationCenter()->observerExisted(
            wake, notification::WeaponDeath));
        const size_t hits = enemy->hits.size();
        runFrames({enemy}, 1 / 60.0f, 60);
        if (!toPool) runFrames({hero}, 1 / 60.0f, 60);
        EXPECT_EQ(enemy->hits.size(), hits) << toPool << ": the gun is silent";
        if (!toPool) hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(BrondaskTest, TheTurnPointIsHalfwayToTheHost) {
    lua_CRVSpriteAI* hero = spawn("brondask", "brondask1", 500, 100, 1);
    ASSERT_TRUE(hero->setWaking(true));
    CRVSpriteFightBrondaskWake* wake = wakeOf(hero);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 900, 300, -1);
    const Point inMap = m_pMap->convertToNodeSpace(enemy->convertToWorldSpace(Point(10, 20)));
    EXPECT_EQ(wake->getTurnPoint(enemy, Point(10, 20)), Point((inMap.x + 500) / 2, (inMap.y + 100) / 2));
    failed.clear();
    EXPECT_EQ(wake->getTurnPoint(nullptr, Point(10, 20)), Point());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].message, "target is null");
}

} // namespace

} // namespace engine::test
