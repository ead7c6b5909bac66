// Tavrikosse: weapons thrown as the bombs leave the armature's bones (two
// from shoot points 1 and 2 for the first action, two from shoot point 0
// for the second), targets sorted from Tavrikosse himself, and a wake whose
// shields take the hits' damage and burst when broken, expired, replaced or
// interrupted, hitting the area around their unit.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightTavrikosse.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include "engine/armature/Bone.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::test {

namespace {

// Fight: "Boom2" shows at frames 3-5; Fight2: "Boom2" at 2-4, "Boom1" at
// 0-6; no bomb shows while standing; shoot points 0, 1 and 2 on the right
// hand.
const char* const kArmature = R"(
sprite body 20x40 #808080
sprite bomb 6x6 #ff0000
armature tavrik 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone Boom1 body x=10 display=sprite:bomb
bone Boom2 body x=-10 display=sprite:bomb
bone ShootPoint_0 body x=20 y=10
bone ShootPoint_1 body x=20 y=30
bone ShootPoint_2 body x=20 y=50
movement Born frames=2
key body start=0 dur=2
key Boom1 start=0 dur=2 display=-1
key Boom2 start=0 dur=2 display=-1
movement Standby frames=10 loop=1
key body start=0 dur=10
key Boom1 start=0 dur=10 display=-1
key Boom2 start=0 dur=10 display=-1
movement Fight frames=10
key body start=0 dur=10
key Boom2 start=0 dur=3 display=-1
key Boom2 start=3 dur=3 display=0
key Boom2 start=6 dur=4 display=-1
movement Fight2 frames=12
key body start=0 dur=12
key Boom1 start=0 dur=7 display=0
key Boom1 start=7 dur=5 display=-1
key Boom2 start=0 dur=2 display=-1
key Boom2 start=2 dur=3 display=0
key Boom2 start=5 dur=7 display=-1
movement Wake frames=10
key body start=0 dur=10
movement Death frames=4
key body start=0 dur=4
)";

// "tavrikosse" reaches his wake through "t_adapt", whose "sFight" names "t_wake"; "tavrikosse2"
// names no adapt and serves the second action alone. The tests below count on the wake's numbers:
// three shields, 3000 points on each, two seconds of life, and a burst area of one tile to each
// side of the shielded unit.
const char* const kUnits = R"({"g":{
    "tavrikosse":{"sClass":"CRVSpriteHero","sCustomArm":"tavrik","sEye":"eye","nType":1,"sFight":"t_fight",
                  "lsAdapt":["t_adapt"]},
    "tavrikosse2":{"sClass":"CRVSpriteHero","sCustomArm":"tavrik","sEye":"eye","nType":1,"sFight":"t_fight2"},
    "t_fight":{"sClass":"CRVSpriteFightTavrikosse","sWeaponFight":"bomb","nAttackType":5},
    "t_fight2":{"sClass":"SecondActionTavrikosse","sWeaponFight":"bomb","nAttackType":5},
    "t_adapt":{"nAdaptType":2,"sFight":"t_wake"},
    "t_wake":{"sClass":"CRVSpriteWakeTavrikosse","nTargetCount":3,"nShieldHp":3000,"fLimitTime":2.0,
              "fAttackFrameWake":3.0,"nAttackTargetLimit":-1,
              "ptAttackExpandUnitLB":"{-1,-1}","ptAttackExpandUnitRT":"{1,1}"},
    "bomb":{"sCustomArm":"unit","sEye":"eye","nType":4,"sFight":"bomb_fight"},
    "bomb_fight":{"sClass":"CRVSpriteFightTavrikosseWeapon"},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// 100000 HP outlasts every hit dealt here, so a soldier's loss can be read as an exact difference
// and no death gets in the way of a shield.
const char* const kServer = R"({"g":{
    "tav":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp100000":{"HP":100000}
}})";

// The second action's branch: the normal attack with action 24 "Fight2".
class SecondActionTavrikosse : public CRVSpriteFightTavrikosse {
public:
    VEK2_DYNAMIC_CLASS(SecondActionTavrikosse)
    void checkFightAction() override {
        // The base check has to run first: it picks an action of its own, which the next line
        // overwrites. The other way round its choice would replace the 24.
        CRVSpriteFightTavrikosse::checkFightAction();
        m_nFightAction = 24;
    }
};
// Add and remove are both given this same array, so it lives at namespace scope and outlasts each
// test.
const CRVSpriteModuleClasses::Row kSecondAction[] = {VEK2_MODULE_CLASS_ROW(SecondActionTavrikosse)};

class TavrikosseTest : public WakeHeroesTest {
protected:
    // The armature and both registrations of the extra class come before loadConfig, because the
    // configuration refers to them by name: "tavrik" in "sCustomArm", "SecondActionTavrikosse" in
    // "sClass" of "t_fight2".
    void SetUp() override {
        WakeHeroesTest::SetUp();
        writeResource(kArmature, "tavrik");
        DynamicClassFactory::share()->reg("SecondActionTavrikosse",
                                          &SecondActionTavrikosse::createDynamicClass);
        CRVSpriteModuleClasses::add(kSecondAction);
        loadConfig(kUnits, kServer);
    }
    // The fixture is taken down first, so the module row is still registered while the units that
    // may use it go away.
    void TearDown() override {
        WakeHeroesTest::TearDown();
        CRVSpriteModuleClasses::remove(kSecondAction);
    }
    // Finds the thrown weapons by their config name among the map's children, in child order. The
    // first test relies on that order: entry 0 is the weapon from shoot point 1, entry 1 the one
    // from shoot point 2.
    std::vector<lua_CRVSpriteAI*> bombs() const {
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == "bomb")
                found.push_back(unit);
        return found;
    }
    // Tavrikosse waking until his shields are placed.
    CRVSpriteWakeTavrikosse* shield(lua_CRVSpriteAI* hero, std::initializer_list<lua_CRVSpriteAI*> all) {
        // Null means the wake did not start or the fight module is of another class. A non-null
        // result does not yet prove that a shield stands, so callers also check getShieldCount or
        // getShieldHp.
        if (!wakeAndFight(hero)) return nullptr;
        auto* wake = fightAs<CRVSpriteWakeTavrikosse>(hero);
        // The callback returns true to go on, so this stops on the first frame with a shield,
        // after 60 frames at the latest. Stopping there leaves the shields nearly their whole two
        // seconds for the test.
        if (wake) runFrames(all, 1 / 60.0f, 60, [&] { return wake->getShieldCount() == 0; });
        return wake;
    }
    // Counts how often the burst action was played on one recorded plugin. The tests expect
    // exactly 1 for a shield that burst and 0 for one that was dropped.
    static int bursts(const WakePlugins::Added* shield) {
        return static_cast<int>(std::count(shield->plugin->actions.begin(), shield->plugin->actions.end(),
                                           CRVSpriteWakeTavrikosse::kShieldBurstAction));
    }
};

TEST_F(TavrikosseTest, TheFirstActionThrowsTwoWeaponsAsBoom2HidesAndGivesFuryOnce) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 530, 100, -1);
    hero->changeAction(2);
    // One frame lets the standing pose reach the bones. Only then is Boom2's display index below
    // zero, which the loop below needs as its starting state to see the bomb appear.
    runFrames({hero, enemy}, 1 / 60.0f, 1);
    ASSERT_LT(hero->getBone("Boom2")->getDisplayManager()->getCurrentDisplayIndex(), 0) << "standing";
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    ASSERT_EQ(fightAs<CRVSpriteFightTavrikosse>(hero)->getFightAction(), 1);
    // Frame by frame: nothing is thrown before Boom2 has shown and hidden
    // again; the fury comes once, as it shows.
    bool shown = false;
    // Each frame compares Boom2's display with what has happened so far. "shown" remembers that
    // the bomb was visible at some point, so "shown && !showsNow" holds only after it has appeared
    // and gone again.
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] {
        const bool showsNow = hero->getBone("Boom2")->getDisplayManager()->getCurrentDisplayIndex() >= 0;
        if (showsNow && !shown) EXPECT_FLOAT_EQ(hero->getFury(), 20) << "as it shows";
        shown = shown || showsNow;
        if (!bombs().empty()) {
            EXPECT_TRUE(shown && !showsNow) << "thrown as Boom2 hid";
            // Returning false ends the run on the very frame of the throw, before the weapons fly
            // on or the hero's pose changes. The position checks below depend on it.
            return false;
        }
        // Until Boom2 has shown, the fury must still be 0; afterwards it may not pass 20, so a
        // second gift during the same action would fail here.
        EXPECT_LE(hero->getFury(), shown ? 20 : 0);
        return true;
    });
    const std::vector<lua_CRVSpriteAI*> thrown = bombs();
    ASSERT_EQ(thrown.size(), 2u);
    // Shoot points 1 and 2 lie at different heights on the body (y=30 and y=50), so swapped or
    // doubled points would be noticed.
    EXPECT_EQ(thrown[0]->getPosition(), hero->getShootPointPosition(m_pMap, 1));
    EXPECT_EQ(thrown[1]->getPosition(), hero->getShootPointPosition(m_pMap, 2));
    // A third of a second more, with Boom2 already hidden: a throw repeated on every hidden frame
    // would raise the count above two, and a repeated gift would raise the fury above 20.
    runFrames({hero, enemy}, 1 / 30.0f, 10);
    EXPECT_EQ(bombs().size(), 2u) << "two for the attack";
    EXPECT_FLOAT_EQ(hero->getFury(), 20);
}

TEST_F(TavrikosseTest, TheSecondActionThrowsFromShootPoint0AsBoom2ThenBoom1Hide) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse2", "tav", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 530, 100, -1);
    hero->changeAction(2);
    runFrames({hero, enemy}, 1 / 60.0f, 1);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    // Boom2 is still hidden at the start of this action, as it was while standing. One short frame
    // shows that being hidden is not enough for a throw; the bomb must have been visible before.
    runFrames({hero, enemy}, 1 / 60.0f, 1);
    EXPECT_TRUE(bombs().empty());
    // Stops at the first weapon, so that the size of 1 below proves the two throws are separate,
    // unlike the pair thrown at once by the first action.
    runFrames({hero, enemy}, 1 / 30.0f, 30, [&] { return bombs().empty(); });
    std::vector<lua_CRVSpriteAI*> thrown = bombs();
    ASSERT_EQ(thrown.size(), 1u) << "as Boom2 hid (frame 5)";
    EXPECT_EQ(thrown[0]->getPosition(), hero->getShootPointPosition(m_pMap, 0));
    // Goes on from the first throw until the count leaves 1. Boom1 hides two armature frames after
    // Boom2 (7 against 5), which is what brings the second weapon.
    runFrames({hero, enemy}, 1 / 30.0f, 30, [&] { return bombs().size() == 1; });
    ASSERT_EQ(bombs().size(), 2u) << "as Boom1 hid (frame 7)";
    // Two bombs show during this action, yet the fury is that of one gift, 20 and not 40.
    EXPECT_FLOAT_EQ(hero->getFury(), 20);
}

TEST_F(TavrikosseTest, NoWeaponIsThrownWithoutATarget) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightTavrikosse>(hero);
    // The three calls cover both ways of having no target: first no list has been set on the
    // module, then an empty one is set and both actions' throws are tried with it. The methods are
    // called directly, so no animation is involved.
    fight->createFight1Weapon();
    fight->setSpriteTarget(CRVSpriteTargetManager::share()->get());
    fight->createFight1Weapon();
    fight->createFight2FirstWeapon();
    EXPECT_TRUE(bombs().empty());
}

// The hero stands at x=1000, so 1300 is 300 away and 400 is 600 away. Measured from the map's
// origin the order would be the reverse, 400 before 1300, which tells the two ways of sorting
// apart.
TEST_F(TavrikosseTest, TheTargetsAreSortedFromTavrikosseHimself) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 1000, 100, 1);
    lua_CRVSpriteAI* nearOrigin = spawn("soldier", "hp100000", 400, 100, -1);
    lua_CRVSpriteAI* nearHero = spawn("soldier", "hp100000", 1300, 100, -1);
    auto* fight = fightAs<CRVSpriteFightTavrikosse>(hero);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // The farther unit goes in first, so a sort that left the list as it was would fail too.
    list->add(nearOrigin);
    list->add(nearHero);
    fight->setSpriteTarget(list);
    fight->sortTarget();
    EXPECT_EQ(fight->getTargetList()->get(0), nearHero);
    EXPECT_EQ(fight->getTargetList()->get(1), nearOrigin);
}

TEST_F(TavrikosseTest, AThrowThatLandsBlastsAndHits) {
    lua_CRVSpriteAI* bomb = CRVSpriteCatch::share()->getWeapon("bomb", 1, true);
    ASSERT_NE(bomb, nullptr);
    bomb->setPosition(engine::Point(640, 100));
    m_pMap->addToMap(bomb);
    auto* attack = dynamic_cast<CRVSpriteFightTavrikosseWeapon*>(bomb->getFightModule());
    ASSERT_NE(attack, nullptr);
    // The landing is called directly on a weapon taken from the pool, without a hero or a flight.
    // The blast must therefore find its place from the weapon alone, which is both its host and
    // its target.
    attack->onThrowFinish();
    const auto blasts = m_wakePlugins.of("Tavrikosse_Boom");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->host, bomb);
    EXPECT_EQ(blasts[0]->target, bomb);
    EXPECT_EQ(blasts[0]->plugin->getPosition(), engine::Point(640, 100));
    bomb->onDeadFadeOutFinish();
}

// The enemy stands 20 px from the ally, within the burst's one tile, and the far enemy 500 px
// away, outside it. Their HP at the end shows where the burst was centred and how far it reached.
TEST_F(TavrikosseTest, AShieldOf3000TakesThreeHitsOf1000AndBurstsOnTheThird) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp100000", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 720, 100, -1);
    lua_CRVSpriteAI* farEnemy = spawn("soldier", "hp100000", 1200, 100, -1);
    auto* wake = shield(hero, {hero, ally, enemy, farEnemy});
    ASSERT_NE(wake, nullptr);
    ASSERT_EQ(wake->getShieldHp(ally), 3000);
    const auto plugins = m_wakePlugins.of("Tavrikosse_WeaponWake", ally);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0]->host, hero);
    EXPECT_FLOAT_EQ(plugins[0]->plugin->getScaleX(), 1.0f)
        << "a plugin without a collision box keeps its size";
    // The shield goes 3000, 2000, 1000 and is then used up exactly by the third hit, which still
    // costs the ally nothing. -1 is the answer of getShieldHp for a unit without a shield, so an
    // emptied shield is gone and does not linger at 0.
    const struct { int lost, shieldLeft; } hits[] = {{0, 2000}, {0, 1000}, {0, -1}};
    for (const auto& h : hits) {
        EXPECT_EQ(hitFor(ally, 1000), h.lost);
        EXPECT_EQ(wake->getShieldHp(ally), h.shieldLeft);
    }
    EXPECT_EQ(bursts(plugins[0]), 1);
    EXPECT_LT(enemy->getHP(), 100000) << "the burst hits around the ally";
    EXPECT_EQ(farEnemy->getHP(), 100000);
    EXPECT_EQ(hitFor(ally, 1000), 1000) << "no shield any more";
}

TEST_F(TavrikosseTest, AHitBeyondTheShieldPassesTheRestAndTavrikossesOwnHitsAreNotTaken) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp100000", 700, 100, 1);
    auto* wake = shield(hero, {hero, ally});
    ASSERT_NE(wake, nullptr);
    // This hit is built by hand because Tavrikosse himself must be the attacker. Equal minimum and
    // maximum attack make the damage exactly 500.
    CRVSpriteFightParam own;
    own.m_pTarget = ally;
    own.m_pAttacker = hero;
    own.m_nMinAttack = own.m_nMaxAttack = 500;
    ally->acceptFight(&own);
    EXPECT_EQ(ally->getHP(), 100000 - 500);
    EXPECT_EQ(wake->getShieldHp(ally), 3000);
    // The HP is put back to full after the hero's own hit, so that the next loss is measured on
    // its own: 3500 less the shield's 3000 leaves 500.
    ally->setHP(100000);
    EXPECT_EQ(hitFor(ally, 3500), 500);
    EXPECT_EQ(wake->getShieldHp(ally), -1);
}

TEST_F(TavrikosseTest, AtMostTheTargetCountOfUnitsGetShieldsAndExpiredOnesBurst) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    std::vector<lua_CRVSpriteAI*> allies;
    for (int i = 0; i < 5; ++i)
        allies.push_back(spawn("soldier", "hp100000", 600 + 40.0f * i, 100, 1));
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeTavrikosse>(hero);
    // Turns seconds into whole frames of 1/60 s. The added 0.5 rounds to the nearest frame, so 1.8
    // s gives 108 and 0.3 s gives 18 even when the float product falls slightly short.
    auto frames = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            runFrames({hero}, 1 / 60.0f, 1);
            for (lua_CRVSpriteAI* ally : allies)
                runFrames({ally}, 1 / 60.0f, 0);
        }
    };
    runFrames({hero}, 1 / 60.0f, 60, [&] { return wake->getShieldCount() == 0; });
    EXPECT_EQ(wake->getShieldCount(), 3u) << "six units, three shields";
    int shielded = 0;
    // Which units get the shields is not fixed, so the test counts over all five allies and the
    // hero. Reaching 3 also shows that no two shields went to the same unit.
    for (lua_CRVSpriteAI* unit : allies)
        shielded += wake->getShieldHp(unit) > 0 ? 1 : 0;
    shielded += wake->getShieldHp(hero) > 0 ? 1 : 0;
    EXPECT_EQ(shielded, 3) << "each on its own unit";
    // 1.8 s after placing is still inside the limit of 2 s; the further 0.3 s makes 2.1 s and
    // passes it.
    frames(1.8f);
    EXPECT_EQ(wake->getShieldCount(), 3u);
    frames(0.3f);
    EXPECT_EQ(wake->getShieldCount(), 0u) << "expired after 2 s";
    for (const auto* placed : m_wakePlugins.of("Tavrikosse_WeaponWake"))
        EXPECT_EQ(bursts(placed), 1);
}

TEST_F(TavrikosseTest, TheShuffleMovesEveryEntryAndGivesEveryOrderAlike) {
    // Where each of four entries lands over 4000 shuffles: about 1000 times
    // in every place, the first entry too.
    int landed[4][4] = {};
    // A fixed seed makes the counts below the same on every run, so the bounds cannot fail by
    // chance.
    setSeed(777);
    // These addresses are made up and serve as labels: they are compared but must never be
    // dereferenced, so shuffleOrder may do no more than move the pointers.
    lua_CRVSpriteAI* names[4] = {
        reinterpret_cast<lua_CRVSpriteAI*>(0x10), reinterpret_cast<lua_CRVSpriteAI*>(0x20),
        reinterpret_cast<lua_CRVSpriteAI*>(0x30), reinterpret_cast<lua_CRVSpriteAI*>(0x40)};
    for (int round = 0; round < 4000; ++round) {
        // Each round starts again from the same order. Shuffling the previous result further would
        // even out a bias and hide, for example, a first entry that never moves.
        std::vector<lua_CRVSpriteAI*> order(names, names + 4);
        CRVSpriteWakeTavrikosse::shuffleOrder(order, true);
        for (int place = 0; place < 4; ++place)
            for (int entry = 0; entry < 4; ++entry)
                landed[entry][place] += order[static_cast<size_t>(place)] == names[entry] ? 1 : 0;
    }
    for (int entry = 0; entry < 4; ++entry)
        for (int place = 0; place < 4; ++place) {
            // An even shuffle puts each entry in each place 4000 / 4 = 1000 times, with a standard
            // deviation of about 27. The bounds at 120 to either side leave more than four
            // deviations.
            EXPECT_GT(landed[entry][place], 880) << entry << " at " << place;
            EXPECT_LT(landed[entry][place], 1120) << entry << " at " << place;
        }
    // The draws come from the battle generator: the same seed, the same order.
    std::vector<lua_CRVSpriteAI*> first(names, names + 4);
    // Copied before the first shuffle, so both lists start alike; with the seed set again before
    // each shuffle, the draws are the only thing that could make them differ.
    std::vector<lua_CRVSpriteAI*> second = first;
    setSeed(99);
    CRVSpriteWakeTavrikosse::shuffleOrder(first, false);
    setSeed(99);
    CRVSpriteWakeTavrikosse::shuffleOrder(second, false);
    EXPECT_EQ(first, second);
}

TEST_F(TavrikosseTest, AnInterruptBurstsEveryShieldLastFirst) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    lua_CRVSpriteAI* a = spawn("soldier", "hp100000", 600, 100, 1);
    lua_CRVSpriteAI* b = spawn("soldier", "hp100000", 700, 100, 1);
    auto* wake = shield(hero, {hero, a, b});
    // Three units for three shields: the hero and both allies each carry one, so it does not
    // matter here how the targets are picked.
    ASSERT_EQ(wake->getShieldCount(), 3u);
    wake->interrupt();
    EXPECT_EQ(wake->getShieldCount(), 0u);
    for (const auto* placed : m_wakePlugins.of("Tavrikosse_WeaponWake"))
        EXPECT_EQ(bursts(placed), 1);
    EXPECT_EQ(hitFor(a, 100), 100);
}

// The pool hands out the same object for a new unit, so the pointer alone cannot tell whether a
// shield still belongs to it. The wake has to notice the new life, or the newcomer would inherit
// the old unit's shield.
TEST_F(TavrikosseTest, AShieldWhoseUnitWentBackToThePoolIsDroppedWithoutABurst) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp100000", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 720, 100, -1);
    auto* wake = shield(hero, {hero, ally, enemy});
    ASSERT_GT(wake->getShieldHp(ally), 0);
    // The plugin's record is taken while the shield still stands, so that its bursts can be
    // counted after the unit has been recycled.
    const auto plugins = m_wakePlugins.of("Tavrikosse_WeaponWake", ally);
    ASSERT_EQ(plugins.size(), 1u);
    lua_CRVSpriteAI* again = recycle(ally, "soldier", "hp100000");
    ASSERT_EQ(again, ally) << "the same object, a new unit";
    EXPECT_EQ(wake->getShieldHp(again), -1);
    EXPECT_EQ(hitFor(again, 1000), 1000) << "its new life has no shield";
    // Two more frames give the wake the chance to handle the orphaned shield. The enemy is 20 px
    // away, so a burst at this point would cost it HP.
    runFrames({hero, again, enemy}, 1 / 60.0f, 2);
    EXPECT_EQ(bursts(plugins[0]), 0);
    EXPECT_EQ(enemy->getHP(), 100000) << "no burst hit";
}

TEST_F(TavrikosseTest, AHeroBackInThePoolAfterItsWakeLeavesNoShieldBehind) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp100000", 700, 100, 1);
    auto* wake = shield(hero, {hero, ally});
    // Half a second is enough for the wake's action to end but is well below the shields' 2 s. The
    // hero is then back on another fight module while the wake module still holds shields, and
    // recycling him has to clear that one as well.
    runFor({hero, ally}, 0.5f);
    ASSERT_NE(hero->getFightModule(), wake) << "the wake is over, the shields are not";
    ASSERT_GT(wake->getShieldHp(ally), 0);
    ASSERT_EQ(recycle(hero, "tavrikosse", "tav"), hero);
    EXPECT_EQ(wake->getShieldCount(), 0u);
    EXPECT_EQ(hitFor(ally, 1000), 1000);
}

TEST_F(TavrikosseTest, TheHeroGoesBackToThePoolWithoutItsShields) {
    lua_CRVSpriteAI* hero = spawn("tavrikosse", "tav", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp100000", 700, 100, 1);
    auto* wake = shield(hero, {hero, ally});
    ASSERT_GT(wake->getShieldHp(ally), 0);
    // The callback hits the ally from within recycle, before the hero is handed back to the test.
    // The full 1000 lost there shows that the shields were given up on the way into the pool, not
    // on the way out.
    ASSERT_EQ(recycle(hero, "tavrikosse", "tav", [&] { EXPECT_EQ(hitFor(ally, 1000), 1000); }), hero);
    EXPECT_EQ(wake->getShieldCount(), 0u);
    EXPECT_EQ(hitFor(ally, 1000), 1000);
    // It shields again in its new life.
    m_wakePlugins.added.clear();
    // The same module object serves the hero's next life, so nothing kept from the first may stop
    // it from placing shields again. The records were cleared above to leave out the first life's
    // plugins.
    ASSERT_EQ(shield(hero, {hero, ally}), wake);
    EXPECT_GT(wake->getShieldHp(ally), 0);
}

} // namespace

} // namespace engine::test
