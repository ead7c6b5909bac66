// Skarvolt: her third fight action cures the weakest ally on screen once
// per attack (each healer counting her own attacks), her wake throws a
// bullet on its curve and loops until the bullet has finished its attack,
// and the weapon bone's displays go into the weapon's own armature.
#include "HeroesBattleFixture.h"

#include "src/battle/heroes/CRVSpriteRoleSkarvolt.h"
#include "src/battle/units/CRVSpriteWeapon.h"

namespace engine::test {

namespace {

// The adapt entry of type 2 supplies the wake's own fight module, which replaces sk_fight while
// she is waking. The limit of 3 sections and the flight time of 0.5 s are the numbers the tests
// count with.
const char* const kUnits = R"({"g":{
    "skarvolt":{"sCustomArm":"hero","sClass":"CRVSpriteRoleSkarvolt","sEye":"eye","sFight":"sk_fight",
                "lsAdapt":["sk_adapt"],"nType":1,"lsCurePlugins":["Skarvolt_Cure"]},
    "sk_adapt":{"nAdaptType":2,"sFight":"sk_wake","sEye":"eye"},
    "sk_fight":{"sClass":"CRVSpriteFightSkarvolt","nAttackSectionLimitFight3":3},
    "sk_wake":{"sClass":"CRVSpriteFightSkarvoltWake","sWeaponFight":"bullet","fBulletSportTime":0.5},
    "bullet":{"sCustomArm":"unit","sClass":"CRVSpriteWeapon","nType":4},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "ally":{"sCustomArm":"unit","sEye":"eye","nType":1},
    "foe":{"sCustomArm":"unit","sEye":"eye","nType":1}
}})";

class SkarvoltTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        loadUnits(kUnits);
        logPlugins();
    }
    CRVSpriteRoleSkarvolt* skarvolt(float x = 500) {
        auto* hero = fromPool<CRVSpriteRoleSkarvolt>("skarvolt", x, 100, 1);
        if (hero) {
            // The two attack values differ, so the cure's -30 and -40 show that each bound is
            // carried over separately.
            hero->setMinAp(30);
            hero->setMaxAp(40);
        }
        return hero;
    }
    // An ally at that share of its 100 HP.
    TargetDummy* ally(float x, int hp) {
        auto* unit = placeAs<TargetDummy>("ally", x, 100, 1);
        unit->setHP(100);
        // The record has to be taken while HP is 100. Taken after the next line, it would make
        // each ally look unhurt at its own full value, and no share would be lowest.
        unit->takeInitialRecord();
        unit->setHP(hp);
        return unit;
    }
    // One attack of the cure action of that many sections.
    static void cureAttack(CRVSpriteFightSkarvolt* fight) {
        // The order matters: the action is chosen first, then checkDamageBonus prepares the attack
        // for it, and only then is the section count read and each section struck.
        fight->changeSpriteAction(CRVSpriteFightSkarvolt::kCureAction);
        fight->checkDamageBonus();
        for (int s = 0; s < fight->getSectionCount(); ++s)
            fight->onRealFight();
    }
};

TEST_F(SkarvoltTest, TheCureActionHealsTheWeakestAllyOncePerAttack) {
    CRVSpriteRoleSkarvolt* hero = skarvolt();
    ASSERT_NE(hero, nullptr);
    TargetDummy* healthy = ally(600, 90);
    TargetDummy* weakest = ally(700, 30);
    TargetDummy* hurt = ally(800, 50);
    auto* foe = placeAs<TargetDummy>("foe", 650, 100, -1);
    // With 1 HP the foe is the weakest unit on the field, so a search that ignored sides would
    // choose it over the ally at 30.
    foe->setHP(1);
    auto* fight = dynamic_cast<CRVSpriteFightSkarvolt*>(hero->getFightModule());
    ASSERT_NE(fight, nullptr);
    cureAttack(fight);
    ASSERT_EQ(fight->getSectionCount(), 3);
    EXPECT_TRUE(healthy->seen.empty());
    EXPECT_TRUE(hurt->seen.empty());
    EXPECT_TRUE(foe->seen.empty()) << "only allies";
    ASSERT_EQ(weakest->seen.size(), 1u) << "once in three sections";
    // Both bounds are multiplied by -1, so 30 becomes -30 and 40 becomes -40. They are not
    // swapped, which leaves minAttack numerically above maxAttack.
    const SeenHit& cure = weakest->seen[0];
    EXPECT_EQ(cure.minAttack, -30) << "a damage bonus of -1";
    EXPECT_EQ(cure.maxAttack, -40);
    EXPECT_TRUE(cure.treatment);
    EXPECT_FALSE(cure.attackDamage) << "a cure, never clamped to a 1-point hit";
    EXPECT_EQ(cure.attacker, hero);
    // The host's cure plugins and a 2 s treat buff kept at its drawn size.
    ASSERT_EQ(plugins.of("Skarvolt_Cure").size(), 1u);
    EXPECT_EQ(plugins.calls[plugins.of("Skarvolt_Cure")[0]].target, weakest);
    const std::vector<size_t> buff = plugins.of("Potion_TreatBuff");
    ASSERT_EQ(buff.size(), 1u);
    // The buff is started without a host, unlike a plugin played in the healer's name, so its
    // target is what identifies it.
    EXPECT_EQ(plugins.calls[buff[0]].host, nullptr);
    EXPECT_EQ(plugins.calls[buff[0]].target, weakest);
    ASSERT_EQ(plugins.lifeTimes.size(), 1u);
    EXPECT_FLOAT_EQ(plugins.lifeTimes[0].second, 2.0f);
    // The next attack cures again, once.
    cureAttack(fight);
    // Six sections have been struck by now, three in each attack, and they gave two cures. The
    // count therefore starts afresh with each attack and not just once per hero.
    EXPECT_EQ(weakest->seen.size(), 2u);
    EXPECT_EQ(plugins.of("Potion_TreatBuff").size(), 2u);
    // Any other action hits the target list.
    fight->changeSpriteAction(1);
    fight->checkDamageBonus();
    fight->onRealFight();
    EXPECT_EQ(weakest->seen.size(), 2u);
}

TEST_F(SkarvoltTest, TwoHealersCountTheirOwnAttacks) {
    CRVSpriteRoleSkarvolt* first = skarvolt(500);
    CRVSpriteRoleSkarvolt* second = skarvolt(900);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    TargetDummy* weakest = ally(700, 20);
    auto* a = dynamic_cast<CRVSpriteFightSkarvolt*>(first->getFightModule());
    auto* b = dynamic_cast<CRVSpriteFightSkarvolt*>(second->getFightModule());
    // Each hero must own her module. With a shared one, the interleaved sections below would
    // advance a single count.
    ASSERT_NE(a, b);
    for (auto* fight : {a, b}) {
        fight->changeSpriteAction(CRVSpriteFightSkarvolt::kCureAction);
        fight->checkDamageBonus();
    }
    // Their sections interleave: each cures at her own first section.
    const struct {
        // The cures column is the running total on the ally. The first sections of a and b bring
        // it to 1 and 2, their second and third sections add nothing, and the last two steps open
        // new attacks that bring it to 3 and 4.
        CRVSpriteFightSkarvolt* fight;
        size_t cures;
    } steps[] = {{a, 1}, {b, 2}, {a, 2}, {b, 2}, {a, 2}, {b, 2}, {a, 3}, {b, 4}};
    for (const auto& step : steps) {
        // When the cure count and the sections left are both 0, that healer's attack is used up,
        // and checkDamageBonus has to open the next one before its first section can strike.
        if (step.fight->getCureCount() == 0 && step.fight->getSectionsLeft() == 0)
            step.fight->checkDamageBonus();
        step.fight->onRealFight();
        EXPECT_EQ(weakest->seen.size(), step.cures);
    }
    // A reset healer starts a fresh count.
    a->onRealFight();
    a->reset();
    EXPECT_EQ(a->getCureCount(), 0);
}

TEST_F(SkarvoltTest, WithoutABattleMapTheCureLogsItsAssertLineAndHealsNobody) {
    CRVSpriteRoleSkarvolt* hero = skarvolt();
    ASSERT_NE(hero, nullptr);
    // The hero and her module are each held by a reference, because both are still used after the
    // map is gone.
    engine::RefPtr<CRVSpriteRoleSkarvolt> keep(hero);
    auto* fight = dynamic_cast<CRVSpriteFightSkarvolt*>(hero->getFightModule());
    ASSERT_NE(fight, nullptr);
    engine::RefPtr<CRVSpriteFightSkarvolt> keepFight(fight);
    dropMap();
    // The cure is called directly, so the missing map is met by the cure itself and not by an
    // earlier step of an attack.
    fight->fightCureUnit();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].message, "fightCureUnit ! no battle map");
    // Only the file name is searched for, so the check holds whatever directory the path begins
    // with.
    EXPECT_NE(failed[0].file.find("CRVSpriteRoleSkarvolt.cpp"), std::string::npos);
    EXPECT_TRUE(plugins.calls.empty());
}

TEST_F(SkarvoltTest, TheWakeBulletCurvesAndTheWakeLoopsUntilItsAttackIsOver) {
    CRVSpriteRoleSkarvolt* hero = skarvolt();
    ASSERT_NE(hero, nullptr);
    auto* foe = placeAs<TargetDummy>("foe", 800, 100, -1);
    // The wake has to be enabled before setWaking can succeed, and the fight module has to be
    // fetched after it, since waking puts the wake's module in place of the normal one.
    hero->setWakeEnabled(true);
    ASSERT_TRUE(hero->setWaking(true));
    auto* wake = dynamic_cast<CRVSpriteFightSkarvoltWake*>(hero->getFightModule());
    ASSERT_NE(wake, nullptr);
    EXPECT_FLOAT_EQ(wake->getBulletSportTime(), 0.5f);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    // The map's children are searched anew on each call, because the bullet is added only while
    // the hero is being run.
    auto bullets = [&] {
        std::vector<CRVSpriteWeapon*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* weapon = dynamic_cast<CRVSpriteWeapon*>(child)) found.push_back(weapon);
        return found;
    };
    // The Wake action (1 s), then the loop: the bullet leaves the plug-in
    // point small and asleep.
    run({hero}, 1.05f);
    // Action 14 is the loop that follows the Wake action. The 1.05 s run stops just after the
    // change, while the bullet is still near its starting point.
    EXPECT_EQ(hero->getCurrentAction(), 14);
    ASSERT_EQ(bullets().size(), 1u);
    CRVSpriteWeapon* bullet = bullets()[0];
    EXPECT_FALSE(bullet->getActive());
    EXPECT_NEAR(bullet->getPositionX(), 500, 1.0f);
    // The expected height is 100 + 60 + 10 = 170, where the first 100 is the hero's own y.
    EXPECT_NEAR(bullet->getPositionY(), 100 + 60 + 0.2f * 50, 1.5f);
    // Half a second of flight: 1.2 times its size, moved by the two curves'
    // ends (2/3 tile forward, a twelfth of two tiles down), awake.
    const Point launch = bullet->getPosition();
    // The bullet starts out inactive, so its actions are resumed on each step to let the flight go
    // on. The 0.55 s leave a little room beyond the 0.5 s of flight.
    run({hero}, 0.55f, [&] {
        engine::Director::sharedDirector()->getActionManager()->resumeTarget(bullet);
        return true;
    });
    EXPECT_NEAR(bullet->getScaleX(), 1.2f, 0.01f);
    // The distances are 66.7 px forward and 8.3 px down. Here a tile counts as 100 px across but
    // only 50 px high, so two tiles down are 100 px, and a twelfth of that is 8.3.
    EXPECT_NEAR(bullet->getPositionX() - launch.x, 200.0f / 3, 0.5f);
    EXPECT_NEAR(bullet->getPositionY() - launch.y, -100.0f / 12, 0.5f);
    EXPECT_TRUE(bullet->getActive());
    // However long the bullet takes, the wake loops on.
    run({hero}, 5.0f);
    EXPECT_TRUE(hero->isWaking());
    EXPECT_EQ(hero->getCurrentAction(), 14);
    EXPECT_TRUE(wake->getIsWakeLooping());
    // Its attack over, WakeEnd plays and the wake closes.
    hero->notifyWeaponFightFinish();
    run({hero}, 0.6f);
    EXPECT_FALSE(hero->isWaking());
    EXPECT_FALSE(wake->isFighting());
    EXPECT_FALSE(wake->getIsWakeLooping());
    (void)foe;
}

TEST_F(SkarvoltTest, OnlyTheWeaponBoneTakesArmatureDisplaysIntoTheWeaponsArmature) {
    CRVSpriteRoleSkarvolt* hero = skarvolt();
    ASSERT_NE(hero, nullptr);
    engine::Bone* effect = hero->getBone("AttackEffect");
    ASSERT_NE(effect, nullptr);
    // The call returns true even when it changes nothing, so its result proves little. The number
    // of displays before and after is the real evidence.
    const size_t before = effect->getDisplayManager()->getDisplayCount();
    EXPECT_TRUE(hero->changeArmtureDisplay("AttackEffect", "unit", 0));
    EXPECT_EQ(effect->getDisplayManager()->getDisplayCount(), before) << "other bones change nothing";
    // Displays can only be added to a weapon that is itself an armature. This hero's weapon is a
    // sprite, so the call still succeeds and the sprite stays current.
    EXPECT_TRUE(hero->changeArmtureDisplay("Weapon", "unit", 0)) << "a sprite weapon: nothing to add to";
    EXPECT_EQ(hero->getBone("Weapon")->getDisplayManager()->getCurrentDisplayType(),
              engine::DisplayType::Sprite);
}

TEST_F(SkarvoltTest, TheHeroGoesBackToThePoolClean) {
    CRVSpriteRoleSkarvolt* hero = skarvolt();
    ASSERT_NE(hero, nullptr);
    ally(700, 20);
    auto* fight = dynamic_cast<CRVSpriteFightSkarvolt*>(hero->getFightModule());
    fight->changeSpriteAction(CRVSpriteFightSkarvolt::kCureAction);
    fight->checkDamageBonus();
    fight->onRealFight();
    // One section of three has been struck, so the count is not 0 when she leaves and has to be
    // cleared on the way through the pool.
    ASSERT_EQ(fight->getCureCount(), 1);
    // She is also put into her wake, so both the wake state and the cure count have something to
    // leave behind.
    hero->setWakeEnabled(true);
    hero->setWaking(true);
    engine::RefPtr<CRVSpriteRoleSkarvolt> keep(hero);
    hero->onDeadFadeOutFinish();
    auto* again = fromPool<CRVSpriteRoleSkarvolt>("skarvolt", 500, 100, 1);
    // The pool must hand out the very same object, or the checks that follow would look at a hero
    // without a past.
    ASSERT_EQ(again, hero);
    EXPECT_FALSE(again->isWaking());
    auto* fresh = dynamic_cast<CRVSpriteFightSkarvolt*>(again->getFightModule());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getCureCount(), 0);
}

} // namespace

} // namespace engine::test
