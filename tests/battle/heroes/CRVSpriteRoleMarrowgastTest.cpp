// Marrowgast: a heavy strike that hits weaker targets harder; a leaping
// grab wake that halts its victim, gives it the coma plugin and heals him
// by every point it deals, and always lets the victim go; an evil form
// whose volley drops one weapon on each listed target in turn.
#include "SupportWakeFixture.h"

#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/heroes/CRVSpriteRoleMarrowgast.h"
#include "src/battle/skills/CRVPluginHeavyMoQi.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/core/config/CRVConfigParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// Marrowgast's armature: the actions his attacks play, 30 frames a second
// (Wake 30 frames, the others 10).
const char* const kBruteArmature = R"(
sprite body 20x40 #806040
armature brute 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Born frames=2
key body start=0 dur=2
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Fight frames=10
key body start=0 dur=10
movement Fight2 frames=10
key body start=0 dur=10
movement Wake frames=30
key body start=0 dur=30
movement Hit frames=10
key body start=0 dur=10
movement Death frames=4
key body start=0 dur=4
)";

// The frame values count at the armature's 30 frames a second: the catch at frame 6 is 0.2 s and
// the attack at frame 12 is 0.4 s into the action. m_wake1 leaves out the section keys and so
// strikes once. The evil form names e_fight for its normal attack and, through e_adapt, for its
// wake, so both of its modules read the same item.
const char* const kUnits = R"({"g":{
    "marrowgast":{"sClass":"CRVSpriteHero","sCustomArm":"brute","sEye":"eye","nType":1,"sFight":"m_fight",
                  "lsAdapt":["m_adapt"]},
    "m_fight":{"sClass":"CRVSpriteFightMarrowgast","fAddApPercentAtBully":0.5},
    "m_adapt":{"nAdaptType":2,"sFight":"m_wake"},
    "m_wake":{"sClass":"CRVSpriteFightMarrowgastWake","fCatchStartFrame":3.0,"fCatchFrame":6.0,"fCatchBackFrame":15.0,
              "fAttackFrameWake":12.0,"nAttackSectionLimitWake":2,"fAttackSectionIntervalWake":6.0},
    "m_wake1":{"sClass":"CRVSpriteFightMarrowgastWake","fCatchStartFrame":3.0,"fCatchFrame":6.0,"fCatchBackFrame":15.0,
               "fAttackFrameWake":12.0},
    "single":{"sClass":"CRVSpriteHero","sCustomArm":"brute","sEye":"eye","nType":1,"sFight":"m_fight",
              "lsAdapt":["single_adapt"]},
    "single_adapt":{"nAdaptType":2,"sFight":"m_wake1"},
    "evil":{"sClass":"CRVSpriteHero","sCustomArm":"brute","sEye":"reach","nType":1,"sFight":"e_fight",
            "lsAdapt":["e_adapt"]},
    "e_fight":{"sClass":"CRVSpriteFightMarrowgastEvil","nAttackType":5,"sWeaponFight":"skull","fTimeDelay":0.1,
               "fTimeDelayWake":0.05,"nAttackTargetLimitWake":2,"fAddFury":30.0},
    "e_adapt":{"nAdaptType":2,"sFight":"e_fight"},
    "skull":{"sCustomArm":"unit","nType":4,"sFight":"skull_fight"},
    "skull_fight":{"sClass":"CRVSpriteFightMarrowgastEvilWeapon","sEnergy":"energy","ptShakeFight":"{2,0.5}",
                   "ptShakeWake":"{4,1}"},
    "energy":{"sCustomArm":"unit","nType":4},
    "moqi":{"sClass":"CRVPluginHeavyMoQi","fApPercent":0.0,"nMaxLevel":3},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"brute","sEye":"eye","nType":1,"sControlled":"ctl"},
    "ctl":{"sClass":"CRVSpriteControlled"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "reach":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{4,1}"}
}})";
// Marrowgast has 1000 HP and a fixed attack of 100, so damage can be checked exactly. The three
// soldier items have half, the same and twice his HP.
const char* const kServer = R"({"g":{
    "m1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000},
    "hp500":{"HP":500},
    "hp2000":{"HP":2000}
}})";

class MarrowgastTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        // The items loaded next name this armature in sCustomArm, so it is written before a unit
        // can be made from them.
        writeResource(kBruteArmature, "brute");
        loadConfig(kUnits, kServer);
    }
    // The caller passes the HP the unit started with; the result would be negative for a unit that
    // has gained HP.
    static int lost(lua_CRVSpriteAI* unit, int hp) { return hp - unit->getHP(); }
    // Wakes Marrowgast against an enemy 120 px ahead and runs until the
    // enemy is his victim; false when it never is.
    bool grab(lua_CRVSpriteAI*& hero, lua_CRVSpriteAI*& enemy, CRVSpriteFightMarrowgastWake*& wake) {
        // The references are filled in as the setup goes on, so after a false result wake may be
        // unset or null and must not be used.
        hero = spawn("marrowgast", "m1", 500, 100, 1);
        enemy = spawn("soldier", "hp1000", 620, 100, -1);
        if (!wakeAndFight(hero)) return false;
        wake = fightAs<CRVSpriteFightMarrowgastWake>(hero);
        if (!wake) return false;
        // The callback's result keeps the run going, so it stops in the frame of the catch, or
        // after 60 frames (1 s) if nobody is caught.
        runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return !wake->getLockTarget(); });
        // A full grab has three parts that have to be there together: the lock on the enemy, the
        // halt (status 23) on it and the coma plugin.
        return wake->getLockTarget() == enemy && enemy->hasStatus(23) && wake->getComa();
    }
    // The units of that item name on the map.
    std::vector<lua_CRVSpriteAI*> named(const std::string& name) const {
        // The result follows the order of the map's children, which the volley test uses to pick
        // out the weapon added last.
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == name)
                found.push_back(unit);
        return found;
    }
    // The evil form's attack item with one key changed, read again by the
    // module.
    static void setKey(CRVSpriteFightMarrowgastEvil* evil, const char* key, int value) {
        // The item belongs to the shared config manager, so the change outlasts this call and is
        // seen by whichever module reads e_fight later. A test that depends on a key therefore
        // sets it for each case.
        CRVSpriteConfigItem* item = CRVSpriteConfigManager::share()->getSpriteConfig(0)->find("e_fight");
        // setData gets the address of the value without its type, so the kConfigInt tag has to
        // agree with the int it points to.
        item->setData(key, &value, kConfigInt);
        evil->setConfig(item);
    }
};

TEST_F(MarrowgastTest, TheStrikeHitsWeakerTargetsHarderAndFight2PushesThemAway) {
    // The expected damage is 100, raised by fAddApPercentAtBully to 100 x 1.5 = 150 if the target
    // has less HP than Marrowgast's 1000. The comparison is strict, as equal HP brings no bonus.
    // The push belongs to action 24 and does not depend on HP.
    struct Case {
        const char* server;
        int hp;
        int action;
        int taken;
        float pushed; // pixels along Marrowgast's attack direction
    } cases[] = {
        {"hp500", 500, 1, 150, 0},   // weaker: half as much again
        {"hp1000", 1000, 1, 100, 0}, // equal HP: no bonus
        {"hp2000", 2000, 1, 100, 0}, // stronger: none
        {"hp500", 500, 24, 150, 20}, // Fight2 pushes 0.2 tile widths
        {"hp2000", 2000, 24, 100, 20},
    };
    // Both directions are run to show that the push follows the side: the distance moved is
    // multiplied by it, so 20 means away from Marrowgast either way.
    for (int side : {1, -1}) {
        for (const Case& c : cases) {
            lua_CRVSpriteAI* hero = spawn("marrowgast", "m1", 500, 100, side);
            auto* fight = fightAs<CRVSpriteFightMarrowgast>(hero);
            ASSERT_NE(fight, nullptr);
            lua_CRVSpriteAI* target = spawn("soldier", c.server, 500 + 40.0f * side, 100, -side);
            // The action is chosen before the hit is filled in and delivered, because the module
            // decides by it whether the target is pushed.
            fight->changeSpriteAction(c.action);
            const float x = target->getPositionX();
            CRVSpriteFightParam hit;
            fight->fillFightParam(target, hit);
            fight->targetAcceptFight(target, hit);
            EXPECT_EQ(lost(target, c.hp), c.taken) << c.server << " " << c.action;
            // The push is spread over time, so 10 frames (0.17 s) pass before the place is read.
            runFrames({hero, target}, 1 / 60.0f, 10);
            EXPECT_NEAR((target->getPositionX() - x) * side, c.pushed, 0.01f) << c.server << " " << c.action;
            // Both units go back to the pool before the next case, so that no target of an earlier
            // one stands in the way.
            hero->onDeadFadeOutFinish();
            target->onDeadFadeOutFinish();
            endFrame();
        }
    }
}

// The strike through its own attack: a weaker target loses half as much
// again.
TEST_F(MarrowgastTest, TheStrikesAttackHitsAWeakerTargetHarder) {
    lua_CRVSpriteAI* hero = spawn("marrowgast", "m1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp500", 520, 100, -1);
    runFrames({hero, enemy}, 1 / 60.0f, 1);
    ASSERT_NE(fightAs<CRVSpriteFightMarrowgast>(hero), nullptr);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    // The callback ends the run with the attack. The 60 frames are just a limit, and so the next
    // line checks that the attack really came to its end.
    runFrames({hero}, 1 / 60.0f, 60, [&] { return hero->isFighting(); });
    EXPECT_FALSE(hero->isFighting());
    // 150 is a single blow of 100 x 1.5; a second one in the same attack would make it 300.
    EXPECT_EQ(lost(enemy, 500), 150);
    lua_CRVSpriteAI* again = recycle(hero, "marrowgast", "m1");
    ASSERT_EQ(again, hero);
    EXPECT_FALSE(again->isFighting());
    again->onDeadFadeOutFinish();
    enemy->onDeadFadeOutFinish();
}

TEST_F(MarrowgastTest, TheWakeHoldsItsVictimHealsByItsDamageAndLetsGoAtTheEnd) {
    // Two sections and one: the victim is halted and comatose while the
    // attack runs and free once it ends; Marrowgast heals by all he deals.
    struct Case {
        const char* hero;
        int sections;
    } cases[] = {{"marrowgast", 2}, {"single", 1}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn(c.hero, "m1", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 620, 100, -1);
        // Leaves 600 HP of room below his 1000, so that a limit at full HP could not hide a part
        // of the healing.
        hero->setHP(400);
        // The host of the plugin is read from the first entry further down, so entries from the
        // turn before have to go.
        m_plugins.added.clear();
        ASSERT_TRUE(wakeAndFight(hero)) << c.hero;
        auto* wake = fightAs<CRVSpriteFightMarrowgastWake>(hero);
        ASSERT_NE(wake, nullptr);
        bool held = false;
        bool comatose = false;
        // The lock and the coma are gone again by the end of the attack, so both are watched in
        // each frame and remembered once seen.
        runFrames({hero, enemy}, 1 / 60.0f, 120, [&] {
            held = held || (wake->getLockTarget() == enemy && enemy->hasStatus(23));
            comatose = comatose || wake->getComa() != nullptr;
            return hero->isFighting();
        });
        EXPECT_FALSE(hero->isFighting()) << c.hero << ": the attack ended";
        EXPECT_TRUE(held) << c.hero;
        EXPECT_TRUE(comatose) << c.hero;
        // The coma is given once for the whole grab, also when the attack has two sections.
        ASSERT_EQ(m_plugins.count(CRVSpriteFightMarrowgastWake::kComaPlugin, enemy), 1) << c.hero;
        EXPECT_EQ(m_plugins.added[0].host, hero);
        EXPECT_EQ(wake->getLockTarget(), nullptr) << c.hero;
        EXPECT_EQ(wake->getComa(), nullptr) << c.hero;
        EXPECT_FALSE(enemy->hasStatus(23)) << c.hero << ": never left halted";
        const int dealt = lost(enemy, 1000);
        EXPECT_GT(dealt, 0) << c.hero;
        // The total must agree with the HP the victim really lost, since it is also the amount by
        // which Marrowgast is healed.
        EXPECT_EQ(wake->getDamageTotal(), dealt) << c.hero;
        EXPECT_EQ(hero->getHP(), 400 + dealt) << c.hero << ": healed by every point dealt";
        // The leap back ends where the lunge began.
        runFrames({hero, enemy}, 1 / 60.0f, 60);
        EXPECT_NEAR(hero->getPositionX(), 500, 0.5f) << c.hero;
        EXPECT_NEAR(hero->getPositionY(), 100, 0.5f) << c.hero;
        // Back to the pool clean.
        lua_CRVSpriteAI* again = recycle(hero, c.hero, "m1");
        ASSERT_EQ(again, hero);
        // The module belongs to the recycled unit, so the old pointer still serves to show that
        // the damage total was set back to 0.
        EXPECT_EQ(wake->getDamageTotal(), 0);
        again->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(MarrowgastTest, TheVictimIsLetGoOnInterruptResetAndDeath) {
    using Release = std::function<void(CRVSpriteFightMarrowgastWake*, lua_CRVSpriteAI*)>;
    // Takes the module and the hero, as the three ways out start at different ends: interrupt and
    // reset are called on the module, death begins on the hero and has to reach the module from
    // there.
    struct Case {
        const char* name;
        Release release;
    } cases[] = {
        {"interrupt", [](CRVSpriteFightMarrowgastWake* w, lua_CRVSpriteAI*) { w->interrupt(); }},
        {"reset", [](CRVSpriteFightMarrowgastWake* w, lua_CRVSpriteAI*) { w->reset(); }},
        {"death", [](CRVSpriteFightMarrowgastWake*, lua_CRVSpriteAI* h) { h->OnDeadBegin(); }},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = nullptr;
        lua_CRVSpriteAI* enemy = nullptr;
        CRVSpriteFightMarrowgastWake* wake = nullptr;
        // grab returns while the victim is held, so the release meets the attack halfway and not
        // after its regular end.
        ASSERT_TRUE(grab(hero, enemy, wake)) << c.name;
        c.release(wake, hero);
        EXPECT_EQ(wake->getLockTarget(), nullptr) << c.name;
        EXPECT_EQ(wake->getComa(), nullptr) << c.name;
        // If the halt stayed, nobody would be left to lift it, because the module has already
        // forgotten its victim.
        EXPECT_FALSE(enemy->hasStatus(23)) << c.name;
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(MarrowgastTest, AVictimBackInThePoolIsNeverTouched) {
    lua_CRVSpriteAI* hero = nullptr;
    lua_CRVSpriteAI* enemy = nullptr;
    CRVSpriteFightMarrowgastWake* wake = nullptr;
    ASSERT_TRUE(grab(hero, enemy, wake));
    // Keeps the unit's memory valid, so the pointer can be compared with the one the pool hands
    // out next.
    engine::RefPtr<lua_CRVSpriteAI> keep(enemy);
    enemy->onDeadFadeOutFinish();
    endFrame();
    // The module's lock has to notice that the unit's life has ended, although the object at that
    // address still exists.
    EXPECT_EQ(wake->getLockTarget(), nullptr) << "a recycled victim reads as gone";
    lua_CRVSpriteAI* again = spawn("soldier", "hp1000", 620, 100, -1);
    ASSERT_EQ(again, enemy) << "the pool hands the unit out again";
    // The halt of the second life comes from elsewhere. The address is the same as that of the
    // former victim, so an interrupt that went by the pointer alone would lift it.
    CRVStatusParam* other = CRVStatusParam::create();
    ASSERT_TRUE(again->setStatus(23, other));
    wake->interrupt();
    EXPECT_TRUE(again->hasStatus(23)) << "its new life's halt is not Marrowgast's to lift";
    hero->onDeadFadeOutFinish();
    again->onDeadFadeOutFinish();
}

TEST_F(MarrowgastTest, AVictimAlreadyHaltedIsNeitherLockedNorComatose) {
    lua_CRVSpriteAI* hero = spawn("marrowgast", "m1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 620, 100, -1);
    // The halt is put on before the attack starts, so the catch finds the status already taken by
    // another owner.
    CRVStatusParam* other = CRVStatusParam::create();
    ASSERT_TRUE(enemy->setStatus(23, other));
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightMarrowgastWake>(hero);
    ASSERT_NE(wake, nullptr);
    bool locked = false;
    runFrames({hero, enemy}, 1 / 60.0f, 120, [&] {
        // Remembers a lock seen in any frame; a look after the end would miss one that had come
        // and gone.
        locked = locked || wake->getLockTarget();
        return hero->isFighting();
    });
    EXPECT_FALSE(locked);
    EXPECT_EQ(m_plugins.count(CRVSpriteFightMarrowgastWake::kComaPlugin, enemy), 0);
    EXPECT_GT(lost(enemy, 1000), 0) << "it is still hit";
    EXPECT_TRUE(enemy->hasStatus(23)) << "another's halt stays";
    hero->onDeadFadeOutFinish();
    enemy->onDeadFadeOutFinish();
}

// The evil form's volley: one weapon per listed target in list order, the
// last target taking any surplus, above the target.
TEST_F(MarrowgastTest, EachWeaponOfTheVolleyDropsOnTheNextListedTarget) {
    lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
    auto* evil = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
    ASSERT_NE(evil, nullptr);
    // The three differ in both x and y, so a weapon's position tells without doubt which target it
    // was dropped on.
    lua_CRVSpriteAI* targets[] = {spawn("soldier", "hp1000", 600, 100, -1),
                                  spawn("soldier", "hp1000", 700, 110, -1),
                                  spawn("soldier", "hp1000", 800, 120, -1)};
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    for (lua_CRVSpriteAI* t : targets) {
        list->add(t);
        // A known z-order of 5 makes the expected 6 of the weapons readable as one above the
        // target.
        t->setZOrder(5);
    }
    evil->setSpriteTarget(list);
    // Four weapons meet three targets: the counter walks through 0, 1 and 2, and the fourth weapon
    // stays with the last index, 2.
    const int expected[] = {0, 1, 2, 2};
    for (int k = 0; k < 4; ++k) {
        const size_t before = named("skull").size();
        evil->createWakeWeapon(list);
        EXPECT_EQ(evil->getWeaponCounter(), k + 1);
        std::vector<lua_CRVSpriteAI*> skulls = named("skull");
        ASSERT_EQ(skulls.size(), before + 1) << k;
        lua_CRVSpriteAI* weapon = skulls.back();
        EXPECT_EQ(weapon->getPosition(), targets[expected[k]]->getPosition()) << k;
        EXPECT_EQ(weapon->getZOrder(), 6) << k;
    }
    failed.clear();
    // A null list is refused with exactly one failed check, which names the operation and the
    // source file.
    evil->createWakeWeapon(nullptr);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].message, "createWakeWeapon ! should not be null");
    EXPECT_EQ(failed[0].operation, "createWakeWeapon");
    EXPECT_NE(failed[0].file.find("CRVSpriteRoleMarrowgast"), std::string::npos) << failed[0].file;
}

// The evil form's attack end to end: its thrown-weapon hit is a volley of
// one weapon on each target it sees (its target limit is all of them).
TEST_F(MarrowgastTest, TheEvilFormsAttackDropsAWeaponOnEachTargetItSees) {
    lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
    std::vector<lua_CRVSpriteAI*> targets = {spawn("soldier", "hp1000", 400, 100, -1),
                                             spawn("soldier", "hp1000", 500, 100, -1),
                                             spawn("soldier", "hp1000", 600, 100, -1)};
    // The targets take part in this one frame as well, before the hero is asked to fight, since
    // here the attack finds its targets by itself.
    runFrames({hero, targets[0], targets[1], targets[2]}, 1 / 60.0f, 1);
    ASSERT_NE(fightAs<CRVSpriteFightMarrowgastEvil>(hero), nullptr);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    std::set<float> dropped; // the x of each weapon when it appeared
    std::set<int64_t> seen;
    runFrames({hero}, 1 / 60.0f, 60, [&] {
        // The unit ID marks a weapon as seen, so its x is taken in the first frame in which it
        // appears and not again later.
        for (lua_CRVSpriteAI* skull : named("skull"))
            if (seen.insert(skull->getUnitID()).second) dropped.insert(skull->getPositionX());
        return true;
    });
    EXPECT_EQ(dropped, (std::set<float>{400, 500, 600}));
    for (lua_CRVSpriteAI* skull : named("skull"))
        skull->onDeadFadeOutFinish();
    for (lua_CRVSpriteAI* t : targets)
        t->onDeadFadeOutFinish();
    hero->onDeadFadeOutFinish();
}

TEST_F(MarrowgastTest, TheVolleyThrowsOneWeaponPerTargetUpToItsLimit) {
    // Limits above the number of listed targets are cut to three. For the normal attack -1 means
    // all targets, but the waking limit has no such value: there -3 is refused just like 0.
    struct Case {
        bool waking;
        const char* key;
        int limit;
        int weapons;  // of three listed targets
        bool refused; // a failed check, nothing thrown
    } cases[] = {
        {false, "nAttackTargetLimit", 5, 3, false},    {false, "nAttackTargetLimit", 2, 2, false},
        {false, "nAttackTargetLimit", -1, 3, false},   {false, "nAttackTargetLimit", 0, 0, true},
        {true, "nAttackTargetLimitWake", 2, 2, false}, {true, "nAttackTargetLimitWake", 5, 3, false},
        {true, "nAttackTargetLimitWake", 0, 0, true},  {true, "nAttackTargetLimitWake", -3, 0, true},
    };
    for (const Case& c : cases) {
        failed.clear();
        lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
        // Waking comes before fightAs, because it decides which of the two modules the hero hands
        // out and so which limit and delay apply.
        if (c.waking) ASSERT_TRUE(hero->setWaking(true));
        auto* evil = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
        ASSERT_NE(evil, nullptr);
        setKey(evil, c.key, c.limit);
        std::vector<lua_CRVSpriteAI*> targets = {spawn("soldier", "hp1000", 600, 100, -1),
                                                 spawn("soldier", "hp1000", 700, 100, -1),
                                                 spawn("soldier", "hp1000", 800, 100, -1)};
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        for (lua_CRVSpriteAI* t : targets)
            list->add(t);
        evil->setSpriteTarget(list);
        // The call starts a timed sequence and returns no weapon; the weapons appear in the frames
        // that follow.
        EXPECT_EQ(evil->fightAttackThrownWeapon(), nullptr) << "the weapons come with the volley";
        std::set<int64_t> thrown;
        std::vector<float> times;
        float clock = 0;
        runFrames({hero}, 1 / 60.0f, 60, [&] {
            clock += 1 / 60.0f;
            for (lua_CRVSpriteAI* skull : named("skull"))
                if (thrown.insert(skull->getUnitID()).second) times.push_back(clock);
            return true;
        });
        EXPECT_EQ(static_cast<int>(thrown.size()), c.weapons) << c.key << " " << c.limit;
        // The gaps come from fTimeDelayWake (0.05) and fTimeDelay (0.1). Weapons are noticed at
        // frames 1/60 s apart, hence the tolerance of 0.02 s.
        const float gap = c.waking ? 0.05f : 0.1f;
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], gap, 0.02f) << c.key << " " << c.limit;
        // A refused limit reports one failed check and no more, and the cases that throw report
        // none.
        EXPECT_EQ(failed.size(), c.refused ? 1u : 0u) << c.key << " " << c.limit;
        EXPECT_EQ(evil->getActionByTag(CRVSpriteFightMarrowgastEvil::kVolleyTag), nullptr) << "ended";
        for (lua_CRVSpriteAI* skull : named("skull"))
            skull->onDeadFadeOutFinish();
        for (lua_CRVSpriteAI* t : targets)
            t->onDeadFadeOutFinish();
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(MarrowgastTest, AVolleyDoesNotFollowTheHeroIntoThePool) {
    lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
    auto* evil = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
    ASSERT_NE(evil, nullptr);
    setKey(evil, "nAttackTargetLimit", 3);
    lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 600, 100, -1);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // The same target is listed three times, which gives a volley of three weapons without placing
    // three units.
    list->add(target);
    list->add(target);
    list->add(target);
    evil->setSpriteTarget(list);
    evil->fightAttackThrownWeapon();
    ASSERT_NE(evil->getActionByTag(CRVSpriteFightMarrowgastEvil::kVolleyTag), nullptr);
    // The hero is recycled before a frame has passed, so the whole volley is still waiting.
    lua_CRVSpriteAI* again = recycle(hero, "evil", "m1");
    ASSERT_EQ(again, hero);
    EXPECT_EQ(evil->getActionByTag(CRVSpriteFightMarrowgastEvil::kVolleyTag), nullptr);
    EXPECT_EQ(evil->getWeaponCounter(), 0);
    // 30 frames are 0.5 s, longer than three delays of 0.1 s, so a volley that had survived would
    // have dropped its weapons by now.
    runFrames({hero}, 1 / 60.0f, 30);
    EXPECT_TRUE(named("skull").empty());
}

// Plugin services whose "MoQi" on the owner is the given talent.
class GasPlugins : public TimedPlugins {
public:
    // Answers for one pair of name and unit and gives null for the rest, so the module finds the
    // talent just when it asks for the gas plugin on the right owner.
    Lua_ArmSprite* getPluginInTarget(const std::string& name, lua_CRVSpriteAI* target) override {
        return name == CRVSpriteFightMarrowgastEvil::kGasPlugin && target == owner ? gas : nullptr;
    }
    // Both pointers are borrowed: the test keeps the talent and the hero alive for as long as
    // these services are installed.
    Lua_ArmSprite* gas = nullptr;
    lua_CRVSpriteAI* owner = nullptr;
};

TEST_F(MarrowgastTest, WhileWakingTheHitsGrowWithTheTargetsMagicGas) {
    lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
    lua_CRVSpriteAI* gassed = spawn("soldier", "hp1000", 600, 100, -1);
    lua_CRVSpriteAI* clean = spawn("soldier", "hp1000", 650, 100, -1);
    auto* moqi = dynamic_cast<CRVPluginHeavyMoQi*>(CRVSpriteCatch::share()->getPlug("moqi", 1, true));
    ASSERT_NE(moqi, nullptr);
    engine::RefPtr<CRVPluginHeavyMoQi> keep(moqi);
    moqi->setHost(hero);
    moqi->setTarget(hero);
    moqi->effectAtAttack(true);
    // Four hits are announced but nMaxLevel is 3, so the level must stop at 3. The hits go out as
    // notifications, which the talent follows once effectAtAttack is on.
    for (int i = 0; i < 4; ++i) {
        CRVSpriteFightParam hit;
        hit.m_pAttacker = hero;
        hit.m_pTarget = gassed;
        hit.m_nMinAttack = hit.m_nMaxAttack = 100;
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::AcceptingFight,
                                                                            &hit);
    }
    ASSERT_EQ(moqi->getMagicGasLevel(gassed), 3);
    GasPlugins services;
    services.gas = moqi;
    services.owner = hero;
    CRVUnitPluginServices::install(&services);
    // Taken before the wake begins, since afterwards the same call returns the other module.
    auto* normal = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
    ASSERT_TRUE(hero->setWaking(true));
    auto* wake = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
    ASSERT_NE(wake, nullptr);
    ASSERT_NE(wake, normal);
    // The factor is the gas level, so 3 for the gassed soldier. A target without gas and a null
    // target both keep the factor 1, not 0.
    struct Case {
        CRVSpriteFightMarrowgastEvil* module;
        lua_CRVSpriteAI* unit;
        int times;
    } cases[] = {{wake, gassed, 3}, {wake, clean, 1}, {wake, nullptr, 1}};
    for (const Case& c : cases) {
        CRVSpriteFightParam plain;
        // The qualified call goes round the override and gives the plain values of the base class,
        // against which the multiplied ones are measured.
        c.module->CRVSpriteFightHeavy::fillFightParam(c.unit, plain);
        CRVSpriteFightParam param;
        c.module->fillFightParam(c.unit, param);
        EXPECT_EQ(param.m_nMinAttack, plain.m_nMinAttack * c.times);
        EXPECT_EQ(param.m_nMaxAttack, plain.m_nMaxAttack * c.times);
        // Without this the comparisons above would also hold for an attack of 0, whatever the
        // factor.
        EXPECT_GT(plain.m_nMaxAttack, 0);
    }
    ASSERT_TRUE(hero->setWaking(false));
    CRVSpriteFightParam unwoken;
    normal->fillFightParam(gassed, unwoken);
    CRVSpriteFightParam base;
    normal->CRVSpriteFightHeavy::fillFightParam(gassed, base);
    EXPECT_EQ(unwoken.m_nMaxAttack, base.m_nMaxAttack) << "only while waking";
    // The talent stops following hits before it is let go, and the fixture's services are put back
    // because the local ones end with this test.
    moqi->effectAtAttack(false);
    CRVUnitPluginServices::install(&m_plugins);
}

TEST_F(MarrowgastTest, TheEndOfTheWakeActionGivesFuryEvenWhileWaking) {
    // The fury starts at 10 and fAddFury is 30, so the end of action 8 makes it 40. The other two
    // actions leave it at 10.
    struct Case {
        int action;
        float fury;
    } cases[] = {{8, 40}, {1, 10}, {24, 10}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
        ASSERT_TRUE(hero->setWaking(true));
        hero->setFury(10);
        auto* wake = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
        ASSERT_NE(wake, nullptr);
        // Set by hand so that the flag has something to lose; the notification must clear it for
        // all three actions, not just for the Wake action.
        wake->setPlayingFightingAction(true);
        wake->endFightActionNotify(c.action);
        EXPECT_FALSE(wake->isPlayingFightingAction());
        EXPECT_FLOAT_EQ(hero->getFury(), c.fury) << c.action;
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

// The evil form's weapons: while the owner wakes every hit sends healing
// energy home, turned by a draw of the battle generator.
TEST_F(MarrowgastTest, TheWeaponsSendEnergyHomeOnlyWhileTheOwnerWakes) {
    for (bool waking : {false, true}) {
        lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 600, 100, -1);
        // The hero wakes before the weapon is made, because the weapon is expected to know its
        // owner's state as soon as it exists.
        if (waking) ASSERT_TRUE(hero->setWaking(true));
        auto* evil = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
        ASSERT_NE(evil, nullptr);
        CRVSpriteFightParam param;
        lua_CRVSpriteAI* skull = evil->createWeapon(engine::Point(600, 100), param, "");
        ASSERT_NE(skull, nullptr);
        auto* fight = dynamic_cast<CRVSpriteFightMarrowgastEvilWeapon*>(skull->getFightModule());
        ASSERT_NE(fight, nullptr);
        EXPECT_EQ(fight->isOwnerWaking(), waking);
        CRVSpriteFightParam hit;
        fight->fillFightParam(enemy, hit);
        fight->targetAcceptFight(enemy, hit);
        EXPECT_GT(lost(enemy, 1000), 0);
        const std::vector<lua_CRVSpriteAI*> energy = named("energy");
        ASSERT_EQ(energy.size(), waking ? 1u : 0u);
        if (waking) {
            // The angle is drawn at random, so the test can hold it to the range from -180 to 0
            // degrees but not to one value.
            EXPECT_LE(energy[0]->getRotation(), 0.0f);
            EXPECT_GE(energy[0]->getRotation(), -180.0f);
            energy[0]->onDeadFadeOutFinish();
        }
        skull->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        hero->onDeadFadeOutFinish();
        endFrame();
    }
}

// Each blow of a weapon shakes the map: (level 2, 0.5 s) in battle, (level
// 4, 1 s) while the owner wakes.
TEST_F(MarrowgastTest, TheWeaponsBlowsShakeTheMapLongerWhileTheOwnerWakes) {
    // The shake runs on the node two above the battle field.
    engine::RefPtr<engine::Node> scene(engine::Node::create());
    // Builds the chain scene, layer, field, so that two steps up from the field lead to the scene
    // node. The RefPtr holds the scene, and the scene holds the layer.
    engine::Node* layer = engine::Node::create();
    scene->addChild(layer);
    layer->addChild(m_pField);
    struct Case {
        bool waking;
        bool shakingAfter700ms;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        // The weapon is thrown anew for each case, after the wake has been switched, so it takes
        // the shake that fits its owner's state.
        lua_CRVSpriteAI* hero = spawn("evil", "m1", 300, 100, 1);
        if (c.waking) ASSERT_TRUE(hero->setWaking(true));
        auto* evil = fightAs<CRVSpriteFightMarrowgastEvil>(hero);
        ASSERT_NE(evil, nullptr);
        CRVSpriteFightParam param;
        lua_CRVSpriteAI* skull = evil->createWeapon(engine::Point(600, 100), param, "");
        ASSERT_NE(skull, nullptr);
        auto* fight = dynamic_cast<CRVSpriteFightMarrowgastEvilWeapon*>(skull->getFightModule());
        ASSERT_NE(fight, nullptr);
        engine::Node* shaken = m_pMap->getShakenNode();
        ASSERT_EQ(shaken, scene.get());
        fight->changeFightAction();
        // The scene node is on no stage: its actions run when resumed.
        engine::Director::sharedDirector()->getActionManager()->resumeTarget(shaken);
        EXPECT_EQ(shaken->numberOfRunningActions(), 1u) << c.waking;
        // 42 frames are 0.7 s, which lies between the two lengths: the shake of 0.5 s is over by
        // then and the one of 1 s still runs.
        runFrames({}, 1 / 60.0f, 42);
        EXPECT_EQ(shaken->numberOfRunningActions(), c.shakingAfter700ms ? 1u : 0u) << c.waking;
        skull->onDeadFadeOutFinish();
        hero->onDeadFadeOutFinish();
        endFrame();
    }
    // The second case leaves about 0.3 s of its shake running on the scene, so it is stopped
    // before the scene is let go.
    scene->stopAllActions();
    // The field belongs to the fixture, so it is taken out of the local tree before that goes
    // away. Passing false leaves its own actions in place.
    m_pField->removeFromParentAndCleanup(false);
}

} // namespace

} // namespace engine::test
