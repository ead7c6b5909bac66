// Selvanora: a weapon dropped on a drawn target, weapons that give their
// targets no fury, and the moon wake: the rise into the pause UI layer, the
// moon and the eclipse, the series of thunders (healing her side, sparing
// her, at most so many on one unit of this wake), and the fall back to the
// battle map at her own z-order.
#include "SupportWakeFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/TextureHooks.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/CRVSpriteHeroSelvanoraWake.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// Drives Selvanora's modules on simulated frames and compares what comes out with numbers worked
// out from this configuration. A hero spawned from "selvanora" fights with s_fight until waking
// puts s_wake in its place. Thunders then appear in the pause UI layer, where runBattle finds
// them, starts them and records when and where they came. The tests read those records, the wake's
// per-unit hit counts and the hero's parent, z-order and height. s_wake names no thunder count,
// limit or eclipse time, so the defaults apply unless a test inserts its own keys.
const char* const kUnits = R"({"g":{
    "selvanora":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"s_fight",
                 "lsAdapt":["s_adapt"]},
    "s_fight":{"sClass":"CRVSpriteHeroSelvanoraFight","sWeaponFight":"arrow","nComboNum":1,
               "ptWeaponScaleFight":"{2,3}","ptWeaponScaleFight2":"{0.5,0.5}","fWeaponSpaceFight2":2.0},
    "s_adapt":{"nAdaptType":2,"sFight":"s_wake"},
    "s_wake":{"sClass":"CRVSpriteHeroSelvanoraWake","sWeaponFight":"thunder","fJumpHigh":2.0,
              "fJumpTime":0.2,"fDownTime":0.2,"ptWeaponScale":"{1.5,1.5}"},
    "thunder":{"sCustomArm":"hero","sEye":"thunder_eye","nType":4,"sFight":"thunder_fight"},
    "thunder_fight":{"sClass":"CRVSpriteFightSelvanoraWeaponWake"},
    "thunder_eye":{"nType":2,"nTypeMask":3,"nLayerMask":3},
    "arrow":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"arrow_fight"},
    "arrow_fight":{"sClass":"CRVSpriteFightSelvanoraWeapon01"},
    "needle":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"needle_fight"},
    "needle_fight":{"sClass":"CRVSpriteFightSelvanoraWeapon02"},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1},
    "witness":{"sClass":"FuryWitness","sCustomArm":"hero","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// Equal MinAp and MaxAp fix her attack at 100, so no random spread enters the results. The 50 HP
// unit is the one whose death the count test sets by hand.
const char* const kServer = R"({"g":{
    "selvanora1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000},
    "hp50":{"HP":50}
}})";

// A soldier that writes down its fury per hit taken at each hit.
class FuryWitness : public lua_CRVSpriteRole {
public:
    // The macro supplies createDynamicClass, which SetUp registers under the same name that the
    // "witness" entry gives as its sClass.
    VEK2_DYNAMIC_CLASS(FuryWitness)
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyRoleAs<FuryWitness>(zone); }
    // The value is read before the base class takes the hit, so the list holds what was in force
    // during the hit. Reading it afterwards would miss a value that is lowered for the hit and
    // then put back.
    bool acceptFight(CRVSpriteFightParam* param) override {
        furyPerHit.push_back(getGethitAwakening());
        return lua_CRVSpriteRole::acceptFight(param);
    }
    std::vector<float> furyPerHit;
};
// Lets the sprite pool handle FuryWitness like the built-in unit classes. SetUp adds the row and
// TearDown removes it.
const CRVSpriteCatchClasses::Row kWitness[] = {VEK2_POOL_CLASS_ROW(FuryWitness)};

// Writes an opaque white picture, four bytes a pixel: 40 by 40 gives 6400 bytes of 255. Parent
// folders are made first, since a fresh test directory need not have "map" yet. A failed ASSERT
// leaves this helper but not the SetUp that called it.
void writePicture(const std::string& path, int width, int height) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<unsigned char> px(static_cast<size_t>(width * height * 4), 255);
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), width, height, 4));
    ASSERT_TRUE(image.saveToFile(path));
}

class SelvanoraTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        // The class name and its pool row must both be known before a test spawns "witness".
        DynamicClassFactory::share()->reg("FuryWitness", &FuryWitness::createDynamicClass);
        CRVSpriteCatchClasses::add(kWitness);
        loadConfig(kUnits, kServer);
        // The battle's parallax node is on stage: a unit moving between
        // layers only leaves its parent.
        lua_CRVParallaxNode::m_bIsEnter = true;
        writePicture(dir() + "/map/moon_eclipse.png", 60, 60);
        writePicture(dir() + "/map/moon_normal.png", 40, 40);
        writePicture(dir() + "/map/moon_black.png", 40, 40);
        // Pictures are found through the search paths, as the game's are.
        m_savedFullPath = engine::TextureHooks::get().fullPath;
        // The hook is shared state that outlives the test, which is why the previous function is
        // saved first and put back in TearDown.
        engine::TextureHooks::get().fullPath = [](const std::string& path) {
            return engine::FileUtils::sharedFileUtils()->fullPathForFilename(path);
        };
        // The layer gets no parent here, so the test does what a scene would: it holds its own
        // reference and calls onEnter by hand. TearDown undoes this in reverse with onExit and
        // release.
        m_pPause = engine::Layer::create();
        m_pPause->retain();
        m_pPause->onEnter();
        lua_RVBattleField::m_pPauseUILayer = m_pPause;
    }
    void TearDown() override {
        // The shared pointer is cleared before the layer is taken apart, so nothing can reach a
        // dying layer through it. The witness row goes last, which keeps it registered while the
        // base class tears down its battle.
        lua_RVBattleField::m_pPauseUILayer = nullptr;
        lua_CRVParallaxNode::m_bIsEnter = false;
        engine::TextureHooks::get().fullPath = m_savedFullPath;
        m_pPause->removeAllChildrenWithCleanup(true);
        m_pPause->onExit();
        m_pPause->release();
        SupportWakeTest::TearDown();
        CRVSpriteCatchClasses::remove(kWitness);
    }
    // The thunders in the pause UI layer.
    std::vector<lua_CRVSpriteAI*> thunders() const {
        std::vector<lua_CRVSpriteAI*> found;
        // The name is needed besides the cast, because the hero herself is a unit in this layer
        // during her wake. The result is a separate list, so runBattle can go on iterating while a
        // thunder leaves the layer.
        for (engine::Node* child : m_pPause->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == "thunder")
                found.push_back(unit);
        return found;
    }
    // Frames of the battle: the units, and every thunder from the frame it
    // appears (it starts its attack at once, as its brain would).
    struct Thunder {
        float at;
        Point position;
        int zOrder;
        Point scale;
    };
    // Steps the battle at 120 frames a second, so 8 s is 960 frames; the added 0.5 rounds the
    // quotient instead of cutting it. In each frame the clock moves first, then the thunders, then
    // the given units with the probe. A probe that returns false ends the run early; without one
    // all frames are run. The clock and the records carry over from one call to the next within a
    // test.
    void runBattle(std::initializer_list<lua_CRVSpriteAI*> units, float seconds,
                   const std::function<bool()>& probe = nullptr) {
        const float dt = 1 / 120.0f;
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            m_fClock += dt;
            for (lua_CRVSpriteAI* thunder : thunders()) {
                if (std::find(m_started.begin(), m_started.end(), thunder) == m_started.end()) {
                    m_started.push_back(thunder);
                    // Recorded before fight() and the first update, so position and scale are
                    // those the wake gave the thunder. The sign of the scale is dropped, which
                    // makes a mirrored weapon compare equal to an unmirrored one.
                    m_seen.push_back(
                        {m_fClock, thunder->getPosition(), thunder->getZOrder(),
                         Point(std::fabs(thunder->getScaleX()), std::fabs(thunder->getScaleY()))});
                    thunder->fight();
                    thunder->enableFightBehaviorTree(true);
                }
                // An update may take the thunder out of the layer. This reference keeps it alive
                // for the getFightModule call that follows.
                engine::RefPtr<lua_CRVSpriteAI> keep(thunder);
                thunder->update(dt);
                if (CRVSpriteFightModule* fight = thunder->getFightModule()) fight->update(dt);
            }
            // Carries the probe's answer out of runFrames, so that this loop stops as well and not
            // just the single frame it asked for.
            bool go = true;
            runFrames(units, dt, 1, [&] {
                go = !probe || probe();
                return go;
            });
            if (!go) return;
        }
    }
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
    // Callers that depend on the wake check wakeOf themselves.
    lua_CRVSpriteAI* wakingHero(float x = 500, float y = 100) {
        lua_CRVSpriteAI* hero = spawn("selvanora", "selvanora1", x, y, 1);
        EXPECT_TRUE(wakeAndFight(hero));
        return hero;
    }
    static CRVSpriteHeroSelvanoraWake* wakeOf(lua_CRVSpriteAI* hero) {
        return fightAs<CRVSpriteHeroSelvanoraWake>(hero);
    }

    engine::Layer* m_pPause = nullptr;
    std::function<std::string(const std::string&)> m_savedFullPath;
    float m_fClock = 0;
    std::vector<lua_CRVSpriteAI*> m_started;
    std::vector<Thunder> m_seen;
};

TEST_F(SelvanoraTest, FightDropsAScaledWeaponOnADrawnTargetOtherActionsKeepTheirPlace) {
    lua_CRVSpriteAI* hero = spawn("selvanora", "selvanora1", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteHeroSelvanoraFight>(hero);
    ASSERT_NE(fight, nullptr);
    lua_CRVSpriteAI* targets[] = {spawn("soldier", "hp1000", 650, 100, -1),
                                  spawn("soldier", "hp1000", 820, 110, -1)};
    CRVSpriteFightParam none;
    fight->changeSpriteAction(1);
    // Under action 1 the weapon needs a target to fall on. A list never set and an empty list both
    // give null.
    EXPECT_EQ(fight->createWeapon(Point(510, 130), none, ""), nullptr) << "no targets";
    fight->setSpriteTarget(listOf({}));
    EXPECT_EQ(fight->createWeapon(Point(510, 130), none, ""), nullptr) << "no targets";
    Point plain;
    {
        // The qualified call goes past her override and yields the weapon without her scale keys.
        // Its size is the baseline for the factors checked below.
        lua_CRVSpriteAI* base = fight->CRVSpriteFightMultiShot::createWeapon(Point(510, 130), none, "");
        ASSERT_NE(base, nullptr);
        plain = Point(std::fabs(base->getScaleX()), std::fabs(base->getScaleY()));
    }
    fight->setSpriteTarget(listOf({targets[0], targets[1]}));
    for (uint32_t s : {4u, 9u, 31u}) {
        // The draw is predicted by running the same generator on a copy of the seed. This holds as
        // long as createWeapon's first draw after setSeed picks the target, modulo the number of
        // targets; an extra draw before it would shift the prediction.
        setSeed(s);
        uint32_t next = s;
        lua_CRVSpriteAI* chosen = targets[nextBattleRandom(next) % 2];
        CRVSpriteFightParam param;
        lua_CRVSpriteAI* arrow = fight->createWeapon(Point(510, 130), param, "");
        ASSERT_NE(arrow, nullptr) << s;
        // The weapon takes the target's x and height 0, not the point passed in: with the first
        // target chosen it is at (650, 0), not (510, 130). The factors 2 and 3 come from
        // ptWeaponScaleFight.
        EXPECT_EQ(arrow->getPosition(), Point(chosen->getPosition().x, 0)) << s;
        EXPECT_FLOAT_EQ(std::fabs(arrow->getScaleX()), 2 * plain.x);
        EXPECT_FLOAT_EQ(std::fabs(arrow->getScaleY()), 3 * plain.y);
    }
    // Any other action: no draw, the weapon where it was made (its position
    // value is 0), scaled by its own key.
    fight->changeSpriteAction(24);
    // The empty list gave null under action 1. Here a weapon must still come out, which shows that
    // this action needs no target.
    fight->setSpriteTarget(listOf({}));
    const uint32_t before = seed();
    CRVSpriteFightParam param;
    lua_CRVSpriteAI* arrow = fight->createWeapon(Point(510, 130), param, "");
    ASSERT_NE(arrow, nullptr);
    // An unchanged seed proves that no random number was used. A stray draw would shift every
    // later random result of the battle.
    EXPECT_EQ(seed(), before);
    EXPECT_EQ(arrow->getPosition(), Point(510, 130));
    EXPECT_FLOAT_EQ(std::fabs(arrow->getScaleX()), 0.5f * plain.x);
}

TEST_F(SelvanoraTest, HerWeaponsGiveTheirTargetsNoFury) {
    for (const char* weaponName : {"arrow", "needle"}) {
        lua_CRVSpriteAI* hero = spawn("selvanora", "selvanora1", 500, 100, 1);
        lua_CRVSpriteAI* weapon = CRVSpriteCatch::share()->getWeapon(weaponName, 1, true);
        ASSERT_NE(weapon, nullptr);
        // The weapon comes straight from the pool and not from a shot, so it has to be given the
        // hero's properties by hand.
        weapon->copyProperty(*hero);
        auto* target = static_cast<FuryWitness*>(spawn("witness", "hp1000", 520, 100, -1));
        // Starts the list afresh, so the comparison below also proves that exactly one hit
        // arrived.
        target->furyPerHit.clear();
        // A nonzero start value is what makes the check meaningful: 10 before, 0 noted during the
        // hit, 10 again after it. Starting from 0 would pass even if the weapon changed nothing.
        target->setGethitAwakening(10);
        auto* fight = dynamic_cast<CRVSpriteFight*>(weapon->getFightModule());
        ASSERT_NE(fight, nullptr) << weaponName;
        CRVSpriteFightParam hit;
        hit.m_pTarget = target;
        hit.m_pAttacker = weapon;
        hit.m_nMinAttack = hit.m_nMaxAttack = 100;
        fight->targetAcceptFight(target, hit);
        EXPECT_LT(target->getHP(), 1000) << weaponName;
        EXPECT_EQ(target->furyPerHit, std::vector<float>{0}) << weaponName << ": none during its hit";
        EXPECT_FLOAT_EQ(target->getGethitAwakening(), 10) << weaponName << ": back afterwards";
        // Target and hero leave the field before the next weapon is tried, so the second round
        // does not meet units of the first.
        target->onDeadFadeOutFinish();
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

// With the defaults: 16 thunders 0.1875 s apart over the 3 s eclipse, one
// more second, then the fall back to the map at her z-order; the moon's
// nodes show and vanish.
TEST_F(SelvanoraTest, TheWakeRisesStrikesSixteenThundersAndComesBackDown) {
    std::vector<lua_CRVSpriteAI*> enemies;
    // With the default limit of 3, six enemies leave room for 18 counted hits, enough for 16
    // thunders at one hit each. Five would leave 15, and the series could then end early for lack
    // of targets.
    for (int i = 0; i < 6; ++i)
        enemies.push_back(spawn("soldier", "hp1000", 600 + 100 * i, 20, -1));
    lua_CRVSpriteAI* hero = spawn("selvanora", "selvanora1", 500, 100, 1);
    // Must be read before the wake starts, because the rise gives her another parent and another
    // z-order.
    const int zOrder = hero->getZOrder();
    ASSERT_TRUE(wakeAndFight(hero));
    CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(wake->getThunderCount(), 16);
    EXPECT_EQ(wake->getSameTargetLimit(), 3);
    EXPECT_FLOAT_EQ(wake->getEclipseTime(), 3.0f);
    // -1 means not seen yet. The probe stores the clock at the first frame in which the series
    // runs and at the first frame after it has stopped.
    float loopFrom = -1, loopUntil = -1;
    bool roseIntoUI = false;
    float highest = 0;
    runBattle({hero, enemies[0], enemies[1], enemies[2], enemies[3], enemies[4], enemies[5]}, 8, [&] {
        if (hero->getParent() == m_pPause) {
            roseIntoUI = true;
            EXPECT_EQ(hero->getZOrder(), CRVSpriteHeroSelvanoraWake::kUILayerZOrder);
            EXPECT_TRUE(hero->isInAir());
            highest = std::max(highest, hero->getPositionY());
        }
        if (loopFrom < 0 && wake->getIsWakeLooping()) loopFrom = m_fClock;
        if (loopFrom >= 0 && loopUntil < 0 && !wake->getIsWakeLooping()) loopUntil = m_fClock;
        return hero->getWakeState() != 0;
    });
    EXPECT_TRUE(roseIntoUI);
    // She starts at height 100 and fJumpHigh is 2, so at 50 a tile the top is 200.
    EXPECT_NEAR(highest, 100 + 2 * 50, 0.01f) << "two tile heights";
    // An ASSERT, since the checks below index the list and call back() on it, which an empty list
    // does not allow.
    ASSERT_EQ(m_seen.size(), 16u);
    for (size_t i = 1; i < m_seen.size(); ++i)
        EXPECT_NEAR(m_seen[i].at - m_seen[i - 1].at, 0.1875f, 1 / 100.0f) << i;
    // The first thunder comes one interval after the series starts, not at once. Sixteen intervals
    // of 0.1875 s thus fill the 3 s eclipse exactly.
    EXPECT_NEAR(m_seen[0].at - loopFrom, 0.1875f, 1 / 30.0f);
    EXPECT_NEAR(loopUntil - m_seen.back().at, 1.0f, 1 / 50.0f) << "one more second";
    for (const Thunder& t : m_seen) {
        EXPECT_EQ(t.zOrder, CRVSpriteHeroSelvanoraWake::kThunderZOrder);
        EXPECT_FLOAT_EQ(t.position.y, 0);
    }
    for (lua_CRVSpriteAI* enemy : enemies)
        EXPECT_LT(enemy->getHP(), 1000);
    EXPECT_EQ(hero->getWakeState(), 0) << "the wake closed";
    EXPECT_EQ(hero->getParent(), m_pMap);
    EXPECT_EQ(hero->getZOrder(), zOrder) << "back at her own z-order";
    EXPECT_NEAR(hero->getPositionY(), 100, 0.01f);
    EXPECT_FALSE(hero->isInAir());
    EXPECT_EQ(hero->getHP(), 1000) << "never struck";
    ASSERT_TRUE(wake->areMoonNodesCreated());
    EXPECT_FALSE(wake->getMoonClip()->isVisible());
    EXPECT_FALSE(wake->getEclipseSprite()->isVisible());
    EXPECT_EQ(wake->getCountedTargets(), 0u) << "emptied at the end";
}

// Thunders go to a unit until it has taken the limit, then to the next; a
// unit of her side is healed; the series ends once none qualifies.
TEST_F(SelvanoraTest, ThundersSpreadOverUnitsByTheLimitAndHealHerSide) {
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 700, 20, -1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 900, 20, 1);
    // Lowered below the maximum of 1000 so that healing has room to show.
    ally->setHP(300);
    lua_CRVSpriteAI* hero = wakingHero();
    CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
    ASSERT_NE(wake, nullptr);
    float loopUntil = -1;
    std::vector<std::pair<int, int>> counts;
    runBattle({hero, enemy, ally}, 8, [&] {
        counts.push_back({wake->getSameTargetCount(enemy), wake->getSameTargetCount(ally)});
        // The series is also not running before it begins, so its end is looked for only once a
        // thunder has been seen.
        if (loopUntil < 0 && m_seen.size() > 0 && !wake->getIsWakeLooping()) loopUntil = m_fClock;
        return hero->getWakeState() != 0;
    });
    ASSERT_EQ(m_seen.size(), 6u) << "three each, then none qualifies";
    // Two units at three hits each use up six thunders. The seventh turn finds no target and
    // closes the series one interval after the sixth, without the extra second that a full series
    // gets.
    EXPECT_NEAR(loopUntil - m_seen.back().at, 0.1875f, 1 / 50.0f) << "the seventh ends the series";
    // One unit takes its three, then the other.
    int firstDone = -1;
    // firstDone becomes 0 if the enemy reaches three first and 1 if the ally does; the order
    // checks apply from that frame on. They also accept the frames after the counts have been
    // emptied, where both are 0.
    for (const auto& c : counts) {
        if (firstDone < 0 && (c.first == 3 || c.second == 3)) firstDone = c.first == 3 ? 0 : 1;
        if (firstDone == 0) EXPECT_TRUE(c.second == 0 || c.first == 3);
        if (firstDone == 1) EXPECT_TRUE(c.first == 0 || c.second == 3);
        EXPECT_LE(c.first, 3);
        EXPECT_LE(c.second, 3);
    }
    EXPECT_LT(enemy->getHP(), 1000);
    EXPECT_GT(ally->getHP(), 300) << "healed";
    EXPECT_EQ(hero->getHP(), 1000);
    EXPECT_EQ(hero->getWakeState(), 0);
}

TEST_F(SelvanoraTest, WithEveryUnitIgnoredTheFirstThunderEndsTheSeries) {
    // She is alone on the field and her thunders spare her, so no unit qualifies. The series lasts
    // one interval and no weapon is made.
    lua_CRVSpriteAI* hero = wakingHero();
    CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
    float loopFrom = -1, loopUntil = -1;
    runBattle({hero}, 6, [&] {
        if (loopFrom < 0 && wake->getIsWakeLooping()) loopFrom = m_fClock;
        if (loopFrom >= 0 && loopUntil < 0 && !wake->getIsWakeLooping()) loopUntil = m_fClock;
        return hero->getWakeState() != 0;
    });
    EXPECT_TRUE(m_seen.empty());
    EXPECT_NEAR(loopUntil - loopFrom, 0.1875f, 1 / 50.0f);
    EXPECT_EQ(hero->getWakeState(), 0) << "on to WakeEnd and the close";
    EXPECT_EQ(hero->getParent(), m_pMap);
}

// A unit that dies is no longer counted; the counts are this wake's own, by
// unit id: another Selvanora's wake neither sees nor empties them.
TEST_F(SelvanoraTest, CountsBelongToTheWakeAndForgetTheDead) {
    lua_CRVSpriteAI* first = spawn("selvanora", "selvanora1", 400, 100, 1);
    lua_CRVSpriteAI* second = spawn("selvanora", "selvanora1", 450, 100, 1);
    // setWaking puts the wake in as the fight module without starting the attack. The counts below
    // therefore come from the direct calls and not from thunders.
    ASSERT_TRUE(first->setWaking(true));
    ASSERT_TRUE(second->setWaking(true));
    CRVSpriteHeroSelvanoraWake* a = wakeOf(first);
    CRVSpriteHeroSelvanoraWake* b = wakeOf(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 700, 100, -1);
    lua_CRVSpriteAI* weak = spawn("soldier", "hp50", 800, 100, -1);
    for (int i = 0; i < 2; ++i)
        a->countThunderHit(enemy);
    EXPECT_EQ(a->getSameTargetCount(enemy), 2);
    EXPECT_EQ(b->getSameTargetCount(enemy), 0);
    a->countThunderHit(weak);
    // The unit is counted once while alive. The next count finds it at 0 HP and removes its entry,
    // so the result is 0 and not 2.
    weak->setHP(0);
    a->countThunderHit(weak);
    EXPECT_EQ(a->getSameTargetCount(weak), 0) << "a dead unit is dropped";
    b->countThunderHit(enemy);
    b->resetVariable();
    EXPECT_EQ(a->getSameTargetCount(enemy), 2) << "the other wake's reset leaves them";
    // A unit back from the pool is a new unit.
    lua_CRVSpriteAI* again = recycle(enemy, "soldier", "hp1000");
    // The enemy had two hits before it was recycled. Its new life starts at 0 because the counts
    // go by unit id and not by object.
    EXPECT_EQ(a->getSameTargetCount(again), 0);
    // Bounded: units beyond the cap are not counted.
    a->clearSameTarget();
    std::vector<lua_CRVSpriteAI*> many;
    // Three units more than the cap are counted once each. The number of entries must stop at the
    // cap, and the surplus calls must do no harm.
    for (size_t i = 0; i < CRVSpriteHeroSelvanoraWake::kMaxCountedTargets + 3; ++i) {
        lua_CRVSpriteAI* unit = spawn("soldier", "hp1000", 600 + static_cast<float>(i), 100, -1);
        a->countThunderHit(unit);
        many.push_back(unit);
    }
    EXPECT_EQ(a->getCountedTargets(), CRVSpriteHeroSelvanoraWake::kMaxCountedTargets);
}

// The thunder: the owner is never struck, and a unit at the limit of the
// owner's wake is passed over.
TEST_F(SelvanoraTest, TheThunderSparesItsOwnerAndUnitsAtTheLimit) {
    // The cases straddle the limit of 3: with two hits counted a third is still allowed, with
    // three or more the unit is passed over.
    struct Case {
        int counted; // hits already counted on the unit by the owner's wake
        bool ignored;
    } cases[] = {{0, false}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("selvanora", "selvanora1", 500, 100, 1);
        ASSERT_TRUE(hero->setWaking(true));
        CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
        lua_CRVSpriteAI* thunder = CRVSpriteCatch::share()->getWeapon("thunder", 1, true);
        auto* weapon = dynamic_cast<CRVSpriteWeapon*>(thunder);
        ASSERT_NE(weapon, nullptr);
        // The host is the thunder's link to the wake: the hits are counted on the wake, yet the
        // thunder's own ignoreTarget has to see them.
        weapon->setHost(hero);
        auto* fight = dynamic_cast<CRVSpriteFightSelvanoraWeaponWake*>(thunder->getFightModule());
        ASSERT_NE(fight, nullptr);
        EXPECT_EQ(fight->getSameTargetLimit(), 3);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 700, 100, -1);
        for (int i = 0; i < c.counted; ++i)
            wake->countThunderHit(enemy);
        // Each call gets its own copy of the pointer, so a call that changed its argument could
        // not disturb the checks after it.
        lua_CRVSpriteAI* owner = hero;
        EXPECT_TRUE(fight->ignoreTarget(owner, true)) << "its owner";
        lua_CRVSpriteAI* unit = enemy;
        EXPECT_EQ(fight->ignoreTarget(unit, true), c.ignored) << c.counted;
        lua_CRVSpriteAI* same = enemy;
        EXPECT_EQ(wake->ignoreTarget(same, true), c.ignored) << "the wake agrees, " << c.counted;
        // Called on the thunder but checked on the wake, which shows that both work on one set of
        // counts.
        fight->clearSameTarget();
        EXPECT_EQ(wake->getSameTargetCount(enemy), 0) << "the thunder empties its wake's counts";
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        thunder->onDeadFadeOutFinish();
        endFrame();
    }
}

// An interrupt in the rise or the series puts her back on the battle map,
// at her own z-order, on her ground and out of the air, hides the moon and
// stops every sequence the wake started.
TEST_F(SelvanoraTest, AnInterruptPutsHerBackOnTheGroundAndHidesTheMoon) {
    // reached adds a condition to those in the probe. For the rise nothing more is needed; for the
    // second case the series must be running as well.
    struct Case {
        const char* when;
        std::function<bool(CRVSpriteHeroSelvanoraWake*)> reached;
    } cases[] = {
        {"during the rise", [](CRVSpriteHeroSelvanoraWake*) { return true; }},
        {"during the series", [](CRVSpriteHeroSelvanoraWake* w) { return w->getIsWakeLooping(); }},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 700, 20, -1);
        lua_CRVSpriteAI* hero = spawn("selvanora", "selvanora1", 500, 100, 1);
        const int zOrder = hero->getZOrder();
        ASSERT_TRUE(wakeAndFight(hero));
        CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
        float risen = 0;
        runBattle({hero, enemy}, 3, [&] {
            if (hero->getParent() == m_pPause) risen += 1 / 120.0f;
            // Stops after about 0.1 s in the pause layer and above height 120, so she is well off
            // her ground at 100 when interrupted. Otherwise a hero who never left it would pass
            // the landing check.
            return !(risen > 0.1f && c.reached(wake) && hero->getPositionY() > 120);
        });
        // Tells a real stop from a run that used up its 3 s: the interrupt means something only
        // while she is still in the UI layer.
        ASSERT_EQ(hero->getParent(), m_pPause) << c.when;
        hero->interrupt();
        EXPECT_EQ(hero->getParent(), m_pMap) << c.when;
        EXPECT_EQ(hero->getZOrder(), zOrder) << c.when;
        EXPECT_NEAR(hero->getPositionY(), 100, 0.01f) << c.when;
        EXPECT_FALSE(hero->isInAir()) << c.when;
        for (int tag : {CRVSpriteHeroSelvanoraWake::kRiseTag, CRVSpriteHeroSelvanoraWake::kFallTag,
                        CRVSpriteHeroSelvanoraWake::kSeriesTag})
            EXPECT_EQ(hero->getActionByTag(tag), nullptr) << c.when << " " << tag;
        // The moon and the eclipse may not exist yet at this point, so null is accepted and
        // visibility is checked only on nodes that were made.
        if (wake->getMoon()) EXPECT_FALSE(wake->getMoon()->isVisible()) << c.when;
        if (wake->getEclipseSprite()) EXPECT_FALSE(wake->getEclipseSprite()->isVisible()) << c.when;
        EXPECT_FALSE(wake->getIsWakeLooping());
        EXPECT_EQ(wake->getCountedTargets(), 0u);
        EXPECT_EQ(hero->getWakeState(), 0);
        // Two more seconds are over ten intervals of 0.1875 s, so a series that had survived the
        // interrupt would add thunders to this number.
        const size_t thunders = m_seen.size();
        runBattle({hero, enemy}, 2);
        EXPECT_EQ(m_seen.size(), thunders) << "no thunder after the interrupt";
        EXPECT_EQ(hero->getParent(), m_pMap);
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(SelvanoraTest, SheGoesBackToThePoolFromTheSeriesOnTheMap) {
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 700, 20, -1);
    lua_CRVSpriteAI* hero = wakingHero();
    CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
    // Runs until the first thunder has been recorded, so she leaves in the middle of the series,
    // while she is still up in the UI layer.
    runBattle({hero, enemy}, 4, [&] { return m_seen.empty(); });
    ASSERT_FALSE(m_seen.empty());
    // The test goes on reading the hero and her wake after she has left the field, so it holds a
    // reference of its own.
    engine::RefPtr<lua_CRVSpriteAI> keep(hero);
    hero->onDeadFadeOutFinish();
    endFrame();
    EXPECT_NE(hero->getParent(), m_pPause) << "not left in the pause UI layer";
    EXPECT_FALSE(hero->isInAir());
    EXPECT_EQ(hero->getActionByTag(CRVSpriteHeroSelvanoraWake::kSeriesTag), nullptr);
    EXPECT_EQ(wake->getCountedTargets(), 0u);
    EXPECT_FALSE(wake->getIsWakeLooping());
}

// Limits below 1: no thunders divide the eclipse (the series is the eclipse
// and its second); no same-target limit lets thunders go on striking one unit.
TEST_F(SelvanoraTest, ThunderCountAndLimitBelowOne) {
    // struck is the number of thunders expected. With a limit of 0 or -1 the lone enemy takes all
    // five or four, although the default limit would stop at three.
    struct Case {
        int thunders, limit;
        size_t struck;
    } cases[] = {{0, 3, 0}, {-2, 3, 0}, {5, 0, 5}, {4, -1, 4}};
    for (const Case& c : cases) {
        std::string units = kUnits;
        const std::string from = R"("fDownTime":0.2,)";
        // The new keys go in right after fDownTime, which appears once in the text, inside s_wake.
        // If that text were reworded, find would fail and replace would throw, so kUnits and this
        // string must be changed together.
        units.replace(units.find(from), from.size(),
                      from + "\"nThunderCount\":" + std::to_string(c.thunders) +
                          ",\"nSameTargetNum\":" + std::to_string(c.limit) + ",");
        loadUnits(units);
        // Empties the pool after the configuration has changed, so that units built from the
        // previous case's text are not handed out again.
        CRVSpriteCatch::purge();
        m_seen.clear();
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 700, 20, -1);
        lua_CRVSpriteAI* hero = wakingHero();
        CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
        // Confirms that the inserted keys reached the module before anything is concluded from the
        // run.
        ASSERT_EQ(wake->getThunderCount(), c.thunders);
        float loopFrom = -1, loopUntil = -1;
        runBattle({hero, enemy}, 8, [&] {
            if (loopFrom < 0 && wake->getIsWakeLooping()) loopFrom = m_fClock;
            if (loopFrom >= 0 && loopUntil < 0 && !wake->getIsWakeLooping()) loopUntil = m_fClock;
            return hero->getWakeState() != 0;
        });
        EXPECT_EQ(m_seen.size(), c.struck) << c.thunders << " " << c.limit;
        EXPECT_EQ(hero->getWakeState(), 0) << c.thunders << " " << c.limit;
        // Without a valid count there is no interval to divide, so the series runs the 3 s eclipse
        // plus its 1 s, 4 s in all.
        if (c.thunders < 1) EXPECT_NEAR(loopUntil - loopFrom, 3 + 1, 1 / 30.0f) << "the eclipse and a second";
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

// The heroes' plain battle, whose map can go.
class SelvanoraWithoutMapTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        // Written under "hero", the name that sCustomArm uses in kUnits, and before the units that
        // refer to it are loaded.
        writeResource(kSupportHeroArmature, "hero");
        loadUnits(kUnits);
    }
};

TEST_F(SelvanoraWithoutMapTest, AThunderLogsItsAssertLineAndDoesNothing) {
    lua_CRVSpriteAI* hero = place("selvanora", 500, 100, 1);
    ASSERT_NE(hero, nullptr);
    engine::RefPtr<lua_CRVSpriteAI> keep(hero);
    // The module is built directly from its configuration entry. No wake is started, so
    // createThunder is the one step under test.
    auto* wake = createModule<CRVSpriteHeroSelvanoraWake>(hero, "s_wake");
    ASSERT_NE(wake, nullptr);
    // Set by hand so that the check at the end can tell whether createThunder switched the series
    // off.
    wake->setIsWakeLooping(true);
    dropMap();
    // Drops whatever was logged while the map was being removed, so the single entry expected
    // below can come only from createThunder.
    failed.clear();
    const uint32_t before = seed();
    wake->createThunder();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].message, "createThunder ! no battle map");
    EXPECT_EQ(failed[0].operation, "createThunder");
    EXPECT_NE(failed[0].file.find("CRVSpriteHeroSelvanoraWake.cpp"), std::string::npos) << failed[0].file;
    EXPECT_TRUE(wake->getIsWakeLooping()) << "the series goes on";
    // The map is checked before any target is drawn, so a failed call leaves the random sequence
    // where it was.
    EXPECT_EQ(seed(), before) << "nothing drawn";
}

// The moon's nodes are made by the first wake and reused by the next.
TEST_F(SelvanoraTest, TheMoonIsMadeOnceAndReused) {
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 700, 20, -1);
    lua_CRVSpriteAI* hero = wakingHero();
    CRVSpriteHeroSelvanoraWake* wake = wakeOf(hero);
    bool shown = false;
    // Visibility has to be caught while the wake runs, because the nodes are hidden again by its
    // end.
    runBattle({hero, enemy}, 8, [&] {
        if (wake->getMoonClip() && wake->getMoonClip()->isVisible() && wake->getMoon()->isVisible())
            shown = true;
        return hero->getWakeState() != 0;
    });
    EXPECT_TRUE(shown);
    ASSERT_TRUE(wake->areMoonNodesCreated());
    // The pointers are kept from the first wake, since equal addresses after the second are the
    // proof of reuse.
    engine::ClippingNode* clip = wake->getMoonClip();
    engine::Sprite* moon = wake->getMoon();
    EXPECT_EQ(clip->getParent(), m_pPause);
    EXPECT_EQ(moon->getParent(), clip);
    EXPECT_EQ(wake->getBlackDisc()->getParent(), moon);
    ASSERT_TRUE(wakeAndFight(hero));
    EXPECT_EQ(wakeOf(hero), wake);
    runBattle({hero, enemy}, 8, [&] { return hero->getWakeState() != 0; });
    EXPECT_EQ(wake->getMoonClip(), clip);
    EXPECT_EQ(wake->getMoon(), moon);
    // Counts the clips in the layer itself. A second one made and left there would not show in the
    // wake's own pointers.
    size_t clips = 0;
    for (engine::Node* child : m_pPause->getChildren())
        clips += dynamic_cast<engine::ClippingNode*>(child) ? 1 : 0;
    EXPECT_EQ(clips, 1u);
}

} // namespace

} // namespace engine::test
