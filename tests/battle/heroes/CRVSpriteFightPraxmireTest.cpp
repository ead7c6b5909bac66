// Praxmire: fury with every attack, two weapons on the first target of the
// second action, and a wake that buffs the allies' defence, blocks the
// host's fury gains for the buff's time and a second later drops a weapon
// that fells a soldier outright (a hero takes a normal hit) and heals
// Praxmire by what it took.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightPraxmire.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// The three weapon items isolate one rule each: "hammer" has no fight of its own, "spike" carries
// the plugin "Spike_Stun", and "spike_never" is the same weapon with nPluginProbability 0. The
// tests read their expected numbers from here, so a change to fAddWakeFury, nApDEFPercent or
// fBuffContinue must be carried over to the checks on 6, 0.3 and 3.0.
const char* const kUnits = R"({"g":{
    "praxmire":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"p_fight",
                "lsAdapt":["p_adapt"]},
    "p_fight":{"sClass":"CRVSpriteFightPraxmire","fAddWakeFury":6.0,"sWeaponFight":"hammer"},
    "p_adapt":{"nAdaptType":2,"sFight":"p_wake"},
    "p_wake":{"sClass":"CRVSpriteWakePraxmire","nApDEFPercent":30,"fBuffContinue":3.0,"fAttackFrameWake":3.0,
              "sWeaponFight":"spike"},
    "hammer":{"sCustomArm":"unit","nType":4},
    "spike":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"spike_fight"},
    "spike_fight":{"sClass":"CRVSpriteFightPraxmireWeaponWake","lsPlugins":["Spike_Stun"]},
    "spike_never":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"spike_never_fight"},
    "spike_never_fight":{"sClass":"CRVSpriteFightPraxmireWeaponWake","nPluginProbability":0,
                         "lsPlugins":["Spike_Stun"]},
    "hero":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain"},
    "plain":{},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "prax":{"HP":1000,"MinAp":200,"MaxAp":200},
    "hp1000":{"HP":1000}
}})";

class PraxmireTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    // The units of that name on the map.
    std::vector<lua_CRVSpriteAI*> onMap(const std::string& name) const {
        // The list keeps the order of the map's children, and the weapon test relies on it: it
        // takes weapons[0] for the first drop and weapons[1] for the later one.
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == name)
                found.push_back(unit);
        return found;
    }
    static void aimAt(lua_CRVSpriteAI* hero, lua_CRVSpriteAI* target) {
        // With a null target the hero still receives a list, just one to which nothing was added,
        // so this covers an attack without targets and not one without a list.
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        if (target) list->add(target);
        hero->getFightModule()->setSpriteTarget(list);
    }
};

TEST_F(PraxmireTest, EveryAttackAddsFury) {
    lua_CRVSpriteAI* hero = spawn("praxmire", "prax", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    // The lambda returns true to keep running, so the frames stop at the first fury gain and a
    // second attack cannot add to it. Sixty frames, one second, is the cap; without a gain the
    // check below fails on 0.
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return hero->getFury() == 0; });
    EXPECT_FLOAT_EQ(hero->getFury(), 6);
}

TEST_F(PraxmireTest, TheSecondActionDropsTwoWeaponsOnTheFirstTarget) {
    struct Case {
        int side;
        float second; // the second weapon's x offset from the target
    } cases[] = {{1, 40}, {-1, -40}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("praxmire", "prax", 500, 100, c.side);
        // The target stands 200 ahead of the hero on the side he faces: x = 700 for side 1 and x =
        // 300 for side -1.
        lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 500 + 200.0f * c.side, 100, -c.side);
        // The ground height differs from the y of 100 the target was spawned at, so the position
        // checks show that a weapon lands on the ground line and not at the target's own height.
        target->setGroundHeight(80);
        auto* fight = fightAs<CRVSpriteFightPraxmire>(hero);
        ASSERT_NE(fight, nullptr);
        aimAt(hero, nullptr);
        fight->changeSpriteAction(24);
        fight->onRealFight();
        // 0.3 s is twice the delay of the second weapon, so a late drop without a target would be
        // caught as well as an immediate one.
        runFor({hero}, 0.3f);
        EXPECT_TRUE(onMap("hammer").empty()) << "no target, no weapon";
        aimAt(hero, target);
        fight->changeSpriteAction(24);
        // The hit is triggered by hand, so the first weapon must be there before any frame has
        // run; only the second one needs time.
        fight->onRealFight();
        std::vector<lua_CRVSpriteAI*> weapons = onMap("hammer");
        ASSERT_EQ(weapons.size(), 1u);
        EXPECT_EQ(weapons[0]->getPosition(), engine::Point(target->getPositionX(), 80));
        runFor({hero}, 0.1f);
        EXPECT_EQ(onMap("hammer").size(), 1u) << "the second one after 0.15 s";
        // Together with the 0.1 s before, this makes 0.2 s, past the 0.15 s delay. Running in two
        // halves pins the drop between 0.1 and 0.2 s.
        runFor({hero}, 0.1f);
        weapons = onMap("hammer");
        ASSERT_EQ(weapons.size(), 2u) << c.side;
        // The offset points away from the hero on either side: 700 + 40 = 740 when he faces right,
        // 300 - 40 = 260 when he faces left.
        EXPECT_EQ(weapons[1]->getPosition(), engine::Point(target->getPositionX() + c.second, 80)) << c.side;
        // The hammers have to leave too, since onMap() in the next case would count them and its
        // "no target, no weapon" check would fail.
        leaveAll({weapons[0], weapons[1], hero, target});
    }
}

TEST_F(PraxmireTest, TheWakeBuffsTheAlliesBlocksTheFuryAndDropsItsWeaponASecondLater) {
    lua_CRVSpriteAI* hero = spawn("praxmire", "prax", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 650, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakePraxmire>(hero);
    ASSERT_NE(wake, nullptr);
    runFrames({hero, ally, enemy}, 1 / 60.0f, 60,
              [&] { return m_wakePlugins.count("Lirabeth_EffectBuff") == 0; });
    // Taken in the frame in which the buff plugins were first recorded. The weapon's delay and the
    // end of the fury block are both measured from this moment, not from the start of the wake.
    const float moment = hero->getUnitClock();
    for (lua_CRVSpriteAI* unit : {hero, ally}) {
        // The hero counts among his own allies: he and the soldier on his side get one buff each,
        // with the configured 30 percent arriving as 0.3, while the enemy gets none.
        const auto buffs = m_wakePlugins.of("Lirabeth_EffectBuff", unit);
        ASSERT_EQ(buffs.size(), 1u);
        EXPECT_DOUBLE_EQ(*buffs[0]->plugin->getAmount(), 0.3);
        EXPECT_FLOAT_EQ(buffs[0]->lifeTime, 3.0f);
    }
    EXPECT_EQ(m_wakePlugins.count("Lirabeth_EffectBuff", enemy), 0);
    EXPECT_FALSE(hero->getIsGethitAwakening());
    EXPECT_FALSE(hero->getIsAttackAwakening());
    // Stops at 0.95 s, just short of the weapon's second; the 0.1 s that follows carries the clock
    // to about 1.05 s, so the drop is caught between the two.
    runFrames({hero, ally, enemy}, 1 / 60.0f, 120, [&] { return hero->getUnitClock() - moment < 0.95f; });
    EXPECT_TRUE(onMap("spike").empty()) << "not before a second";
    runFor({hero, ally, enemy}, 0.1f);
    const std::vector<lua_CRVSpriteAI*> spikes = onMap("spike");
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_EQ(spikes[0]->getPosition(), enemy->getPosition()) << "on the first target";
    // Brings the clock to about 2.85 s, still inside the 3 s block. The last 0.2 s then crosses
    // its end, where both kinds of fury gain must return.
    runFor({hero, ally, enemy}, 1.8f);
    EXPECT_FALSE(hero->getIsGethitAwakening()) << "2.9 s";
    runFor({hero, ally, enemy}, 0.2f);
    EXPECT_TRUE(hero->getIsGethitAwakening()) << "back after 3 s";
    EXPECT_TRUE(hero->getIsAttackAwakening());
}

TEST_F(PraxmireTest, TheWakeWeaponFellsASoldierAndHitsAHeroAndHealsPraxmireByIt) {
    struct Case {
        const char* target;
        const char* weapon;
        bool dies;
        int stuns;
    } cases[] = {
        {"soldier", "spike", true, 0}, {"hero", "spike", false, 1}, {"hero", "spike_never", false, 0}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("praxmire", "prax", 500, 100, 1);
        lua_CRVSpriteAI* target = spawn(c.target, "hp1000", 700, 100, -1);
        // Starting at 100 of 1000 HP leaves room for the largest heal expected here, 300, to show
        // in full.
        hero->setHP(100);
        target->setHP(300);
        // The stun count at the end of a case covers everything recorded so far, so records from
        // the case before must go first.
        m_wakePlugins.added.clear();
        auto* wake = fightAs<CRVSpriteFightAI>(hero);
        ASSERT_NE(wake, nullptr);
        CRVSpriteFightParam param;
        lua_CRVSpriteAI* spike = CRVSpriteCatch::share()->getWeapon(c.weapon, 1, true);
        ASSERT_NE(spike, nullptr);
        // The weapon is built by hand instead of waiting for a wake. Its host is the one healed,
        // so without this link the HP check on the hero could not hold.
        spike->setHost(hero);
        // An attack of 100 is well under the target's 300 HP, which sets the outright kill of the
        // soldier apart from the normal hit the hero takes.
        spike->setMinAp(100);
        spike->setMaxAp(100);
        spike->setOffensive(1);
        spike->setPosition(target->getPosition());
        m_pMap->addToMap(spike);
        spike->setActive(true);
        auto* attack = dynamic_cast<CRVSpriteFightPraxmireWeaponWake*>(spike->getFightModule());
        ASSERT_NE(attack, nullptr);
        attack->onRealFight();
        // HP below zero is cut to 0, so a felled target counts as having lost the 300 it had and
        // no more.
        const int taken = 300 - std::max(target->getHP(), 0);
        if (c.dies) {
            EXPECT_LE(target->getHP(), 0) << c.target;
            EXPECT_EQ(taken, 300);
        } else {
            EXPECT_GT(target->getHP(), 0) << c.target;
            EXPECT_GT(taken, 0);
            EXPECT_LT(taken, 300);
        }
        // For the soldier this is 100 + 300 = 400. For the hero targets it follows whatever the
        // hit really took, so no damage formula is repeated here.
        EXPECT_EQ(hero->getHP(), 100 + taken) << c.target << " " << c.weapon;
        EXPECT_EQ(m_wakePlugins.count("Spike_Stun", target), c.stuns) << c.target << " " << c.weapon;
        leaveAll({spike, hero, target});
    }
}

TEST_F(PraxmireTest, AHeroBackInThePoolAfterItsWakeGetsItsFuryGainsBackOnce) {
    lua_CRVSpriteAI *hero = nullptr, *enemy = nullptr;
    auto* wake = wakeBesideASoldier<CRVSpriteWakePraxmire>("praxmire", "prax", hero, enemy);
    ASSERT_NE(wake, nullptr);
    // Two seconds lie between the end of the wake and the end of its 3 s block. The hero is
    // already back on another fight module, so recycling must undo a block held by a module that
    // is no longer current.
    runFor({hero, enemy}, 2.0f);
    ASSERT_TRUE(wake->isAwakeningBlocked()) << "the wake is over, the block is not";
    ASSERT_NE(hero->getFightModule(), wake);
    ASSERT_EQ(recycle(hero, "praxmire", "prax"), hero);
    EXPECT_TRUE(hero->getIsGethitAwakening());
    // A counter of 0 means block and release balance; a second release, for example by a timer
    // that outlived the recycling, would show here.
    EXPECT_EQ(hero->getHitTakenFuryCounter(), 0) << "given back exactly once";
    // Its next wake blocks again.
    ASSERT_TRUE(wakeAndFight(hero));
    // The wake pointer from before the recycling is used again, so this also relies on the hero
    // keeping the same module object through the pool.
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return !wake->isAwakeningBlocked(); });
    EXPECT_FALSE(hero->getIsGethitAwakening());
}

TEST_F(PraxmireTest, AnInterruptOrTheReturnToThePoolGivesTheFuryBackAndDropsNoWeapon) {
    for (bool interrupted : {true, false}) {
        lua_CRVSpriteAI *hero = nullptr, *enemy = nullptr;
        auto* wake = wakeBesideASoldier<CRVSpriteWakePraxmire>(
            "praxmire", "prax", hero, enemy,
            [](CRVSpriteWakePraxmire* w) { return w->isAwakeningBlocked(); });
        ASSERT_NE(wake, nullptr) << "the fury blocked";
        ASSERT_TRUE(interruptOrRecycle(interrupted, wake, hero, "praxmire", "prax"));
        EXPECT_FALSE(wake->isAwakeningBlocked());
        EXPECT_TRUE(hero->getIsGethitAwakening()) << interrupted;
        EXPECT_TRUE(hero->getIsAttackAwakening()) << interrupted;
        // 1.5 s reaches past the second after which the wake would have dropped its weapon, so a
        // drop still pending would show.
        runFor({hero, enemy}, 1.5f);
        EXPECT_TRUE(onMap("spike").empty()) << interrupted;
        EXPECT_TRUE(hero->getIsGethitAwakening()) << "given back once only";
        leaveAll({hero, enemy});
    }
}

} // namespace

} // namespace engine::test
