// The player's avatar: the chapter rules decide its cure probability, its
// normal attack is Fight or Fight2 by a draw and throws its weapon, its
// wake weapon lands at the front of the opposing army, and its cure (which
// nothing calls) heals the weakest hero, else the weakest unit.
#include "MotionTestSupport.h"
#include "SupportWakeFixture.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/heroes/CRVSpriteFightPlayer01.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/core/lua/LuaState.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace engine::test {

namespace {

// player01 and plain01 share one fight entry and differ in bIsHero, which lets the cure be tested
// with a host that does not count as a hero. nCureProbability is the value the chapter rules
// either let through or turn into 0.
const char* const kUnits = R"({"g":{
    "player01":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"p_fight",
                "lsAdapt":["p_adapt"]},
    "plain01":{"sClass":"CRVSpriteHero","bIsHero":false,"sCustomArm":"hero","sEye":"eye","nType":1,
               "sFight":"p_fight"},
    "p_fight":{"sClass":"CRVSpriteFightPlayer01","sWeaponFight":"shot","nCureProbability":30,
               "lsCurePlugins":["CureGlow"],"nComboNum":1,"fAttackFrameFight":3.0,"fAttackFrameFight2":3.0},
    "p_adapt":{"nAdaptType":2,"sFight":"p_wake"},
    "p_wake":{"sClass":"CRVSpritePlayer01Wake","sWeaponFight":"bomb","fAttackFrameWake":3.0},
    "shot":{"sCustomArm":"unit","nType":4},
    "bomb":{"sCustomArm":"unit","nType":4,"sFight":"bomb_fight"},
    "bomb_fight":{"sClass":"CRVSpriteFightPlayer01WeaponWakeFight"},
    "mate":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "spark":{"sCustomArm":"unit","sClass":"CRVPlugin","nPluginType":1,"nPluginPositionIndex":-1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// The avatar's attack is fixed at 50, which is also the exact amount its cure gives back.
const char* const kServer = R"({"g":{
    "avatar":{"HP":1000,"MinAp":50,"MaxAp":50},
    "hp1000":{"HP":1000}
}})";

// An opposing army that answers its head unit.
class FrontArmy : public CRVGangUp {
public:
    // Replaces the search for a head unit with a fixed answer, so a test can place the front
    // wherever it likes.
    CRVMapUnit* getHeadPosUnit() override { return head; }
    // Null means an army with no one at its head, a case the wake has to handle as well.
    CRVMapUnit* head = nullptr;
};

class Player01Test : public SupportWakeTest {
protected:
    // The standard Lua libraries are opened because the scripts call error. g_pLuaState is the
    // global through which the fight module reaches the chapter rules.
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
        L = luaL_newstate();
        luaL_openlibs(L);
        g_pLuaState = L;
    }
    // The field's list is emptied while the field still exists. The global is cleared before
    // lua_close, so no code can reach a closed state through it.
    void TearDown() override {
        m_pField->getLoafers().clear();
        g_pLuaState = nullptr;
        lua_close(L);
        SupportWakeTest::TearDown();
    }
    // Owned by the fixture. TearDown closes it through this member, so a test may set the global
    // to null without leaking the state.
    lua_State* L = nullptr;
};

TEST_F(Player01Test, TheChapterRulesDecideTheCureProbability) {
    lua_CRVSpriteAI* hero = spawn("player01", "avatar", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightPlayer01>(hero);
    ASSERT_NE(fight, nullptr);
    // The scripts run from no rules at all, through answers that count as "not passed" (also the
    // texts '0', 'false' and 'False') and a script error, to answers that let the configured 30
    // through.
    struct Case {
        const char* script;
        int probability;
    } cases[] = {
        {"G_ChapterLogic = nil", 0},
        {"G_ChapterLogic = {}", 0},
        {"G_ChapterLogic = {GetChapterIsPass = 5}", 0},
        {"function G_ChapterLogic:GetChapterIsPass() return '0' end", 0},
        {"function G_ChapterLogic:GetChapterIsPass() return 'false' end", 0},
        {"function G_ChapterLogic:GetChapterIsPass() return 'False' end", 0},
        {"function G_ChapterLogic:GetChapterIsPass() return 0 end", 0},
        {"function G_ChapterLogic:GetChapterIsPass() return false end", 0},
        {"function G_ChapterLogic:GetChapterIsPass() return nil end", 0},
        {"function G_ChapterLogic:GetChapterIsPass() error('broken rules') end", 0},
        {"function G_ChapterLogic:GetChapterIsPass() return 'yes' end", 30},
        {"function G_ChapterLogic:GetChapterIsPass() return 1 end", 30},
        {"function G_ChapterLogic:GetChapterIsPass() return true end", 30},
        {"function G_ChapterLogic:GetChapterIsPass() return {} end", 30},
        // Called as a method with 1, 6 and 1.
        {"function G_ChapterLogic:GetChapterIsPass(a, b, c) return self == G_ChapterLogic and a == 1 and b "
         "== 6 "
         "and c == 1 end",
         30},
    };
    for (const Case& c : cases) {
        // Starts each case with a fresh table. Without it the method of the case before would
        // remain, and defining a method on G_ChapterLogic would fail after the case that sets it
        // to nil.
        ASSERT_EQ(luaL_dostring(L, "G_ChapterLogic = {}"), 0);
        ASSERT_EQ(luaL_dostring(L, c.script), 0) << c.script;
        const int top = lua_gettop(L);
        // Setting the module's own config again makes it ask the rules anew, without spawning
        // another hero.
        fight->setConfig(fight->getConfigItem());
        EXPECT_EQ(fight->getCureProbability(), c.probability) << c.script;
        // Must hold on every path, the failing call included; a value left behind each time would
        // pile up on the shared Lua stack.
        EXPECT_EQ(lua_gettop(L), top) << "the stack as it was: " << c.script;
    }
    g_pLuaState = nullptr;
    fight->setConfig(fight->getConfigItem());
    EXPECT_EQ(fight->getCureProbability(), 0) << "no script state";
}

TEST_F(Player01Test, WithoutADelegateADrawChoosesFightOrFight2AndTheWeaponFlies) {
    lua_CRVSpriteAI* hero = spawn("player01", "avatar", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    auto* fight = fightAs<CRVSpriteFightPlayer01>(hero);
    ASSERT_NE(fight, nullptr);
    // Seeds whose next draw modulo 100 is the one asked for.
    auto seedFor = [](int remainder) {
        // Tries seeds from 0 upwards and returns the first whose next draw fits. There is no upper
        // limit, so the remainder asked for must lie between 0 and 99 or the loop would not end.
        for (uint32_t s = 0;; ++s) {
            uint32_t next = s;
            if (nextBattleRandom(next) % 100 == remainder) return s;
        }
    };
    // 49 and 50 are the two sides of the border: a remainder below 50 gives Fight2 (24), the rest
    // give Fight (1). 0 and 99 are the ends of the range.
    struct Case {
        int draw, action;
    } cases[] = {{50, 1}, {49, 24}, {99, 1}, {0, 24}};
    for (const Case& c : cases) {
        setSeed(seedFor(c.draw));
        fight->checkFightAction();
        EXPECT_EQ(fight->getFightAction(), c.action) << c.draw;
        EXPECT_EQ(fight->getDelegate(), nullptr);
    }
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    // Runs until the attack is over, for at most a second. The seed is not fixed for this part, as
    // both actions must throw exactly one weapon with nComboNum at 1.
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return fight->isFighting(); });
    int shots = 0;
    // The map also holds other children, so each is cast first and only units named "shot" are
    // counted.
    for (engine::Node* child : m_pMap->getChildren())
        if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == "shot") ++shots;
    EXPECT_EQ(shots, 1);
}

TEST_F(Player01Test, APassiveSkillDelegatePlaysFight3AndIsAppliedOnceAtTheHit) {
    lua_CRVSpriteAI* hero = spawn("player01", "avatar", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightPlayer01>(hero);
    ASSERT_NE(fight, nullptr);
    hero->addFightAbility({"spark", 0.5f});
    fight->checkFightAction();
    EXPECT_EQ(fight->getFightAction(), CRVSpriteFightPlayer01::kDelegateAction);
    // Kept because the module drops its own pointer once the delegate has been applied.
    Lua_ArmSprite* delegate = fight->getDelegate();
    ASSERT_NE(delegate, nullptr);
    fight->onRealFight();
    ASSERT_EQ(m_plugins.executed.size(), 1u);
    EXPECT_EQ(m_plugins.executed[0].first, delegate);
    EXPECT_EQ(m_plugins.executed[0].second, hero);
    EXPECT_EQ(fight->getDelegate(), nullptr) << "let go once applied";
    // Chosen but not applied: a reset gives it back to the pool.
    fight->checkFightAction();
    Lua_ArmSprite* unused = fight->getDelegate();
    ASSERT_NE(unused, nullptr);
    fight->reset();
    EXPECT_EQ(fight->getDelegate(), nullptr);
    // Asking the pool for a spark must give the very object the reset let go, which shows that it
    // was returned and not lost.
    EXPECT_EQ(CRVSpriteCatch::share()->getPlug("spark", -1, true), unused) << "back in the pool";
    // Still the one from the first hit: the reset must not apply the delegate it gives back.
    EXPECT_EQ(m_plugins.executed.size(), 1u);
}

TEST_F(Player01Test, TheWakeWeaponLandsAtTheFrontOfTheOpposingArmy) {
    lua_CRVSpriteAI* hero = spawn("player01", "avatar", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 1400, 150, -1);
    ASSERT_TRUE(hero->setWaking(true));
    auto* wake = fightAs<CRVSpritePlayer01Wake>(hero);
    ASSERT_NE(wake, nullptr);
    // No army to aim at: 2.5 tile widths up for side 1, down for side -1.
    EXPECT_EQ(CRVSpritePlayer01Wake::frontOfOpposingArmy(1), engine::Point(0, 250));
    EXPECT_EQ(CRVSpritePlayer01Wake::frontOfOpposingArmy(-1), engine::Point(0, -250));
    // The RefPtr keeps the army alive for the length of the test, while the field's list is given
    // its plain pointer.
    engine::RefPtr<FrontArmy> army(new FrontArmy());
    army->autorelease();
    m_pField->getLoafers().push_back(army.get());
    EXPECT_EQ(CRVSpritePlayer01Wake::frontOfOpposingArmy(1), engine::Point(0, 250))
        << "an army without a head";
    army->head = enemy;
    CRVSpriteFightParam param;
    lua_CRVSpriteAI* bomb = wake->createWeapon(engine::Point(500, 100), param, "");
    ASSERT_NE(bomb, nullptr);
    // The bomb ignores the point passed in, (500, 100), and lands where the head unit stands.
    EXPECT_EQ(bomb->getPosition(), engine::Point(1400, 150));
    // The bomb's attack never waits for a target.
    auto* bombFight = dynamic_cast<CRVSpriteFightPlayer01WeaponWakeFight*>(bomb->getFightModule());
    ASSERT_NE(bombFight, nullptr);
    // The bomb is given no target list, yet its fight must start.
    bomb->setActive(true);
    EXPECT_TRUE(bomb->fight());
}

// Heroes come before soldiers even when they are healthier: a mate at 500 is healed ahead of
// soldiers at 300, and a lone hero at 900 heals itself. Only when the side has no hero, as with
// plain01, does the weakest unit get the cure.
TEST_F(Player01Test, TheCureHealsTheWeakestHeroElseTheWeakestUnit) {
    struct Case {
        const char* host;
        bool withMate;
        const char* healed; // "mate", "soldier" or "host"
    } cases[] = {{"player01", true, "mate"}, {"player01", false, "host"}, {"plain01", false, "soldier"}};
    for (const Case& c : cases) {
        // The recorder outlives a case, so its lists are cleared to let the counts below refer to
        // this case alone.
        m_plugins.added.clear();
        m_plugins.lifeTimes.clear();
        lua_CRVSpriteAI* host = spawn(c.host, "avatar", 500, 100, 1);
        lua_CRVSpriteAI* mate = c.withMate ? spawn("mate", "hp1000", 600, 100, 1) : nullptr;
        lua_CRVSpriteAI* weak = spawn("soldier", "hp1000", 650, 100, 1);
        lua_CRVSpriteAI* weaker = spawn("soldier", "hp1000", 700, 100, 1);
        // Every unit is set at least 100 below its 1000 HP, so the heal of 50 fits in full and can
        // be checked exactly.
        host->setHP(900);
        if (mate) mate->setHP(500);
        weak->setHP(300);
        weaker->setHP(300); // a tie: the earlier listed unit is healed
        const QueryFactor allies = heroAllyFilter(host);
        // Runs a full-screen query with the ally filter to learn the order in which the tied
        // soldiers are listed, so the test need not assume that it follows the order of spawning.
        CRVSpriteTargetList* list = heroQueryFullScreen(host, &allies, VEK2_HERO_SITE);
        lua_CRVSpriteAI* firstOfTie = nullptr;
        for (unsigned i = 0; list && i < list->count() && !firstOfTie; ++i)
            if (list->get(i) == weak || list->get(i) == weaker) firstOfTie = list->get(i);
        lua_CRVSpriteAI* expected = std::string(c.healed) == "mate"   ? mate
                                    : std::string(c.healed) == "host" ? host
                                                                      : firstOfTie;
        ASSERT_NE(expected, nullptr) << c.healed;
        // Read just before the cure, so the check is on the gain of 50 and works for any of the
        // possible units.
        const int before = expected->getHP();
        fightAs<CRVSpriteFightPlayer01>(host)->fightCureUnit();
        EXPECT_EQ(expected->getHP(), before + 50) << c.healed << ": its attack as a heal";
        EXPECT_EQ(m_plugins.count("CureGlow", expected), 1) << c.healed;
        EXPECT_EQ(m_plugins.count("Potion_TreatBuff", expected), 1) << c.healed;
        ASSERT_EQ(m_plugins.lifeTimes.size(), 1u);
        EXPECT_FLOAT_EQ(m_plugins.lifeTimes[0].second, 2.0f);
        int healed = 0;
        // Compares each other unit with the HP it was given above and counts those that changed;
        // the mate is skipped when the case has none.
        for (lua_CRVSpriteAI* u : {host, mate, weak, weaker})
            if (u && u != expected) healed += u->getHP() != (u == host ? 900 : u == mate ? 500 : 300);
        EXPECT_EQ(healed, 0) << "one unit only";
        // Clears the field, so the next case's query cannot find allies left over from this one.
        for (lua_CRVSpriteAI* u : {host, mate, weak, weaker})
            if (u) u->onDeadFadeOutFinish();
        endFrame();
    }
}

} // namespace

} // namespace engine::test
