// The fighting role: the hit pipeline with its notifications, rebounds,
// fury from HP lost, once-per-attack visits and the role's script class.
#include "StandInModules.h"
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVDropProperty.h"
#include "src/battle/units/CRVFightRecord.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitDropMaker.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records point to each other by name: waker's sFight leads to fight_a, and its lsAdapt to two
// adapt records that both lead to fight_b. Only adapt2 yields a module, because adapt type 0 is
// skipped. Dodge odds of 100 make dodger evade for certain, so its cases do not depend on the
// random draw.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1},
    "dodger":{"sCustomArm":"unit","nType":1,"fDodgeOdds":100.0},
    "eager":{"sCustomArm":"unit","nType":1,"fAcceptBonus":0.5},
    "healer":{"sCustomArm":"unit","nType":1,"fTreatBonus":0.5},
    "waker":{"sCustomArm":"unit","nType":1,"sFight":"fight_a","lsAdapt":["adapt2","adapt0"]},
    "fight_a":{"sClass":"CountingFight"},
    "adapt2":{"nAdaptType":2,"sFight":"fight_b"},
    "adapt0":{"nAdaptType":0,"sFight":"fight_b"},
    "fight_b":{"sClass":"CountingFight"},
    "mover":{"sCustomArm":"unit","nType":1,"sMove":"walk"},
    "walk":{},
    "cut":{"fTirggerFrame":3.0,"fContinueTime":0.5},
    "cut2":{"fTirggerFrame":30.0,"fContinueTime":2.0}
}})";

// Server items: HP and the fighting values.
const char* const kServer = R"({"g":{
    "hp100":{"HP":100},
    "hp3":{"HP":3},
    "guard":{"HP":100,"Dp":1500},
    "wall":{"HP":100,"Dp":100000000},
    "armoured":{"HP":100,"ReducingDamage":50},
    "thorns":{"HP":100,"ReboundDamage":5},
    "mirror":{"HP":100,"ReboundDamagePercent":0.5},
    "boss":{"HP":1000,"NpcType":5},
    "angry":{"HP":100,"GethitAwakening":3.0},
    "brute":{"HP":100,"InjuryRates":2,"FireAp":30,"PiercingAp":4}
}})";

// Puts a playing field, the unit records and the server items in place before each test. A test
// builds its units with role(), fills a parameter record with hit() and passes that record to
// acceptFight, then reads the HP, the fury or the record itself.
class SpriteRoleTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
        m_pField = new lua_RVBattleField();
        // State 1 is the one in which hits land; a test below switches to 2 and sees an ordinary
        // hit refused.
        m_pField->setState(1);
        // A fixed seed repeats the random draws from run to run. The hits also use equal lower and
        // upper bounds, which leaves their roll a single outcome.
        RVBattleRandom::shared()->setSeed(12345);
    }
    void TearDown() override {
        // The units go off the map while the field still exists, and the field made in SetUp is
        // released after them. The base class comes last because the map belongs to it.
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        m_pField->release();
        UnitsBattleTest::TearDown();
    }
    // Works on a copy of the configured model, so changes a test makes to its unit stay off the
    // model. The copy's own reference goes to the autorelease pool, which leaves the map holding
    // the unit. An unknown name records a test failure and gives null.
    lua_CRVSpriteRole* role(const std::string& name, const std::string& server, int side = -1,
                            float x = 500) {
        lua_CRVSpriteRole* model = lua_CRVSpriteRole::createRoleFromConfig(name);
        EXPECT_NE(model, nullptr) << name;
        if (!model) return nullptr;
        auto* unit = static_cast<lua_CRVSpriteRole*>(model->copy());
        unit->autorelease();
        m_pMap->addChild(unit);
        unit->setValid(true);
        unit->recover();
        // Supplies the HP and fighting values the tests count from, such as 100 HP for hp100, on
        // top of the general recover before it.
        unit->recoverFromServer(server);
        unit->setHasBorn(true);
        // One number sets the side, the attack direction and the facing together: 1 looks right,
        // towards larger x, and -1 is the opponent. Attackers therefore stand at a smaller x than
        // the default 500 of their targets.
        unit->setOffensive(side);
        unit->setAttackDirection(side);
        unit->setModuleDirection(side);
        unit->setPosition(engine::Point(x, 100));
        unit->onFinishInit();
        return unit;
    }
    // A negative bound turns the record into a cure by swapping the two flags: -20 to -20 heals
    // 20. Nothing here swaps them back, so each hit needs a fresh record. Without an attacker
    // there are no rates to add and nobody to rebound on.
    static void hit(CRVSpriteFightParam& param, int lo, int hi, lua_CRVSpriteAI* attacker = nullptr,
                    int fixed = 0) {
        param.m_nMinAttack = lo;
        param.m_nMaxAttack = hi;
        param.m_pAttacker = attacker;
        param.m_nFixedAddition = fixed;
        if (lo < 0 || hi < 0) {
            param.m_bAttackDamage = 0;
            param.m_bTreatment = 1;
        }
    }

    lua_RVBattleField* m_pField = nullptr;
};

// The negative halves tell this rounding apart from adding 0.5 and taking the floor, which would
// turn -2.5 into -2 instead of -3. Rounding halves to even would fail as well, giving 2 for 2.5.
TEST(RoundHalfAwayTest, HalvesGoAwayFromZero) {
    const float in[] = {2.5f, -2.5f, 2.4f, -2.4f, 0.5f, -0.5f, 0.0f, 9.5f};
    const int out[] = {3, -3, 2, -2, 1, -1, 0, 10};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lua_CRVSpriteRole::roundHalfAway(in[i]), out[i]) << in[i];
}

// The first argument of visit is the attack and the second the unit. True means the pair is new,
// which is what lets a caller apply an effect once per attack and unit.
TEST(CRVFightRecordTest, EachUnitOncePerAttackAndOnlyTheLastFiveAttacks) {
    CRVFightRecord record;
    EXPECT_TRUE(record.visit(1, 7));
    EXPECT_FALSE(record.visit(1, 7));
    EXPECT_TRUE(record.visit(1, 8));
    for (int id = 2; id <= 6; ++id)
        EXPECT_TRUE(record.visit(id, 7));
    // Attacks 1 to 6 have been entered by now, and the sixth pushed out the first. The size counts
    // attacks, not the units visited in them.
    EXPECT_EQ(record.size(), 5u);
    EXPECT_TRUE(record.visit(1, 7)); // attack 1 was dropped, the oldest
    EXPECT_FALSE(record.visit(6, 7));
}

// Each row gives one hit and the HP it must leave. A refused hit returns false and must leave the
// HP as it was, which separates it from a hit that was taken but did little.
TEST_F(SpriteRoleTest, TheDamagePipelineByTheNumbers) {
    struct Case {
        const char* name;
        const char* item;
        const char* server;
        int hpBefore; // -1: as configured
        int lo, hi, fixed;
        bool taken;
        int hpAfter;
    };
    // Worked from 100 HP: armoured takes 50 off a roll of 10, which would be below zero, so the
    // floor of 1 applies and 99 remain. The accept bonus of 0.5 makes 10 into 15, leaving 85. A
    // cure of 20 lifts 50 to 70 but cannot lift 100 any further, and still counts as taken.
    const Case cases[] = {
        {"fixed 10 HP", "soldier", "hp100", -1, 10, 10, 0, true, 90},
        {"defence 1500 halves the roll", "soldier", "guard", -1, 100, 100, 0, true, 50},
        {"defence never takes more than all, and 1 stays", "soldier", "wall", -1, 100, 100, 0, true, 99},
        {"a zero hit still removes 1", "soldier", "armoured", -1, 10, 10, 0, true, 99},
        {"the fixed addition alone", "soldier", "hp100", -1, 0, 0, 10, true, 90},
        {"nothing to deal is refused", "soldier", "hp100", -1, 0, 0, 0, false, 100},
        {"the accept bonus adds half", "eager", "hp100", -1, 10, 10, 0, true, 85},
        {"a dodged hit", "dodger", "hp100", -1, 10, 10, 0, false, 100},
        {"a cure at full HP stays at the maximum", "soldier", "hp100", -1, -20, -20, 0, true, 100},
        {"a cure heals", "soldier", "hp100", 50, -20, -20, 0, true, 70},
        {"a dead role takes nothing", "soldier", "hp100", 0, 10, 10, 0, false, 0},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteRole* target = role(c.item, c.server);
        ASSERT_NE(target, nullptr);
        // Comes after role(), which has already set the HP from the server item. Zero is a real
        // value here, the dead role, so only negative numbers mean untouched.
        if (c.hpBefore >= 0) target->setHP(c.hpBefore);
        CRVSpriteFightParam param;
        hit(param, c.lo, c.hi, nullptr, c.fixed);
        EXPECT_EQ(target->acceptFight(&param), c.taken) << c.name;
        EXPECT_EQ(target->getHP(), c.hpAfter) << c.name;
        if (c.taken) EXPECT_EQ(param.m_pTarget, target) << c.name;
        // The cases all place their unit at the same spot, so each one is taken off the map before
        // the next is built.
        target->removeFromParentAndCleanup(true);
    }
}

TEST_F(SpriteRoleTest, AnAttackersRatesElementsAndPiercingAddToTheRoll) {
    lua_CRVSpriteRole* attacker = role("soldier", "brute", 1, 300);
    lua_CRVSpriteRole* target = role("soldier", "hp100");
    // 10 x injury rate 2, + the fire attack 30, + piercing 4.
    CRVSpriteFightParam param;
    // The injury rate scales the roll alone: 10 x 2 = 20, then 30 and 4 are added unscaled, giving
    // 54 and leaving 46 of 100 HP. Scaling the whole sum would give 88.
    hit(param, 10, 10, attacker);
    ASSERT_TRUE(target->acceptFight(&param));
    EXPECT_EQ(param.m_nDamage, 54);
    EXPECT_EQ(target->getHP(), 46);
    // A negative resistance value in the record leaves the element out.
    lua_CRVSpriteRole* other = role("soldier", "hp100");
    other->setHP(100);
    CRVSpriteFightParam blocked;
    hit(blocked, 10, 10, attacker);
    // Changes the record from inside acceptFight, at a notification posted before the elements are
    // added. With the fire attack of 30 left out, 20 + 4 = 24 remains.
    struct Immune : engine::Object {
        void onPost(engine::Object* o) { static_cast<CRVSpriteFightParam*>(o)->m_nTargetFireResistance = -1; }
    } immune;
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        &immune, callfuncO_selector(Immune::onPost), notification::AcceptingFight, nullptr);
    ASSERT_TRUE(other->acceptFight(&blocked));
    // The observer is a local object, so it has to be unregistered before it goes out of scope.
    CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(&immune);
    EXPECT_EQ(blocked.m_nDamage, 24);
    // Not playing: every hit is refused.
    m_pField->setState(2);
    // The target still has 46 HP and the hit is an ordinary one, so the field's state is the only
    // ground left for refusing it.
    CRVSpriteFightParam late;
    hit(late, 10, 10);
    EXPECT_FALSE(target->acceptFight(&late));
}

TEST_F(SpriteRoleTest, NotificationsComeInOrderAndADodgedHitPostsNone) {
    lua_CRVSpriteRole* target = role("soldier", "hp100");
    // Each handler appends its own number, so the list shows both the order of the posts and that
    // none came twice.
    struct Order : engine::Object {
        void a(engine::Object*) { seen.push_back(0); }
        void b(engine::Object*) { seen.push_back(1); }
        void c(engine::Object*) { seen.push_back(2); }
        void d(engine::Object*) { seen.push_back(3); }
        void e(engine::Object*) { seen.push_back(4); }
        std::vector<int> seen;
    } order;
    auto* centre = CRVNotificationCenter::sharedNotificationCenter();
    // Registered in reverse, so the order seen is the posts' own.
    centre->addObserver(&order, callfuncO_selector(Order::e), notification::AcceptingFightEnd, nullptr);
    centre->addObserver(&order, callfuncO_selector(Order::d), notification::AcceptingFightRealHitBefore,
                        nullptr);
    centre->addObserver(&order, callfuncO_selector(Order::c), notification::AcceptingFightDefensePotion,
                        nullptr);
    centre->addObserver(&order, callfuncO_selector(Order::b), notification::AcceptingFightSoulPotion,
                        nullptr);
    centre->addObserver(&order, callfuncO_selector(Order::a), notification::AcceptingFight, nullptr);
    CRVSpriteFightParam param;
    hit(param, 10, 10);
    ASSERT_TRUE(target->acceptFight(&param));
    EXPECT_EQ(order.seen, (std::vector<int>{0, 1, 2, 3, 4}));
    order.seen.clear();
    // The observers stay registered for this hit. An empty list therefore means the dodge is
    // decided before the first notification is posted.
    lua_CRVSpriteRole* dodger = role("dodger", "hp100");
    CRVSpriteFightParam missed;
    hit(missed, 10, 10);
    EXPECT_FALSE(dodger->acceptFight(&missed));
    EXPECT_TRUE(order.seen.empty());
    centre->removeAllObservers(&order);
}

TEST_F(SpriteRoleTest, AnObserverThatZeroesTheAttackCancelsTheHit) {
    lua_CRVSpriteRole* target = role("soldier", "hp100");
    // The minimum stays at 10, so the refusal follows from the maximum and the fixed addition
    // alone. Both have to be zero, since a fixed addition is enough to make a hit by itself.
    struct Cancel : engine::Object {
        void onPost(engine::Object* o) {
            auto* param = static_cast<CRVSpriteFightParam*>(o);
            param->m_nMaxAttack = param->m_nFixedAddition = 0;
        }
    } cancel;
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        &cancel, callfuncO_selector(Cancel::onPost), notification::AcceptingFight, nullptr);
    CRVSpriteFightParam param;
    hit(param, 10, 10);
    EXPECT_FALSE(target->acceptFight(&param));
    EXPECT_EQ(target->getHP(), 100);
    CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(&cancel);
}

// Both units carry a rebound of 5, so a rebound that was itself rebounded would show as 85 HP on
// the target instead of 90. The attacker's HP runs on through the first two hits, from 100 to 95
// to 88.
TEST_F(SpriteRoleTest, ReboundsHitTheAttackerOnceAndMakeTheReboundingRoleTheKiller) {
    lua_CRVSpriteRole* attacker = role("soldier", "thorns", 1, 300);
    lua_CRVSpriteRole* target = role("soldier", "thorns");
    CRVSpriteFightParam param;
    hit(param, 10, 10, attacker);
    ASSERT_TRUE(target->acceptFight(&param));
    EXPECT_EQ(target->getHP(), 90);
    EXPECT_EQ(attacker->getHP(), 95); // the rebound is not rebounded again
    target->setHP(100);
    // A rebound that leaves the attacker alive names no killer.
    EXPECT_EQ(attacker->getMurderer(), nullptr);

    // A percentage of the damage dealt, truncated.
    lua_CRVSpriteRole* mirror = role("soldier", "mirror");
    // Half of 15 is 7.5, cut to 7, so the attacker goes from 95 to 88; rounding would leave 87.
    CRVSpriteFightParam half;
    hit(half, 15, 15, attacker);
    ASSERT_TRUE(mirror->acceptFight(&half));
    EXPECT_EQ(attacker->getHP(), 88);

    // The attacker's own rates and fire attack do not scale its rebound.
    lua_CRVSpriteRole* brute = role("soldier", "brute", 1, 250);
    // The hit on the target is worth 54, as brute's rates apply there, but the rebound stays at
    // the plain 5 and leaves 95 HP. Restoring the target to 100 beforehand keeps it alive for this
    // hit and the next.
    CRVSpriteFightParam strong;
    hit(strong, 10, 10, brute);
    ASSERT_TRUE(target->acceptFight(&strong));
    EXPECT_EQ(brute->getHP(), 95);

    // With 3 HP the rebound of 5 kills the unit that struck. The check asks for less than 1 and so
    // leaves open whether HP may go below zero.
    lua_CRVSpriteRole* weak = role("soldier", "hp3", 1, 200);
    CRVSpriteFightParam fatal;
    hit(fatal, 1, 1, weak);
    ASSERT_TRUE(target->acceptFight(&fatal));
    EXPECT_LT(weak->getHP(), 1);
    EXPECT_EQ(weak->getMurderer(), target); // never its own killer
}

// A step is 5 % of 1000, that is 50 HP. The first 40 only fill the accumulator; the second brings
// it to 80, which pays out one step of 2 fury and keeps 30. Losses too small for a step are
// carried over, not dropped.
TEST_F(SpriteRoleTest, FuryFromHPLostEveryFivePercentGivesTwo) {
    lua_CRVSpriteRole* boss = role("soldier", "boss");
    boss->setFury(0);
    CRVSpriteFightParam first;
    hit(first, 40, 40); // 4 % of 1000
    ASSERT_TRUE(boss->acceptFight(&first));
    EXPECT_FLOAT_EQ(boss->getFury(), 0);
    CRVSpriteFightParam second;
    hit(second, 40, 40);
    ASSERT_TRUE(boss->acceptFight(&second));
    EXPECT_FLOAT_EQ(boss->getFury(), 2);
    EXPECT_FLOAT_EQ(boss->getFuryAccumulator(), 30); // 3 % left
    // A soldier gains none from hits.
    lua_CRVSpriteRole* soldier = role("soldier", "hp100");
    CRVSpriteFightParam plain;
    hit(plain, 50, 50);
    ASSERT_TRUE(soldier->acceptFight(&plain));
    EXPECT_FLOAT_EQ(soldier->getFury(), 0);
}

TEST_F(SpriteRoleTest, FuryFilterAndOrders) {
    lua_CRVSpriteRole* boss = role("soldier", "boss");
    // The flag filters gains and lets losses through. The first 10 is blocked, the second counts
    // once the flag is cleared, and with the flag back the -4 still applies: 10 - 4 = 6.
    boss->setWakeFuryFlag(lua_CRVSpriteRole::WakeFury_NoRise);
    boss->updateWakeFury(10, false);
    EXPECT_FLOAT_EQ(boss->getFury(), 0);
    boss->setWakeFuryFlag(lua_CRVSpriteRole::WakeFury_None);
    boss->updateWakeFury(10, false);
    boss->setWakeFuryFlag(lua_CRVSpriteRole::WakeFury_NoRise);
    boss->updateWakeFury(-4, false); // fury can still be spent
    EXPECT_FLOAT_EQ(boss->getFury(), 6);

    // The result tells whether the order changed. Repeating the current order gives false, and so
    // does any new order while the lock is on, which keeps 10001 in place.
    EXPECT_TRUE(boss->setTeamOrder(10001));
    EXPECT_FALSE(boss->setTeamOrder(10001)); // the current order
    boss->setOrderLock(true);
    EXPECT_FALSE(boss->setTeamOrder(10003));
    EXPECT_EQ(boss->getOrder(), 10001);
}

// The last argument of injuredVisit is the attack's number and 3 is the target's gain per attack.
// The second call repeats attack 1 and adds nothing, attack 2 brings the total to 6, and attack 3
// adds nothing because its damage is 0.
TEST_F(SpriteRoleTest, AUnitHitTwiceByOneAttackGainsHitTakenFuryOnce) {
    lua_CRVSpriteRole* attacker = role("soldier", "hp100", 1, 300);
    lua_CRVSpriteRole* target = role("soldier", "angry");
    attacker->injuredVisit(target, 10, 1);
    attacker->injuredVisit(target, 10, 1);
    EXPECT_FLOAT_EQ(target->getFury(), 3);
    attacker->injuredVisit(target, 10, 2); // the next attack
    EXPECT_FLOAT_EQ(target->getFury(), 6);
    attacker->injuredVisit(target, 0, 3); // no damage: no fury
    EXPECT_FLOAT_EQ(target->getFury(), 6);
}

TEST_F(SpriteRoleTest, ACutInPausesTheUnitFromItsTriggerForItsTime) {
    lua_CRVSpriteRole* a = role("soldier", "hp100");
    lua_CRVSpriteRole* b = role("soldier", "hp100", -1, 700);
    a->setActive(true);
    a->setCutIn("cut", nullptr); // 3 frames (0.1 s), then 0.5 s
    ASSERT_TRUE(a->isCutInPending());
    // A second cut-in while one is pending: only the other unit takes it.
    a->setCutIn("cut2", b);
    EXPECT_TRUE(b->isCutInPending());
    a->update(0.05f);
    EXPECT_FALSE(a->isInCutIn());
    // The updates add up to 0.11 s, just past the trigger at 0.1 s. The cut-in holds one pause on
    // the unit and must give back exactly that one when it ends.
    a->update(0.06f);
    EXPECT_TRUE(a->isInCutIn());
    EXPECT_EQ(a->getPauseCount(), 1);
    a->update(0.3f);
    EXPECT_TRUE(a->isInCutIn()); // the first item's 0.5 s, not the second's 2 s
    // Together with the previous step this is 0.6 s since the cut-in began, past its 0.5 s.
    a->update(0.3f);
    EXPECT_FALSE(a->isInCutIn());
    EXPECT_FALSE(a->isCutInPending());
    EXPECT_EQ(a->getPauseCount(), 0);
}

// A team that answers its head and counts who left it.
struct Team : CRVGangUp {
    // The head can be any unit a test chooses, or null. Departures are only recorded: the member
    // list is not touched, so the tests can count how often a unit reported leaving.
    CRVMapUnit* getHeadUnit() override { return head; }
    void reduceMenber(CRVMapUnit* unit, CRVGangUp*, int reason) override { left.push_back({unit, reason}); }
    CRVMapUnit* head = nullptr;
    std::vector<std::pair<CRVMapUnit*, int>> left;
};

TEST_F(SpriteRoleTest, TeamLinksAnswerLivingUnitsAndTheFormationPlace) {
    Team team;
    lua_CRVSpriteRole* head = role("soldier", "hp100", 1, 800);
    lua_CRVSpriteRole* unit = role("soldier", "hp100", 1, 600);
    // Having no team is a normal state: there is no head to follow, and the unit counts as in its
    // place because it has none to return to.
    EXPECT_EQ(unit->getTeamHead(), nullptr); // no team
    EXPECT_TRUE(unit->isBackInTeam());
    unit->setTeam(&team);
    team.head = head;
    EXPECT_EQ(unit->getTeamHead(), head);
    head->setHP(0);
    EXPECT_EQ(unit->getTeamHead(), nullptr); // a dead head is none
    // Formation places are relative to the team, so the team needs a position on the map before a
    // place can be turned into map coordinates. At the origin the two are the same, 640 in both.
    m_pMap->addChild(&team);
    team.getMembers().push_back(unit);
    team.setUnitPos(unit, engine::Point(640, 100)); // the team sits at the map's origin
    EXPECT_EQ(unit->getSortiePos(nullptr), engine::Point(640, 100));
    // The regroup distance is a tenth of the 100 pixel tile.
    EXPECT_FALSE(unit->isBackInTeam());
    unit->setPosition(engine::Point(632, 100));
    EXPECT_TRUE(unit->isBackInTeam());
    EXPECT_TRUE(unit->isBehindSortie()); // facing right, left of its place
    // Death leaves the team, once.
    unit->changeAction(3);
    EXPECT_EQ(unit->getTeam(), nullptr);
    ASSERT_EQ(team.left.size(), 1u);
    EXPECT_EQ(team.left[0].first, unit);
    EXPECT_EQ(team.left[0].second, 0);
    // The team is a local object, so it must come off the map before the test returns and destroys
    // it.
    team.removeFromParentAndCleanup(false);
}

TEST_F(SpriteRoleTest, AnUnknownEntryOnlyShowsTheUnitAndAsserts) {
    lua_CRVSpriteRole* unit = role("mover", "hp100");
    ASSERT_NE(unit->getMoveModule(), nullptr);
    std::vector<std::string> checks;
    // Collects the assertion's text so that it can be compared below. The hook refers to a local
    // list and is therefore taken out again before the test ends.
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&](const char* m, const char*, const char*, int) {
            checks.push_back(m);
            return true;
        });
    // Hidden first, so that being visible afterwards is the work of enterBattle. Type 5 shows the
    // unit without marking it as entered; type 1, tried last, does mark it.
    unit->setVisible(false);
    unit->enterBattle(5);
    engine::ScriptEngineManager::sharedManager()->setAssertHook({});
    EXPECT_TRUE(unit->isVisible());
    EXPECT_EQ(checks, (std::vector<std::string>{"enterBattle ! entry type is wrong"}));
    EXPECT_FALSE(unit->isEnteredBattle());
    unit->enterBattle(1);
    EXPECT_TRUE(unit->isEnteredBattle());
}

TEST_F(SpriteRoleTest, AnAdaptiveWakeGivesBackTheExactAttackModule) {
    engine::test::CountingModuleClasses classes;
    lua_CRVSpriteRole* unit = role("waker", "hp100");
    CRVSpriteFightModule* own = unit->getFightModule();
    ASSERT_NE(own, nullptr);
    // The key joins the kind of module and the adapt type, so type 2 is found under Fight2.
    CRVSpriteModule* adapted = unit->getAdaptModule("Fight2");
    ASSERT_NE(adapted, nullptr);
    EXPECT_EQ(unit->getAdaptModule("Fight0"), nullptr); // adapt type 0 is skipped
    ASSERT_TRUE(unit->setWaking(true));
    // Waking puts the adapted module in the place of the unit's own, which is kept and not
    // rebuilt. Comparing pointers afterwards proves that the same object returns, with whatever
    // state it held.
    EXPECT_EQ(unit->getFightModule(), adapted);
    EXPECT_EQ(unit->getWakeAttackCount(), 1);
    // A repeated call must not swap again, or the adapted module would be put aside as if it were
    // the unit's own.
    EXPECT_FALSE(unit->setWaking(true)); // unchanged
    ASSERT_TRUE(unit->setWaking(false));
    EXPECT_EQ(unit->getFightModule(), own);
    EXPECT_EQ(unit->getAdaptModule("Fight"), nullptr);
    EXPECT_EQ(unit->getWakeAttackCount(), 0);
}

// Only kind 3 with currency 1 counts as gold; the last two rows change one of the two each and
// keep their own icon. The other rows sit on both sides of the limits 500, 3000 and 10000, each of
// which still belongs to the smaller pile.
TEST(RoleDropTest, GoldDropsShowThePileOfTheirAmount) {
    struct Case {
        int kind, currency, amount;
        const char* icon;
    };
    const Case cases[] = {
        {3, 1, 500, "ui_tongbi.png"}, {3, 1, 501, "ui_jinbi.png"},   {3, 1, 3000, "ui_jinbi.png"},
        {3, 1, 3001, "ui_zhibi.png"}, {3, 1, 10000, "ui_zhibi.png"}, {3, 1, 10001, "ui_qiandai.png"},
        {3, 2, 10001, "own.png"},     {2, 1, 10001, "own.png"},
    };
    for (const Case& c : cases) {
        CRVDropProperty drop;
        drop.PrizeResType = c.kind;
        drop.CurrencyType = c.currency;
        drop.PrizeResCount = c.amount;
        drop.DropIcon = "own.png";
        EXPECT_EQ(lua_CRVSpriteRole::dropIconOf(drop), c.icon)
            << c.kind << " " << c.currency << " " << c.amount;
    }
}

TEST_F(SpriteRoleTest, DropsComeOutOneAfterAnotherAndTheListIsFreed) {
    struct Maker : CRVUnitDropMaker {
        void createDropThing(lua_CRVSpriteAI*, const std::string& icon, const CRVDropProperty&,
                             float delay) override {
            made.push_back({icon, delay});
        }
        std::vector<std::pair<std::string, float>> made;
    } maker;
    // The maker is installed for the whole program but lives in this test, so it is replaced by
    // null as soon as the drops are made.
    CRVUnitDropMaker::install(&maker);
    lua_CRVSpriteRole* unit = role("soldier", "hp100");
    // The first drop names its icon, the second has neither icon nor gold, and the third gets its
    // icon from the amount, 20000 being above 10000.
    std::vector<CRVDropProperty> drops(3);
    drops[0].DropIcon = "a.png";
    drops[2].PrizeResType = 3;
    drops[2].CurrencyType = 1;
    drops[2].PrizeResCount = 20000;
    unit->setDropList(drops);
    unit->dropSomething();
    CRVUnitDropMaker::install(nullptr);
    ASSERT_EQ(maker.made.size(), 2u); // the second has no icon
    EXPECT_EQ(maker.made[0].first, "a.png");
    EXPECT_FLOAT_EQ(maker.made[0].second, 0.15f);
    EXPECT_EQ(maker.made[1].first, "ui_qiandai.png");
    // Each place in the list is worth 0.15 s. The third drop still waits 3 x 0.15 = 0.45, so the
    // skipped second one keeps its time slot.
    EXPECT_FLOAT_EQ(maker.made[1].second, 0.45f);
    EXPECT_EQ(unit->getDropCount(), 0);
}

TEST_F(SpriteRoleTest, TheScriptClassChangesActionsAndSetsTheActiveFlag) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The class must be known to the Lua state before a unit can be pushed into it as a script
    // object.
    Lunar<lua_CRVSpriteRole>::Register_noGc(L);
    lua_CRVSpriteRole* unit = role("soldier", "hp100");
    unit->pushMeToLua(L);
    lua_setglobal(L, "r");
    unit->pushMeToLua(L);
    EXPECT_TRUE(lua_rawequal(L, -1, lua_gettop(L)));
    lua_pop(L, 1);
    ASSERT_EQ(luaL_dostring(L, "r:_ChangeAction(61, false)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_FALSE(unit->getActive()); // only the flag
    // Unlike 61, action 1 becomes the current action and turns the active flag on. The second
    // argument may be left out, as here.
    ASSERT_EQ(luaL_dostring(L, "r:_ChangeAction(1)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_TRUE(unit->getActive());
    EXPECT_EQ(unit->getCurrentAction(), 1);
    lua_close(L);
}

} // namespace
