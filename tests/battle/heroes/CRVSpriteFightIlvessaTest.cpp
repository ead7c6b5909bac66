// Ilvessa: "Fight" throws two mirrored weapons a target slot and "Fight2"
// one, a slot without a target of its own reusing an earlier slot's unit
// and point; the attack ends once its action and the last slot's first
// throw are over. Her wake dashes forwards, stops at the first unit within
// 0.4 tiles in front, halts and knocks a small one (or else the units in
// the bone "Area") into the air, gives "fAddFury" a first-section hit, and
// leaves nobody halted, hastened or in the air however it ends.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightIlvessa.h"
#include "src/battle/heroes/CRVSpriteFightRuskelmoor.h"
#include "src/battle/heroes/CRVSpriteFightVostrandEvilWake.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// Ilvessa has only "Fight" among the attack actions, so that her normal
// attack always plays it, a long "Wake" (2 s) and the wake's hit box
// "Area": 200 pixels ahead of her, 80 high.
const std::string kIlvessaArmature = bodyArmature("ilvessa") +
                                     "bone Area - x=0 display=box:200x80\n"
                                     "bone PlugIn_2_body body y=10\n" +
                                     movementLines({{"Born", 2, false},
                                                    {"Standby", 10, true},
                                                    {"Fight", 10, false},
                                                    {"Fight2", 10, false},
                                                    {"Wake", 60, false},
                                                    {"Death", 4, false}});

const char* const kUnits = R"({"g":{
    "ilvessa":{"sClass":"CRVSpriteHero","sCustomArm":"ilvessa","sEye":"eye","nType":1,"sFight":"i_fight",
               "lsAdapt":["i_adapt"]},
    "ilvessa50":{"sClass":"CRVSpriteHero","sCustomArm":"ilvessa","sEye":"eye","nType":1,"sFight":"i_fight",
                 "lsAdapt":["i_adapt50"]},
    "i_fight":{"sClass":"CRVSpriteFightIlvessa","sWeaponFight":"i_dart","nAttackType":5,"nAttackTargetLimit":3,
               "fAttackFrameFight":3.0},
    "i_all":{"sClass":"CRVSpriteFightIlvessa","sWeaponFight":"i_dart","nAttackType":5,"nAttackTargetLimit":-1},
    "i_none":{"sClass":"CRVSpriteFightIlvessa","sWeaponFight":"i_dart","nAttackType":5,"nAttackTargetLimit":0},
    "i_adapt":{"nAdaptType":2,"sFight":"i_wake"},
    "i_adapt50":{"nAdaptType":2,"sFight":"i_wake50"},
    "i_wake":{"sClass":"CRVSpriteFightIlvessaWake","nAttackTargetLimit":-1,"fAttackFrameWake":15.0,
              "fCatchStartFrame":3.0,"fCatchFrame":9.0,"ptPreImpactRT":"{4,1}",
              "fKnockedStartFrame":3.0,"fKnockedHeight":1.0,"fUpFrame":6.0,"fDownFrame":6.0,
              "fBackStartFrame":3.0,"fBackFrame":3.0,"fAddFury":10.0},
    "i_wake50":{"sClass":"CRVSpriteFightIlvessaWake","nAttackTargetLimit":-1,"fAttackFrameWake":15.0,
                "fCatchStartFrame":3.0,"fCatchFrame":9.0,"ptPreImpactRT":"{4,1}",
                "fKnockedStartFrame":3.0,"fKnockedHeight":1.0,"fUpFrame":6.0,"fDownFrame":6.0,
                "fBackStartFrame":3.0,"fBackFrame":3.0,"fAddFury":10.0,"fAddSpeedRate":0.5},
    "i_dart":{"sCustomArm":"unit","sEye":"eye","nType":4,"sFight":"i_dart_fight"},
    "i_dart_fight":{"sClass":"CRVSpriteFightOnceCollision"},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1,"sControlled":"ctl"},
    "ctl":{"sClass":"CRVSpriteControlled"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "r_item":{"sClass":"CRVSpriteFightRuskelmoor"},
    "v_item":{"sClass":"CRVSpriteFightVostrandEvilWake"}
}})";
const char* const kServer = R"({"g":{
    "ilvessa1":{"HP":1000,"MinAp":120,"MaxAp":120},
    "hp1000":{"HP":1000}
}})";

class IlvessaTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        writeResource(kIlvessaArmature, "ilvessa");
        loadConfig(kUnits, kServer);
    }
    // The darts on the map by their attack serial numbers.
    std::map<int, CRVSpriteWeapon*> darts() const {
        std::map<int, CRVSpriteWeapon*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* dart = dynamic_cast<CRVSpriteWeapon*>(child);
                dart && dart->getName() == "i_dart" && dart->getValid())
                found[dart->getAttackSerial()] = dart;
        return found;
    }
    void clearDarts() {
        for (auto& [serial, dart] : darts())
            dart->onDeadFadeOutFinish();
        endFrame();
    }
    // Starts the attack's throw as its tree would: the action playing, the
    // choice of the action and the throw, and its layout. The seed is one
    // whose draw picks that action among "Fight" and "Fight2" (draw mod 3:
    // 0 "Fight", 1 "Fight2", 2 "Fight3" missing, so "Fight2").
    static void startThrow(CRVSpriteFightIlvessa* fight, int action) {
        for (uint32_t s = 1; s < 100; ++s) {
            uint32_t next = s;
            const int k = nextBattleRandom(next) % 3;
            if ((k == 0) == (action == CRVSpriteFightIlvessa::kFight)) {
                setSeed(s);
                break;
            }
        }
        fight->setPlayingFightingAction(true);
        fight->checkFightAction();
        ASSERT_EQ(fight->getFightAction(), action);
        fight->onRealFight();
    }
};

TEST_F(IlvessaTest, EachClassIsMadeByItsNameFromConfiguration) {
    lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
    struct Case {
        const char* item;
        const char* name;
    } cases[] = {{"i_fight", "CRVSpriteFightIlvessa"},
                 {"i_wake", "CRVSpriteFightIlvessaWake"},
                 {"r_item", "CRVSpriteFightRuskelmoor"},
                 {"v_item", "CRVSpriteFightVostrandEvilWake"}};
    for (const Case& c : cases) {
        const DynamicClassEntry* entry = nullptr;
        for (const DynamicClassEntry& e : battleHeroesSubsystem().dynamicClasses)
            if (std::string(e.name) == c.name) entry = &e;
        ASSERT_NE(entry, nullptr) << c.name << " is registered";
        CRVSpriteModule* made = createModule<CRVSpriteModule>(hero, c.item);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(entry->isExactClass(made)) << c.name;
    }
}

// Target limit 3, two targets: slots 0 and 1 throw at them, slot 2 at the
// first again; two weapons a slot, mirrored; the damage bonus a sixth.
TEST_F(IlvessaTest, FightThrowsTwoMirroredWeaponsASlotOverTheTargetLimit) {
    lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
    lua_CRVSpriteAI* first = spawnOnGround("soldier", "hp1000", 800, 100, -1);
    lua_CRVSpriteAI* second = spawnOnGround("soldier", "hp1000", 900, 110, -1);
    hero->setZOrder(50);
    auto* fight = fightAs<CRVSpriteFightIlvessa>(hero);
    ASSERT_NE(fight, nullptr);
    fight->setSpriteTarget(listOf({first, second}));
    startThrow(fight, CRVSpriteFightIlvessa::kFight);
    EXPECT_EQ(fight->getWeaponsPerSlot(), 2);
    EXPECT_NEAR(fight->getDamageBonus(), 1.0f / 6, 1e-6f);
    EXPECT_TRUE(fight->isThrowing());
    runFrames({hero, first, second}, kDt, 60);
    const std::map<int, CRVSpriteWeapon*> thrown = darts();
    ASSERT_EQ(thrown.size(), 6u);
    struct Slot {
        lua_CRVSpriteAI* unit;
        float low, high; // the angle of its first weapon, by the middle slot 2 of 3
    } slots[] = {{first, 147, 153}, {second, 7, 13}, {first, 27, 33}};
    for (const auto& [serial, dart] : thrown) {
        ASSERT_GE(serial, 1);
        ASSERT_LE(serial, 6);
        const int slot = (serial - 1) / 2;
        const int weapon = (serial - 1) % 2;
        const Slot& s = slots[slot];
        const float angle = weapon == 0 ? dart->getRotation() : -dart->getRotation();
        // Slot 0 turns to the near side on one draw in ten.
        const bool turned = slot == 0 && angle < 90;
        EXPECT_GE(angle, turned ? 27 : s.low) << serial;
        EXPECT_LE(angle, turned ? 33 : s.high) << serial;
        EXPECT_TRUE(dart->getTargetSprite() && dart->getTargetSprite()->containsSprite(s.unit)) << serial;
        if (slot % 2 == 0) EXPECT_EQ(dart->getZOrder(), 49) << serial;
    }
    EXPECT_FALSE(fight->isThrowing());
}

TEST_F(IlvessaTest, Fight2ThrowsOneWeaponASlotPlacedAtItsPoint) {
    lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
    lua_CRVSpriteAI* target = spawnOnGround("soldier", "hp1000", 800, 100, -1);
    auto* fight = fightAs<CRVSpriteFightIlvessa>(hero);
    ASSERT_NE(fight, nullptr);
    fight->setSpriteTarget(listOf({target}));
    startThrow(fight, CRVSpriteFightIlvessa::kFight2);
    EXPECT_EQ(fight->getWeaponsPerSlot(), 1);
    EXPECT_NEAR(fight->getDamageBonus(), 1.0f / 3, 1e-6f);
    runFrames({hero, target}, kDt, 1);
    const std::map<int, CRVSpriteWeapon*> first = darts();
    ASSERT_EQ(first.size(), 1u);
    // At the target's box centre, jittered by at most 0.05 tiles.
    const engine::Point centre = target->getCollisionPos(0, engine::Point(0.5f, 0.5f), false);
    EXPECT_NEAR(first.at(1)->getPositionX(), centre.x, 5.0f);
    EXPECT_FLOAT_EQ(first.at(1)->getPositionY(), centre.y);
    runFrames({hero, target}, kDt, 60);
    EXPECT_EQ(darts().size(), 3u);
    for (const auto& [serial, dart] : darts())
        EXPECT_NEAR(dart->getPositionX(), centre.x, 5.0f)
            << "slots 2 and 3 reuse the first's point " << serial;
}

// A limit below 1 stands for every target: as many slots as targets, at
// least one, and the attack still ends.
TEST_F(IlvessaTest, ALimitBelowOneThrowsASlotPerTargetAndStillEnds) {
    lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
    lua_CRVSpriteAI* a = spawnOnGround("soldier", "hp1000", 800, 100, -1);
    lua_CRVSpriteAI* b = spawnOnGround("soldier", "hp1000", 900, 100, -1);
    struct Case {
        const char* item;
        int targets;
        size_t weapons;
        float bonus;
    } cases[] = {{"i_all", 2, 4, 1.0f / 4}, {"i_all", 0, 2, 1.0f / 2}, {"i_none", 1, 2, 1.0f / 2}};
    for (const Case& c : cases) {
        clearDarts();
        auto* fight = createModule<CRVSpriteFightIlvessa>(hero, c.item);
        ASSERT_NE(fight, nullptr);
        std::vector<lua_CRVSpriteAI*> chosen = {a, b};
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        for (int i = 0; i < c.targets; ++i)
            list->add(chosen[static_cast<size_t>(i)]);
        fight->setSpriteTarget(list);
        startThrow(fight, CRVSpriteFightIlvessa::kFight);
        EXPECT_NEAR(fight->getDamageBonus(), c.bonus, 1e-6f) << c.item << " " << c.targets;
        runFrames({hero, a, b}, kDt, 60);
        EXPECT_EQ(darts().size(), c.weapons) << c.item << " " << c.targets;
        EXPECT_FALSE(fight->isThrowing()) << c.item << " " << c.targets;
        fight->endFightActionNotify(CRVSpriteFightIlvessa::kFight);
        EXPECT_FALSE(fight->isPlayingFightingAction());
        fight->removeFromParentAndCleanup(true);
    }
}

// Whichever comes last, the action's end or the first throw of the last
// slot, ends the attack; an earlier attack's ended action does not count.
TEST_F(IlvessaTest, TheAttackEndsWithTheLaterOfItsActionAndItsLastSlot) {
    lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
    lua_CRVSpriteAI* target = spawnOnGround("soldier", "hp1000", 800, 100, -1);
    auto* fight = fightAs<CRVSpriteFightIlvessa>(hero);
    ASSERT_NE(fight, nullptr);
    enum class First { Action, Throws };
    for (First first : {First::Throws, First::Action, First::Throws}) {
        clearDarts();
        fight->setSpriteTarget(listOf({target}));
        startThrow(fight, CRVSpriteFightIlvessa::kFight);
        if (first == First::Action) {
            fight->endFightActionNotify(CRVSpriteFightIlvessa::kFight);
            EXPECT_TRUE(fight->isPlayingFightingAction()) << "the last slot is still to come";
            runFrames({hero, target}, kDt, 60, [&] { return darts().size() < 5; });
            EXPECT_FALSE(fight->isPlayingFightingAction()) << "the last slot's first throw ends it";
        } else {
            runFrames({hero, target}, kDt, 60, [&] { return darts().size() < 5; });
            EXPECT_TRUE(fight->isPlayingFightingAction()) << "the action still plays";
            fight->endFightActionNotify(CRVSpriteFightIlvessa::kFight);
            EXPECT_FALSE(fight->isPlayingFightingAction());
        }
        runFrames({hero, target}, kDt, 30);
        EXPECT_EQ(darts().size(), 6u) << "the last weapon is still thrown";
    }
}

TEST_F(IlvessaTest, AFightRunsThroughItsTreeToItsEnd) {
    lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
    lua_CRVSpriteAI* target = spawnOnGround("soldier", "hp1000", 530, 100, -1);
    auto* fight = fightAs<CRVSpriteFightIlvessa>(hero);
    ASSERT_NE(fight, nullptr);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    runFrames({hero, target}, kDt, 120, [&] { return fight->isFighting(); });
    EXPECT_FALSE(fight->isFighting());
    // The last weapon comes after the end.
    runFrames({hero, target}, kDt, 30);
    // Either action: three slots of two weapons, or of one.
    const int action = fight->getFightAction();
    ASSERT_TRUE(action == CRVSpriteFightIlvessa::kFight || action == CRVSpriteFightIlvessa::kFight2)
        << action;
    EXPECT_EQ(darts().size(), action == CRVSpriteFightIlvessa::kFight ? 6u : 3u);
}

TEST_F(IlvessaTest, AMissingThrowIsReportedAndSkipped) {
    lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightIlvessa>(hero);
    ASSERT_NE(fight, nullptr);
    std::vector<std::string> messages;
    ScriptEngineManager::sharedManager()->setAssertHook(
        [&](const char* message, const char*, const char*, int) {
            messages.push_back(message ? message : "");
            return true;
        });
    fight->checkFightAction();
    fight->thrownWeapon(nullptr);
    ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "thrownWeapon ! create pos info failed?");
    EXPECT_TRUE(fight->isThrowing());
    EXPECT_TRUE(darts().empty());
}

// A reset or the pool stops a throw under way.
TEST_F(IlvessaTest, AResetOrThePoolStopsTheThrow) {
    enum class End { Reset, Pool };
    for (End end : {End::Reset, End::Pool}) {
        clearDarts();
        lua_CRVSpriteAI* hero = spawnOnGround("ilvessa", "ilvessa1", 500, 100, 1);
        lua_CRVSpriteAI* target = spawnOnGround("soldier", "hp1000", 800, 100, -1);
        auto* fight = fightAs<CRVSpriteFightIlvessa>(hero);
        ASSERT_NE(fight, nullptr);
        fight->setSpriteTarget(listOf({target}));
        startThrow(fight, CRVSpriteFightIlvessa::kFight);
        runFrames({hero, target}, kDt, 1);
        const size_t before = darts().size();
        ASSERT_LT(before, 6u);
        if (end == End::Reset)
            fight->reset();
        else
            ASSERT_EQ(recycle(hero, "ilvessa", "ilvessa1"), hero);
        EXPECT_EQ(fight->getActionByTag(CRVSpriteFightIlvessa::kThrowTag), nullptr);
        EXPECT_FALSE(fight->isThrowing());
        runFrames({hero, target}, kDt, 60);
        EXPECT_EQ(darts().size(), before);
        leaveAll({hero, target});
    }
}

// --- the wake ---

class IlvessaWakeTest : public IlvessaTest {
protected:
    // The hero at 500 facing right, waking and attacking.
    CRVSpriteFightIlvessaWake* wakeUp(const char* name = "ilvessa") {
        hero = spawnOnGround(name, "ilvessa1", 500, 100, 1);
        if (!wakeAndFight(hero)) return nullptr;
        return fightAs<CRVSpriteFightIlvessaWake>(hero);
    }
    void frames(std::initializer_list<lua_CRVSpriteAI*> units, int n,
                const std::function<bool()>& probe = nullptr) {
        runFrames(units, kDt, n, probe);
    }
    lua_CRVSpriteAI* hero = nullptr;
};

TEST_F(IlvessaWakeTest, TheDashGoesAheadByThePreImpactXOrThreeTilesWithoutATarget) {
    struct Case {
        int side;
        bool target;
        float x;
    } cases[] = {{1, true, 900}, {1, false, 800}, {-1, true, 100}, {-1, false, 200}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = spawnOnGround("ilvessa", "ilvessa1", 500, 100, c.side);
        ASSERT_TRUE(unit->setWaking(true));
        auto* wake = fightAs<CRVSpriteFightIlvessaWake>(unit);
        ASSERT_NE(wake, nullptr);
        lua_CRVSpriteAI* other = spawnOnGround("soldier", "hp1000", 1200, 100, -c.side);
        EXPECT_FLOAT_EQ(wake->getCatchDestn(c.target ? other : nullptr).x, c.x) << c.side << c.target;
        leaveAll({other, unit});
    }
}

// The unit in the way stops the dash, is halted at once and is the only
// one hit though another stands in "Area"; a big one stops the dash but
// is not taken, and the hit takes "Area".
TEST_F(IlvessaWakeTest, TheFirstUnitInTheWayStopsTheDashAndASmallOneIsTheOnlyVictim) {
    struct Case {
        int npcSize;
        bool blockerKnocked;
        int blockerHit, behindHit;
        float fury; // gained by the first-section hits
    } cases[] = {{1, true, 120, 0, 10}, {2, false, 120, 120, 10}};
    for (const Case& c : cases) {
        auto* wake = wakeUp();
        ASSERT_NE(wake, nullptr);
        lua_CRVSpriteAI* blocker = spawnOnGround("soldier", "hp1000", 700, 100, -1);
        lua_CRVSpriteAI* behind = spawnOnGround("soldier", "hp1000", 760, 100, -1);
        blocker->setNpcSize(c.npcSize);
        const float fury = hero->getFury();
        bool halted = false;
        frames({hero, blocker, behind}, 40, [&] {
            halted = halted || blocker->hasStatus(kHalt);
            return blocker->getHP() == 1000;
        });
        ASSERT_LT(blocker->getHP(), 1000) << c.npcSize;
        // Its front 0.4 tiles short of the blocker's box (680), within one
        // frame of the dash (400 pixels in 0.3 s).
        EXPECT_GE(hero->getPositionX() + 20 + 40, 680) << c.npcSize;
        EXPECT_LE(hero->getPositionX() + 20 + 40, 680 + 23) << c.npcSize;
        EXPECT_LT(hero->getPositionX(), 700) << "short of the 900 it was heading for";
        EXPECT_EQ(halted, c.blockerKnocked) << "halted before the hit " << c.npcSize;
        EXPECT_EQ(1000 - blocker->getHP(), c.blockerHit) << c.npcSize;
        EXPECT_EQ(1000 - behind->getHP(), c.behindHit) << c.npcSize;
        EXPECT_FLOAT_EQ(hero->getFury() - fury, c.fury * (c.blockerKnocked ? 1 : 2)) << c.npcSize;
        bool blockerFlew = false;
        bool behindFlew = false;
        frames({hero, blocker, behind}, 60, [&] {
            blockerFlew = blockerFlew || blocker->isInAir();
            behindFlew = behindFlew || behind->isInAir();
            return true;
        });
        EXPECT_EQ(blockerFlew, c.blockerKnocked) << c.npcSize;
        EXPECT_EQ(behindFlew, !c.blockerKnocked) << c.npcSize;
        for (lua_CRVSpriteAI* unit : {blocker, behind}) {
            EXPECT_FALSE(unit->hasStatus(kHalt)) << c.npcSize;
            EXPECT_FLOAT_EQ(unit->getActionRateFactor(), 1.0f) << c.npcSize;
        }
        leaveAll({hero, blocker, behind});
    }
}

// The victim runs 0.5 faster while it flies and exactly as fast as before
// afterwards, whatever "fAddSpeedRate" says, knock after knock.
TEST_F(IlvessaWakeTest, AKnockLeavesTheVictimsActionRateAsItWas) {
    for (const char* name : {"ilvessa", "ilvessa50"}) {
        lua_CRVSpriteAI* victim = spawnOnGround("soldier", "hp1000", 700, 100, -1);
        for (int knock = 0; knock < 3; ++knock) {
            auto* wake = wakeUp(name);
            ASSERT_NE(wake, nullptr) << name;
            float fastest = 1;
            frames({hero, victim}, 150, [&] {
                fastest = std::max(fastest, victim->getActionRateFactor());
                return true;
            });
            EXPECT_FLOAT_EQ(fastest, 1.5f) << name << " " << knock;
            EXPECT_FLOAT_EQ(victim->getActionRateFactor(), 1.0f) << name << " " << knock;
            EXPECT_FALSE(victim->hasStatus(kHalt));
            EXPECT_LT(victim->getHP(), 1000);
            victim->setHP(1000);
            victim->setPosition(engine::Point(700, 100));
            leaveAll({hero});
        }
        leaveAll({victim});
    }
}

// However the wake ends early, before or after the hit, the victim is
// neither halted nor hastened and the hero is not left in the air.
TEST_F(IlvessaWakeTest, AnEarlyEndLeavesNobodyHeldHastenedOrInTheAir) {
    struct Case {
        End end;
        bool afterHit;
    } cases[] = {{End::Interrupt, false}, {End::Interrupt, true}, {End::Death, true}, {End::Pool, true}};
    for (const Case& c : cases) {
        auto* wake = wakeUp();
        ASSERT_NE(wake, nullptr);
        lua_CRVSpriteAI* victim = spawnOnGround("soldier", "hp1000", 700, 100, -1);
        if (c.afterHit) {
            frames({hero, victim}, 60, [&] { return !(victim->isInAir() && hero->isInAir()); });
            ASSERT_TRUE(victim->isInAir() && hero->isInAir());
        } else {
            frames({hero, victim}, 40, [&] { return !wake->getPreHaltTarget(); });
            ASSERT_EQ(wake->getPreHaltTarget(), victim);
            ASSERT_TRUE(victim->hasStatus(kHalt));
            ASSERT_EQ(victim->getHP(), 1000);
        }
        const int label = static_cast<int>(c.end) * 10 + c.afterHit;
        ASSERT_TRUE(endEarly(hero, c.end, "ilvessa", "ilvessa1")) << label;
        EXPECT_FALSE(victim->hasStatus(kHalt)) << label;
        EXPECT_FLOAT_EQ(victim->getActionRateFactor(), 1.0f) << label;
        EXPECT_EQ(wake->getPreHaltTarget(), nullptr) << label;
        EXPECT_EQ(wake->getLockTarget(), nullptr) << label;
        EXPECT_EQ(wake->getVictimCount(), 0u) << label;
        EXPECT_FALSE(hero->isInAir()) << label;
        EXPECT_FLOAT_EQ(hero->getPositionY(), 100) << label;
        frames({hero, victim}, 60);
        EXPECT_FLOAT_EQ(victim->getActionRateFactor(), 1.0f) << label;
        leaveAll({hero, victim});
    }
}

} // namespace

} // namespace engine::test
