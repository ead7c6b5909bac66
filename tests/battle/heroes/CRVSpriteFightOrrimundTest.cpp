// Orrimund and his enemy form: Fight drops the weapon under a target drawn
// from the battle generator, Fight2 vanishes, strikes over a drawn target
// and comes back; the wakes add their weapon plugin, the normal one half a
// second in with 5 more thunder power on its strikes, the enemy one with
// its first strike and then its further sections.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightOrrimund.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// A soldier that writes down the thunder power of each attacker that hits it.
class ThunderWitness : public lua_CRVSpriteRole {
public:
    // SetUp registers createDynamicClass under the name "ThunderWitness", and the "witness" unit
    // of kUnits names that class. The tests that spawn a witness cast the result straight to this
    // type, so the name must stay the same in all three places.
    VEK2_DYNAMIC_CLASS(ThunderWitness)
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyRoleAs<ThunderWitness>(zone); }
    // The power is noted before the base class handles the hit, so the list keeps the value in
    // force during the strike even if the attacker puts it back afterwards. A hit with no
    // parameter or no attacker leaves no entry but is still passed on.
    bool acceptFight(CRVSpriteFightParam* param) override {
        if (param && param->m_pAttacker) thunder.push_back(param->m_pAttacker->getThunderAp());
        return lua_CRVSpriteRole::acceptFight(param);
    }
    // One entry per hit in the order they land, so its size also serves as a count of strikes.
    std::vector<int> thunder;
};
// The same array is handed to add in SetUp and to remove in TearDown, so a row added here is
// registered and taken out without further changes.
const CRVSpriteCatchClasses::Row kWitness[] = {VEK2_POOL_CLASS_ROW(ThunderWitness)};

// The plugins added and removed.
class RemovedPlugins : public TimedPlugins {
public:
    // Only records the call; the base class is not told. The tests compare the pointers and do not
    // look inside the plugins.
    void removePlugin(Lua_ArmSprite* plugin) override { removed.push_back(plugin); }
    std::vector<Lua_ArmSprite*> removed;
};

// A hero reaches its wake through lsAdapt, then the adapt entry, then that entry's sFight. The
// three shots of nComboNum are what the enemy form's damage bonus is divided by. One test finds
// and replaces the exact text of nAttackSectionLimit, so its spelling and its value of 3 must not
// change here alone.
const char* const kUnits = R"({"g":{
    "orrimund":{"sClass":"CRVSpriteHero","sCustomArm":"orrimund","sEye":"eye","nType":1,"sFight":"o_fight",
                "lsAdapt":["o_adapt"]},
    "o_fight":{"sClass":"CRVSpriteFightOrrimund","sWeaponFight":"hammer","nComboNum":3,
               "ptWeaponScaleFight":"{2.0,0.5}","ptAttackExpandUnitLB":"{-3,-2}","ptAttackExpandUnitRT":"{3,2}"},
    "o_adapt":{"nAdaptType":2,"sFight":"o_wake"},
    "o_wake":{"sClass":"CRVSpriteFightOrrimundWake","fAttackFrameWake":3.0},
    "evil":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"e_fight",
            "lsAdapt":["e_adapt"]},
    "e_fight":{"sClass":"CRVSpriteFightOrrimundEvil","sWeaponFight":"hammer","nComboNum":3},
    "e_adapt":{"nAdaptType":2,"sFight":"e_wake"},
    "e_wake":{"sClass":"CRVSpriteFightOrrimundEvilWake","fAttackFrameWake":3.0,"nAttackSectionLimit":3,
              "fAttackSectionInterval":3.0,"lsPluginsOnce":["Evil_Weapon","Evil_Other"]},
    "hammer":{"sCustomArm":"unit","nType":4},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1},
    "witness":{"sClass":"ThunderWitness","sCustomArm":"hero","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// MinAp equals MaxAp, so the attack power has no spread. Every target starts at 1000 HP, which is
// why the tests read "below 1000" as struck and "exactly 1000" as untouched.
const char* const kServer = R"({"g":{
    "orrimund1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

// The hero's armature with a wake of a second (30 frames).
std::string orrimundArmature() {
    return bodyArmature("orrimund") + "bone PlugIn_1_body body y=30\n" + heroMovements(30, 4);
}

// Shared setup for both forms: it adds the witness class, the armature and the unit tables to the
// wake fixture, and puts a plugin service in place that also records removals.
class OrrimundTest : public SupportWakeTest {
protected:
    // The base fixture goes first. The class, its row and the armature follow before loadConfig,
    // whose units refer to them by name. The plugin service is installed last, so m_removing is
    // the one in place when a test starts.
    void SetUp() override {
        SupportWakeTest::SetUp();
        DynamicClassFactory::share()->reg("ThunderWitness", &ThunderWitness::createDynamicClass);
        CRVSpriteCatchClasses::add(kWitness);
        writeResource(orrimundArmature(), "orrimund");
        loadConfig(kUnits, kServer);
        CRVUnitPluginServices::install(&m_removing);
    }
    // Takes out the row that SetUp added, so the next test can add it again from a clean start.
    void TearDown() override {
        SupportWakeTest::TearDown();
        CRVSpriteCatchClasses::remove(kWitness);
    }
    // The unit the next draw of the battle generator picks among n.
    static int nextPick(int n) {
        // Works on a copy of the seed, so the real generator does not move and the code under test
        // draws the same number next. With n = 3, a draw of 7 gives index 1. Call it after setSeed
        // and before the code that draws; n must not be 0.
        uint32_t next = seed();
        return static_cast<int>(nextBattleRandom(next) % static_cast<uint32_t>(n));
    }
    // googletest builds a new fixture for each test, so the added and removed lists start empty
    // every time.
    RemovedPlugins m_removing;
};

// Action 1 is Fight and 24 is Fight2. The action changes the attack type but not the bonus: the
// normal form keeps the whole factor of 1.5, while the enemy form spreads it over its three shots,
// 1.5 / 3 = 0.5.
TEST_F(OrrimundTest, AttackTypeAndDamageBonusByFormAndAction) {
    struct Case {
        const char* unit;
        int action;
        int attackType;
        float bonus; // with a damage factor of 1.5 and three shots
    } cases[] = {
        {"orrimund", 1, 5, 1.5f},
        {"orrimund", 24, 2, 1.5f},
        {"evil", 1, 5, 1.5f / 3},
        {"evil", 24, 1, 1.5f / 3},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn(c.unit, "orrimund1", 500, 100, 1);
        // A factor other than 1 is needed to show that the bonus really comes from it.
        hero->setAttackFactor(1.5f);
        auto* fight = fightAs<CRVSpriteFightOrrimund>(hero);
        ASSERT_NE(fight, nullptr);
        fight->checkFightAction();
        // Set after checkFightAction, so that the case's own action, and not one chosen there, is
        // what checkWeapon and checkDamageBonus work from.
        fight->changeSpriteAction(c.action);
        fight->checkWeapon();
        fight->checkDamageBonus();
        EXPECT_EQ(fight->getAttackType(), c.attackType) << c.unit << " " << c.action;
        EXPECT_FLOAT_EQ(fight->getDamageBonus(), c.bonus) << c.unit << " " << c.action;
        // Ends this case's hero before the next one is spawned at the same spot.
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

// Covers the two ways to have no target, then the position and scale for several draws, and last
// the action that drops nothing.
TEST_F(OrrimundTest, FightDropsTheScaledWeaponUnderADrawnTarget) {
    lua_CRVSpriteAI* hero = spawn("orrimund", "orrimund1", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightOrrimund>(hero);
    ASSERT_NE(fight, nullptr);
    fight->changeSpriteAction(1);
    CRVSpriteFightParam none;
    EXPECT_EQ(fight->createWeapon(Point(500, 100), none, ""), nullptr) << "no target list";
    fight->setSpriteTarget(CRVSpriteTargetManager::share()->get());
    EXPECT_EQ(fight->createWeapon(Point(500, 100), none, ""), nullptr) << "an empty one";
    lua_CRVSpriteAI* targets[] = {spawn("soldier", "hp1000", 600, 100, -1),
                                  spawn("soldier", "hp1000", 750, 120, -1),
                                  spawn("soldier", "hp1000", 900, 140, -1)};
    // The three differ in x, so the weapon's position tells which one was drawn. They also differ
    // in y, and none stands at 0, so the expected y of 0 cannot come from a target.
    fight->setSpriteTarget(listOf({targets[0], targets[1], targets[2]}));
    // The weapon as the attack base makes it.
    Point plain;
    {
        CRVSpriteFightParam param;
        // The qualified call skips Orrimund's override and yields the weapon before his scaling,
        // which gives the baseline for the factors 2.0 and 0.5. Sizes are compared without their
        // sign, so a mirrored weapon still matches.
        lua_CRVSpriteAI* base = fight->CRVSpriteFightMultiShot::createWeapon(Point(510, 130), param, "");
        ASSERT_NE(base, nullptr);
        plain = Point(std::fabs(base->getScaleX()), std::fabs(base->getScaleY()));
    }
    // For each seed the order matters: set it, peek with nextPick, then let createWeapon make the
    // real draw. If createWeapon drew anything else before the target, the peeked unit would no
    // longer match.
    for (uint32_t s : {1u, 2u, 3u, 777u}) {
        setSeed(s);
        lua_CRVSpriteAI* chosen = targets[nextPick(3)];
        CRVSpriteFightParam param;
        lua_CRVSpriteAI* hammer = fight->createWeapon(Point(510, 130), param, "");
        ASSERT_NE(hammer, nullptr) << s;
        // The point passed in, (510, 130), must not survive: x comes from the drawn target and y
        // is the map's 0.
        EXPECT_EQ(hammer->getPosition(), Point(chosen->getPosition().x, 0)) << s;
        EXPECT_FLOAT_EQ(std::fabs(hammer->getScaleX()), 2.0f * plain.x) << s;
        EXPECT_FLOAT_EQ(std::fabs(hammer->getScaleY()), 0.5f * plain.y) << s;
    }
    // The list still holds three targets, so the null result below comes from the action alone.
    fight->changeSpriteAction(24);
    CRVSpriteFightParam param;
    EXPECT_EQ(fight->createWeapon(Point(510, 130), param, ""), nullptr) << "Fight2 drops nothing";
}

// Vanish at frame 4 over the drawn target (map y 0), strike there at frame
// 10 (its HP drops), come back at frame 29 to where he stood, on his ground.
TEST_F(OrrimundTest, Fight2VanishesStrikesOverADrawnTargetAndComesBack) {
    lua_CRVSpriteAI* hero = spawn("orrimund", "orrimund1", 500, 100, 1);
    // The ground differs from the spawn height of 100, so a return to (500, 90) proves that he
    // lands on his ground and not at his old y.
    hero->setGroundHeight(90);
    lua_CRVSpriteAI* near = spawn("soldier", "hp1000", 560, 100, -1);
    // The two stand 640 apart, so the HP checks at the end can tell which one he struck over.
    lua_CRVSpriteAI* far = spawn("soldier", "hp1000", 1200, 100, -1);
    auto* fight = fightAs<CRVSpriteFightOrrimund>(hero);
    ASSERT_NE(fight, nullptr);
    fight->checkFightAction();
    fight->changeSpriteAction(24);
    fight->checkWeapon();
    fight->checkDamageBonus();
    fight->setSpriteTarget(listOf({near, far}));
    // The seed is fixed and peeked before onRealFight, which draws the target at once; the vanish
    // point is already known when it returns.
    setSeed(5);
    lua_CRVSpriteAI* chosen = nextPick(2) == 0 ? near : far;
    lua_CRVSpriteAI* other = chosen == near ? far : near;
    fight->onRealFight();
    ASSERT_NE(hero->getActionByTag(CRVSpriteFightOrrimund::kVanishTag), nullptr);
    EXPECT_EQ(fight->getVanishPoint(), Point(chosen->getPosition().x, 0));
    EXPECT_EQ(fight->getReturnPoint(), Point(500, 90));
    const float frame = 1 / 30.0f;
    std::vector<std::pair<float, Point>> seen;
    float clock = 0;
    // Two seconds in steps of 1/120 s, four steps to each animation frame, so positions can be
    // read at half frames. The callback returns true throughout, so the run goes on past the
    // return at frame 29.
    runFrames({hero, near, far}, 1 / 120.0f, 240, [&] {
        clock += 1 / 120.0f;
        seen.push_back({clock, hero->getPosition()});
        return true;
    });
    // Gives the position of the first sample at or after t, or the last sample if t lies beyond
    // the run. This relies on the samples being in time order.
    auto at = [&](float t) {
        for (const auto& s : seen)
            if (s.first >= t) return s.second;
        return seen.back().second;
    };
    // The times checked lie half a frame or more from the switches at frames 4 and 29, so rounding
    // in the summed clock cannot tip a sample to the wrong side.
    EXPECT_EQ(at(3.5f * frame), Point(500, 100)) << "still there before frame 4";
    EXPECT_EQ(at(5 * frame), Point(chosen->getPosition().x, 0));
    EXPECT_EQ(at(28 * frame), Point(chosen->getPosition().x, 0));
    EXPECT_EQ(at(30 * frame), Point(500, 90));
    EXPECT_LT(chosen->getHP(), 1000) << "struck where he reappeared";
    EXPECT_EQ(other->getHP(), 1000);
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightOrrimund::kVanishTag), nullptr);
}

TEST_F(OrrimundTest, Fight2WithoutTargetsDoesNothing) {
    lua_CRVSpriteAI* hero = spawn("orrimund", "orrimund1", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightOrrimund>(hero);
    fight->changeSpriteAction(24);
    // Both a null list and an empty one must be accepted, since a fight may start with either.
    for (CRVSpriteTargetList* list : {static_cast<CRVSpriteTargetList*>(nullptr), listOf({})}) {
        fight->setSpriteTarget(list);
        // The seed must stay as it was: a needless draw here would shift every later draw of the
        // battle generator.
        const uint32_t before = seed();
        fight->onRealFight();
        EXPECT_EQ(hero->getActionByTag(CRVSpriteFightOrrimund::kVanishTag), nullptr);
        EXPECT_EQ(seed(), before) << "nothing drawn";
        EXPECT_EQ(hero->getPosition(), Point(500, 100));
    }
}

// An interrupt during the strike brings him back at once; one after it, or
// without one, leaves him where he is (the return point is not his then).
TEST_F(OrrimundTest, AnInterruptBringsHimBackOnlyFromAStrikeOnItsWay) {
    // At 30 frames a second, 0.5 s is frame 15, between the vanish at 4 and the return at 29. By
    // 2.0 s the strike is over and he already stands at his return point, so the interrupt must
    // change nothing.
    struct Case {
        const char* when;
        float seconds; // run before the interrupt
        bool strike;
        Point expected;
    } cases[] = {{"during the vanish", 0.5f, true, Point(500, 90)},
                 {"after the strike", 2.0f, true, Point(500, 90)},
                 {"without a strike", 0.5f, false, Point(480, 100)}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("orrimund", "orrimund1", 500, 100, 1);
        hero->setGroundHeight(90);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 900, 100, -1);
        auto* fight = fightAs<CRVSpriteFightOrrimund>(hero);
        fight->changeSpriteAction(24);
        fight->checkWeapon();
        fight->setSpriteTarget(listOf({enemy}));
        if (c.strike) fight->onRealFight();
        runFrames({hero, enemy}, 1 / 60.0f, static_cast<int>(c.seconds * 60));
        // Moved off his spawn point, so that an interrupt wrongly sending him to a return point
        // would show up as a change from (480, 100).
        if (!c.strike) hero->setPosition(Point(480, 100));
        fight->interrupt();
        EXPECT_EQ(hero->getPosition(), c.expected) << c.when;
        EXPECT_EQ(hero->getActionByTag(CRVSpriteFightOrrimund::kVanishTag), nullptr) << c.when;
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

// Units are reused from a pool, so a vanish action still running when he is recycled would move
// his next life and strike from it.
TEST_F(OrrimundTest, AStrikeOnItsWayDoesNotFollowHimIntoThePool) {
    lua_CRVSpriteAI* hero = spawn("orrimund", "orrimund1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 900, 100, -1);
    auto* fight = fightAs<CRVSpriteFightOrrimund>(hero);
    fight->changeSpriteAction(24);
    fight->setSpriteTarget(listOf({enemy}));
    fight->onRealFight();
    lua_CRVSpriteAI* again = recycle(hero, "orrimund", "orrimund1");
    // The checks below make sense only if the pool handed back the very same object.
    ASSERT_EQ(again, hero);
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightOrrimund::kVanishTag), nullptr);
    // Two seconds reach well past frame 29, so a leftover strike would have had time to hit the
    // enemy and move the hero.
    runFrames({hero, enemy}, 1 / 60.0f, 120);
    EXPECT_EQ(hero->getPosition(), Point(500, 100));
    EXPECT_EQ(enemy->getHP(), 1000);
}

// The wake end to end: the plugin half a second in on the host at its
// level, strikes with 5 more thunder power (back afterwards), the plugin
// let go (not removed) when the wake action ends, the wake closed.
TEST_F(OrrimundTest, TheWakeAddsItsPluginHalfASecondInAndStrikesWithMoreThunder) {
    lua_CRVSpriteAI* hero = spawn("orrimund", "orrimund1", 500, 100, 1);
    // A starting power other than 0 shows that the wake adds to it, 7 + 5 = 12, and restores it to
    // 7 instead of clearing it.
    hero->setThunderAp(7);
    auto* enemy = static_cast<ThunderWitness*>(spawn("witness", "hp1000", 530, 100, -1));
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightOrrimundWake>(hero);
    ASSERT_NE(wake, nullptr);
    float clock = 0;
    float addedAt = -1;
    // Runs until the wake closes, for at most three seconds. The first 0.1 s is run in any case,
    // so a wake state still at 0 at the start does not end the loop. addedAt keeps only the first
    // time a plugin is seen; -1 means none yet.
    runFrames({hero, enemy}, 1 / 60.0f, 180, [&] {
        clock += 1 / 60.0f;
        if (addedAt < 0 && !m_removing.added.empty()) addedAt = clock;
        return hero->getWakeState() != 0 || clock < 0.1f;
    });
    ASSERT_EQ(m_removing.added.size(), 1u);
    EXPECT_EQ(m_removing.added[0].name, "Orrimund_WeaponWake");
    EXPECT_EQ(m_removing.added[0].host, hero);
    EXPECT_EQ(m_removing.added[0].target, nullptr);
    EXPECT_EQ(m_removing.added[0].level, hero->getLevel());
    // The delay of 0.5 s is allowed up to three steps of 1/60 s, since the plugin can only appear
    // on a whole step.
    EXPECT_GT(addedAt, 0.5f);
    EXPECT_LT(addedAt, 0.5f + 3 / 60.0f);
    // Comparing the whole list checks two things at once: one strike only, and 12 thunder power
    // during it.
    EXPECT_EQ(enemy->thunder, std::vector<int>{12});
    EXPECT_EQ(hero->getThunderAp(), 7);
    EXPECT_LT(enemy->getHP(), 1000);
    EXPECT_EQ(hero->getWakeState(), 0) << "the wake closed";
    EXPECT_EQ(wake->getWeaponPlugin(), nullptr) << "let go when the wake action ended";
    EXPECT_TRUE(m_removing.removed.empty());
}

TEST_F(OrrimundTest, AnInterruptedWakeRemovesItsPlugin) {
    lua_CRVSpriteAI* hero = spawn("orrimund", "orrimund1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightOrrimundWake>(hero);
    ASSERT_NE(wake, nullptr);
    // Stops at the step in which the plugin appears, so the interrupt below finds the wake still
    // holding it.
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return m_removing.added.empty(); });
    ASSERT_NE(wake->getWeaponPlugin(), nullptr);
    // Saved first, because the interrupt clears the wake's own pointer.
    Lua_ArmSprite* plugin = wake->getWeaponPlugin();
    // Interrupts the hero and not the wake module, so this also checks that the call reaches the
    // wake.
    hero->interrupt();
    EXPECT_EQ(m_removing.removed, std::vector<Lua_ArmSprite*>{plugin});
    EXPECT_EQ(wake->getWeaponPlugin(), nullptr);
    EXPECT_EQ(hero->getWakeState(), 0);
}

// The enemy wake strikes once per section (a limit below 1 strikes once
// instead of for ever) and adds the first plugin of its list once, right
// after its first strike.
TEST_F(OrrimundTest, TheEnemyWakeStrikesItsSectionsAndAddsItsFirstPluginOnce) {
    struct Case {
        int limit;
        int strikes;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-2, 1}};
    for (const Case& c : cases) {
        std::string units = kUnits;
        const std::string from = R"("nAttackSectionLimit":3)";
        // Only the limit is changed, in a copy of kUnits. If the text were not found, replace
        // would throw and the test would fail instead of running with the old limit.
        units.replace(units.find(from), from.size(), "\"nAttackSectionLimit\":" + std::to_string(c.limit));
        loadUnits(units);
        // Empties the pool between cases, so that the units of this case are built from the table
        // just loaded.
        CRVSpriteCatch::purge();
        lua_CRVSpriteAI* hero = spawn("evil", "orrimund1", 500, 100, 1);
        auto* enemy = static_cast<ThunderWitness*>(spawn("witness", "hp1000", 530, 100, -1));
        // The fixture lives through all four cases, so the additions of the last one have to be
        // dropped before this one counts its own.
        m_removing.added.clear();
        ASSERT_TRUE(wakeAndFight(hero));
        auto* wake = fightAs<CRVSpriteFightOrrimundEvilWake>(hero);
        ASSERT_NE(wake, nullptr);
        EXPECT_EQ(wake->getPluginName(), "Evil_Weapon");
        // 99 stands for "no strike seen yet". It cannot be confused with a real count, which the
        // test expects to be 1.
        size_t pluginsAtFirstStrike = 99;
        runFrames({hero, enemy}, 1 / 60.0f, 240, [&] {
            if (pluginsAtFirstStrike == 99 && !enemy->thunder.empty())
                pluginsAtFirstStrike = m_removing.added.size();
            return hero->getWakeState() != 0;
        });
        EXPECT_EQ(hero->getWakeState(), 0) << c.limit;
        EXPECT_EQ(static_cast<int>(enemy->thunder.size()), c.strikes) << c.limit;
        // Compares with as many zeros as there were strikes, so every strike is checked whatever
        // the limit. The normal form's wake would have shown 5 here.
        EXPECT_EQ(enemy->thunder, std::vector<int>(enemy->thunder.size(), 0)) << "no thunder raise";
        ASSERT_EQ(m_removing.added.size(), 1u) << c.limit;
        EXPECT_EQ(m_removing.added[0].name, "Evil_Weapon");
        EXPECT_EQ(pluginsAtFirstStrike, 1u) << "with the first strike";
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

} // namespace

} // namespace engine::test
