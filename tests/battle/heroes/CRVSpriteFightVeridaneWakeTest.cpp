// Veridane's wake: from the attack frame she taunts and takes her allies'
// damage lessened by "fMitigateBonus"; after the loop (the henshin time)
// and "fWakeEndAttackTime" into the wake's end she throws the stored damage
// back at the units around her, and the taunt and the sharing stop.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightAmarylle.h"
#include "src/battle/heroes/CRVSpriteFightVeridaneWake.h"

#include <gtest/gtest.h>

#include <climits>

namespace engine::test {

namespace {

// Veridane's own "sFight" is "plain"; the wake's settings sit in "v_wake", reached through
// "v_adapt". The two bonuses of 0.5 and 2.0 keep the expected numbers whole for hits of 100 and
// 300. The two Amarylles differ in "fDoubleAttackOdds" alone: left out for the one expected to
// double, 0.0 for the one expected not to.
const char* const kUnits = R"({"g":{
    "veridane":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain",
                "lsAdapt":["v_adapt"]},
    "plain":{},
    "v_adapt":{"nAdaptType":2,"sFight":"v_wake"},
    "v_wake":{"sClass":"CRVSpriteFightVeridaneWake","fWakeEndAttackTime":0.1,"fMitigateBonus":0.5,
              "fReflectArea":300.0,"fDamageBonusForReflect":2.0,"fReflectDamageRatio":0.5,
              "sPluginWake":"Veridane_Aura","fAttackFrameWake":3.0,"nAttackTargetLimit":-1},
    "amarylle":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"a_fight"},
    "amarylle_single":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"a_single"},
    "a_fight":{"sClass":"CRVSpriteFightAmarylle"},
    "a_single":{"sClass":"CRVSpriteFightAmarylle","fDoubleAttackOdds":0.0},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// "MinAp" equals "MaxAp", so an attack of 100 has no spread and the reflected damage can be
// checked to the point. The 100000 HP let a unit take every hit of a test and live.
const char* const kServer = R"({"g":{
    "veri":{"HP":100000,"MinAp":100,"MaxAp":100,"SkillInjuryTimer":2.0,"GrowthFactor":1.0},
    "hp1000":{"HP":1000},
    "hp100000":{"HP":100000}
}})";

class VeridaneTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    // Veridane waking until her taunt and sharing begin.
    CRVSpriteFightVeridaneWake* wakeToSharing(lua_CRVSpriteAI* hero,
                                              std::initializer_list<lua_CRVSpriteAI*> all) {
        // Each failure on the way gives nullptr, so a test must assert the result before it uses
        // the wake.
        if (!wakeAndFight(hero)) return nullptr;
        auto* wake = fightAs<CRVSpriteFightVeridaneWake>(hero);
        if (!wake) return nullptr;
        // The condition says how long to go on, not when to stop: frames run while she is not yet
        // sharing, at most 60 of them, which is one second.
        runFrames(all, 1 / 60.0f, 60, [&] { return !wake->isSharing(); });
        // The frames may have run out before the sharing began, so the flag is read once more.
        return wake->isSharing() ? wake : nullptr;
    }
};

TEST_F(VeridaneTest, SheTakesHerAlliesDamageLessenedAndStoresWhatSheTook) {
    lua_CRVSpriteAI* hero = spawn("veridane", "veri", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 1500, 100, -1);
    auto* wake = wakeToSharing(hero, {hero, ally, enemy});
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(hero->getHatred(), INT_MAX) << "she taunts";
    // Half of 100 is 50, whether the hit was aimed at the ally or at her. Half of 3 is 1.5 and
    // costs her 1, the fraction being dropped; half of 1 would drop to 0, yet she still loses 1. A
    // hit on an enemy is neither shared nor lessened.
    const struct {
        const char* who;
        int damage;
        int allyLoses, heroLoses, enemyLoses;
    } cases[] = {{"ally", 100, 0, 50, 0}, {"hero", 100, 0, 50, 0}, {"hero", 1, 0, 1, 0},
                 {"ally", 1, 0, 1, 0},    {"ally", 3, 0, 1, 0},    {"enemy", 100, 0, 0, 100}};
    int stored = 0;
    for (const auto& c : cases) {
        const int heroBefore = hero->getHP();
        lua_CRVSpriteAI* struck = std::string(c.who) == "ally"   ? ally
                                  : std::string(c.who) == "hero" ? hero
                                                                 : enemy;
        const int lost = hitFor(struck, c.damage);
        // hitFor gives the loss of the unit it struck, so her own HP are compared only when
        // somebody else was struck.
        const int heroLost = struck == hero ? lost : heroBefore - hero->getHP();
        EXPECT_EQ(struck == ally ? lost : 0, c.allyLoses) << c.who << " " << c.damage;
        EXPECT_EQ(heroLost, c.heroLoses) << c.who << " " << c.damage;
        EXPECT_EQ(struck == enemy ? lost : 0, c.enemyLoses) << c.who << " " << c.damage;
        // The store adds up over the hits and counts those aimed at herself too: 50, 100, 101,
        // 102, 103, and still 103 after the enemy's.
        stored += c.heroLoses;
        EXPECT_EQ(wake->getStoredDamage(), stored) << c.who << " " << c.damage;
    }
}

TEST_F(VeridaneTest, TheWakeLoopsForTheHenshinTimeThenReflectsTheStoredDamageAround) {
    lua_CRVSpriteAI* hero = spawn("veridane", "veri", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
    // She stands at 500 and "fReflectArea" is 300: this enemy is 200 px away and inside it, the
    // one at 1200 is 700 px away and outside.
    lua_CRVSpriteAI* nearEnemy = spawn("soldier", "hp100000", 700, 100, -1);
    lua_CRVSpriteAI* farEnemy = spawn("soldier", "hp100000", 1200, 100, -1);
    const auto all = {hero, ally, nearEnemy, farEnemy};
    auto* wake = wakeToSharing(hero, all);
    ASSERT_NE(wake, nullptr);
    const auto auras = m_wakePlugins.of("Veridane_Aura", hero);
    ASSERT_EQ(auras.size(), 1u);
    EXPECT_EQ(auras[0]->host, hero);
    // The plugin the wake holds must be the very one made for her, since the actions checked below
    // are read from that object.
    EXPECT_EQ(wake->getWakeEffect(), auras[0]->plugin.get());
    hitFor(ally, 300); // Veridane stores 150
    ASSERT_EQ(wake->getStoredDamage(), 150);
    runFrames(all, 1 / 60.0f, 60, [&] { return !wake->isWakeLoop(); });
    ASSERT_TRUE(wake->isWakeLoop());
    EXPECT_FLOAT_EQ(wake->getLoopLength(), 2.0f) << "the henshin time";
    EXPECT_EQ(hero->getCurrentAction(), CRVSpriteFightVeridaneWake::kActionWakeLoop);
    // The whole list is compared, so a missing, repeated or misplaced action fails as well.
    EXPECT_EQ(auras[0]->plugin->actions, (std::vector<int>{CRVSpriteFightVeridaneWake::kActionWake,
                                                           CRVSpriteFightVeridaneWake::kActionWakeLoop}))
        << "the effect follows";
    // The clock is read on the frame that first shows the loop and again when the loop flag drops.
    // The 0.05 s allowed below is three frames of 1/60 s.
    const float loopStart = hero->getUnitClock();
    runFrames(all, 1 / 60.0f, 300, [&] { return wake->isWakeLoop(); });
    EXPECT_NEAR(hero->getUnitClock() - loopStart, 2.0f, 0.05f);
    // The end action is looked for one frame after the loop flag drops. That frame is shorter than
    // the 0.1 s of "fWakeEndAttackTime", so the sharing must still be on here.
    runFor(all, 1 / 60.0f);
    EXPECT_EQ(hero->getCurrentAction(), CRVSpriteFightVeridaneWake::kActionWakeEnd);
    EXPECT_TRUE(wake->isSharing()) << "until the end attack";
    // 0.2 s carries the wake past its end attack at 0.1 s.
    runFor(all, 0.2f);
    // 100 x 2 + 150 x 0.5 on every unit within 300 px; the damage flag is
    // clear, so nothing dodges it.
    EXPECT_EQ(nearEnemy->getHP(), 100000 - 275);
    EXPECT_EQ(farEnemy->getHP(), 100000);
    EXPECT_EQ(wake->getStoredDamage(), 0);
    EXPECT_FALSE(wake->isSharing());
    EXPECT_EQ(hero->getHatred(), 0);
    // The full loss shows that hits really reach the ally again, which the cleared flag alone
    // would not prove.
    EXPECT_EQ(hitFor(ally, 100), 100) << "no longer shared";
    runFor(all, 0.5f);
    EXPECT_EQ(wake->getWakeEffect(), nullptr) << "the effect ends with the wake";
    EXPECT_EQ(hero->getWakeState(), 0);
}

TEST_F(VeridaneTest, AReflectionWithNoUnitInRangeOnlyClearsTheStoredDamage) {
    lua_CRVSpriteAI* hero = spawn("veridane", "veri", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
    lua_CRVSpriteAI* farEnemy = spawn("soldier", "hp100000", 1200, 100, -1);
    auto* wake = wakeToSharing(hero, {hero, ally, farEnemy});
    ASSERT_NE(wake, nullptr);
    hitFor(ally, 100);
    ASSERT_EQ(wake->getStoredDamage(), 50);
    // Called directly, without running the loop and the end action, so nothing but the reflection
    // can have cleared the store.
    wake->reflectDamage();
    EXPECT_EQ(wake->getStoredDamage(), 0);
    EXPECT_EQ(farEnemy->getHP(), 100000);
    // The ally is 150 px from her, well inside the area, and keeps all its HP: the reflection
    // passes over her own side.
    EXPECT_EQ(ally->getHP(), 1000);
}

TEST_F(VeridaneTest, AnInterruptOrTheReturnToThePoolEndsTheTauntTheSharingAndTheEffect) {
    for (bool interrupted : {true, false}) {
        lua_CRVSpriteAI* hero = spawn("veridane", "veri", 500, 100, 1);
        lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
        auto* wake = wakeToSharing(hero, {hero, ally});
        ASSERT_NE(wake, nullptr);
        // The wake pointer taken before this call is read after it in both rounds, so the checks
        // are made on the same module that was sharing.
        ASSERT_TRUE(interruptOrRecycle(interrupted, wake, hero, "veridane", "veri"));
        EXPECT_FALSE(wake->isSharing()) << interrupted;
        EXPECT_EQ(hero->getHatred(), 0) << interrupted;
        EXPECT_EQ(wake->getWakeEffect(), nullptr) << interrupted;
        // None of the three phases may stay set, or she would still count as being somewhere in
        // her wake.
        EXPECT_FALSE(wake->isWakeStart() || wake->isWakeLoop() || wake->isWakeEnd()) << interrupted;
        EXPECT_EQ(hitFor(ally, 100), 100) << interrupted;
        // The next round spawns at the same places, so this round's units have to leave first.
        leaveAll({hero, ally});
    }
}

// What she stored in a wake that ended before its reflection is gone: the
// next wake, or her next life in another battle, throws back only what it
// stored itself.
TEST_F(VeridaneTest, AWakeCutShortBeforeItsReflectionLeavesNoStoredDamageBehind) {
    // Three ways to end a wake before its reflection: the fight is interrupted, it is stopped, or
    // the hero goes back to the pool and is taken out again.
    enum class Cut { Interrupt, WakeStopped, BackToThePool };
    for (Cut cut : {Cut::Interrupt, Cut::WakeStopped, Cut::BackToThePool}) {
        lua_CRVSpriteAI* hero = spawn("veridane", "veri", 500, 100, 1);
        lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
        auto* wake = wakeToSharing(hero, {hero, ally});
        ASSERT_NE(wake, nullptr);
        hitFor(ally, 100);
        ASSERT_EQ(wake->getStoredDamage(), 50) << static_cast<int>(cut);
        if (cut == Cut::Interrupt) wake->interrupt();
        if (cut == Cut::WakeStopped) wake->stop();
        if (cut == Cut::BackToThePool) {
            // The pool has to hand back the same hero, otherwise the store read below would not be
            // that of her next life.
            ASSERT_EQ(recycle(hero, "veridane", "veri"), hero);
        }
        EXPECT_EQ(wake->getStoredDamage(), 0) << static_cast<int>(cut);
        EXPECT_FALSE(wake->isSharing()) << static_cast<int>(cut);
        leaveAll({hero, ally});
    }
}

// Two Veridanes of one side sharing at once: a hit on an ally or on either
// of them is taken once, lessened, by one of them; neither takes for the
// other, so no hit passes between them without end.
TEST_F(VeridaneTest, TwoSharingVeridanesTakeEachHitOnce) {
    lua_CRVSpriteAI* first = spawn("veridane", "veri", 500, 100, 1);
    lua_CRVSpriteAI* second = spawn("veridane", "veri", 550, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
    const auto all = {first, second, ally};
    auto* firstWake = wakeToSharing(first, all);
    auto* secondWake = wakeToSharing(second, all);
    ASSERT_NE(firstWake, nullptr);
    ASSERT_NE(secondWake, nullptr);
    // The first wake went on while frames ran for the second, so it is checked again that both
    // share at the same time.
    ASSERT_TRUE(firstWake->isSharing());
    // A loss of -1 is left unchecked: either Veridane may take the ally's hit, and only the sum of
    // their losses is fixed. A hit on one of them must stay with the one struck.
    const struct {
        const char* who;
        int allyLoses, firstLoses, secondLoses;
    } cases[] = {{"ally", 0, -1, -1}, {"first", 0, 50, 0}, {"second", 0, 0, 50}};
    for (const auto& c : cases) {
        lua_CRVSpriteAI* struck = std::string(c.who) == "ally"    ? ally
                                  : std::string(c.who) == "first" ? first
                                                                  : second;
        const int hp[] = {ally->getHP(), first->getHP(), second->getHP()};
        const int stored = firstWake->getStoredDamage() + secondWake->getStoredDamage();
        const int struckLost = hitFor(struck, 100);
        int lost[] = {hp[0] - ally->getHP(), hp[1] - first->getHP(), hp[2] - second->getHP()};
        // The struck unit's loss comes from hitFor instead of the HP difference, as in the test
        // with one Veridane.
        lost[struck == ally ? 0 : struck == first ? 1 : 2] = struckLost;
        EXPECT_EQ(lost[0], c.allyLoses) << c.who;
        if (c.firstLoses >= 0) {
            EXPECT_EQ(lost[1], c.firstLoses) << c.who;
        }
        if (c.secondLoses >= 0) {
            EXPECT_EQ(lost[2], c.secondLoses) << c.who;
        }
        // 50 is one hit halved once. Both of them taking it would make 100, and one passing it on
        // to the other to be halved again would make 25.
        EXPECT_EQ(lost[1] + lost[2], 50) << c.who << ": taken once";
        // The stores are summed for the same reason as the losses: which of the two keeps the
        // ally's hit is left open.
        EXPECT_EQ(firstWake->getStoredDamage() + secondWake->getStoredDamage() - stored, 50) << c.who;
    }
}

// Amarylle's doubled hit on an ally of a sharing Veridane: each of its two
// landings is taken by Veridane, lessened; the ally loses nothing.
TEST_F(VeridaneTest, AmarylleDoubledHitOnASharedAllyIsTakenTwice) {
    lua_CRVSpriteAI* hero = spawn("veridane", "veri", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
    auto* wake = wakeToSharing(hero, {hero, ally});
    ASSERT_NE(wake, nullptr);
    // Each landing of 100 is halved by itself, so the doubled hit costs her 50 + 50 = 100 and the
    // single one 50.
    const struct {
        const char* attacker;
        bool doubled;
        int veridaneLoses;
    } cases[] = {{"amarylle", true, 100}, {"amarylle_single", false, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attacker);
        lua_CRVSpriteAI* amarylle = spawn(c.attacker, "veri", 800, 100, -1);
        auto* fight = fightAs<CRVSpriteFightAmarylle>(amarylle);
        ASSERT_NE(fight, nullptr);
        // The doubling is settled before the hit is dealt and asserted at once, so a wrong loss
        // below cannot come from the odds.
        fight->dealDoubleAttackOdds();
        ASSERT_EQ(fight->isDoubleHit(), c.doubled);
        const int heroHP = hero->getHP(), allyHP = ally->getHP();
        const int stored = wake->getStoredDamage();
        CRVSpriteFightParam hit;
        hit.m_pTarget = ally;
        hit.m_pAttacker = amarylle;
        // Equal bounds leave no spread, so each landing is worth 100 before the sharing.
        hit.m_nMinAttack = hit.m_nMaxAttack = 100;
        fight->targetAcceptFight(ally, hit);
        EXPECT_EQ(ally->getHP(), allyHP);
        EXPECT_EQ(heroHP - hero->getHP(), c.veridaneLoses);
        EXPECT_EQ(wake->getStoredDamage() - stored, c.veridaneLoses);
        // Her HP are put back but the store is not. It enters the second round at 100, which is
        // why each round measures from its own starting value.
        hero->setHP(heroHP);
        // Only the attacker leaves; Veridane and the ally stay, and the same sharing wake serves
        // the next round.
        leaveAll({amarylle});
    }
}

} // namespace

} // namespace engine::test
