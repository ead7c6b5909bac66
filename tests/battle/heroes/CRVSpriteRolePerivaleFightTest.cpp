// Perivale: Fight throws a weapon that swells to twice its size in half a
// second, Fight2 is the plain hit, other actions do nothing; each hit of
// the weapon moves fury from its target to its owner.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteRolePerivaleFight.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

namespace {

// The config items are linked by name: perivale's sFight points to pv_fight, whose sWeaponFight
// names spear_p, whose own sFight is pv_weapon. A renamed key has to change in each place that
// refers to it, including the string spears() compares with. The 10 in nGetFury is the amount the
// second test reads back from getFuryMoved().
const char* const kUnits = R"({"g":{
    "perivale":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"pv_fight"},
    "pv_fight":{"sClass":"CRVSpriteRolePerivaleFight","sWeaponFight":"spear_p","fAttackFrameFight":3.0,
                "fAttackFrameFight2":3.0},
    "spear_p":{"sCustomArm":"unit","sEye":"eye","nType":4,"sFight":"pv_weapon"},
    "pv_weapon":{"sClass":"CRVSpriteFightPerivaleWeapon","nGetFury":10},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// The soldiers' 1000 HP is what a hit of 50 brings down to the 950 checked in the second test.
const char* const kServer = R"({"g":{
    "perivale1":{"HP":1000,"MinAp":50,"MaxAp":50},
    "hp1000":{"HP":1000}
}})";

class PerivaleTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    // Looks only at the direct children of the map and builds a new vector on each call, so a
    // caller can retire the units it walks over without disturbing its own loop.
    std::vector<lua_CRVSpriteAI*> spears() const {
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == "spear_p")
                found.push_back(unit);
        return found;
    }
};

TEST_F(PerivaleTest, FightThrowsASwellingWeaponFight2HitsAndOtherActionsDoNothing) {
    lua_CRVSpriteAI* hero = spawn("perivale", "perivale1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 600, 100, -1);
    auto* fight = fightAs<CRVSpriteRolePerivaleFight>(hero);
    ASSERT_NE(fight, nullptr);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    list->add(enemy);
    fight->setSpriteTarget(list);
    struct Case {
        int action;
        // Action 2 throws nothing, so its scale of 0 is a filler: the loop moves on before reading
        // it.
        size_t weapons;
        float scale; // of the weapon half a second later
    } cases[] = {{1, 1, 2.0f}, {24, 1, 1.0f}, {2, 0, 0}};
    for (const Case& c : cases) {
        // Spears of the previous case are retired before the next throw. Otherwise action 24 would
        // count two spears instead of one, and front() could return the one that has already
        // swollen.
        for (lua_CRVSpriteAI* spear : spears())
            spear->onDeadFadeOutFinish();
        endFrame();
        fight->changeSpriteAction(c.action);
        ASSERT_EQ(fight->getFightAction(), c.action);
        fight->onRealFight();
        ASSERT_EQ(spears().size(), c.weapons) << c.action;
        if (!c.weapons) continue;
        lua_CRVSpriteAI* spear = spears().front();
        // The swelling is measured as a ratio to the size at the throw, so the expected 2.0 holds
        // whatever scale the weapon starts with.
        const float start = spear->getScaleX();
        // 31 frames of 1/60 s make about 0.517 s, one frame more than the half second, so rounding
        // in the summed steps can't leave the growth just short of its end.
        runFrames({hero}, 1 / 60.0f, 31);
        EXPECT_NEAR(spear->getScaleX() / start, c.scale, 1e-4f) << c.action;
        EXPECT_NEAR(spear->getScaleY() / (start * (spear->getScaleY() / spear->getScaleX())), c.scale, 1e-3f);
    }
}

TEST_F(PerivaleTest, EachWeaponHitMovesTheWholeFuryToTheOwner) {
    lua_CRVSpriteAI* hero = spawn("perivale", "perivale1", 500, 100, 1);
    lua_CRVSpriteAI* spear = CRVSpriteCatch::share()->getWeapon("spear_p", 1, true);
    ASSERT_NE(spear, nullptr);
    m_pMap->addToMap(spear);
    // The spear is taken straight from the pool here rather than thrown by a fight, so its owner
    // has to be set by hand before the first hit.
    spear->setHost(hero);
    ASSERT_EQ(spear->getHost(), hero);
    auto* fight = dynamic_cast<CRVSpriteFightPerivaleWeapon*>(spear->getFightModule());
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getFuryMoved(), 10);
    struct Case {
        float targetFury, targetAfter, ownerAfter;
    } cases[] = {{30, 20, 10}, {4, 0, 20}, {0, 0, 30}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 560, 100, -1);
        target->setFury(c.targetFury);
        CRVSpriteFightParam hit;
        hit.m_pTarget = target;
        hit.m_pAttacker = spear;
        // Equal minimum and maximum leave no spread in the damage, which lets the HP be checked as
        // exactly 1000 - 50 = 950.
        hit.m_nMinAttack = hit.m_nMaxAttack = 50;
        fight->targetAcceptFight(target, hit);
        EXPECT_FLOAT_EQ(target->getFury(), c.targetAfter) << c.targetFury;
        EXPECT_FLOAT_EQ(hero->getFury(), c.ownerAfter) << "the full amount, whatever the target had";
        EXPECT_EQ(target->getHP(), 950) << "and the hit itself";
        target->onDeadFadeOutFinish();
    }
}

} // namespace

} // namespace engine::test
