// Savrenne: 1.7 s after her Wake action she swaps her displays, attacks
// faster and hits five targets around the first with fire raised by 20,
// scaled like wake hits; the swap ends between attacks, the displays return
// exactly to her weapon, and a pooled Savrenne keeps nothing of it.
#include "HeroesBattleFixture.h"

#include "src/battle/heroes/CRVSpriteRoleSavrenne.h"
#include "src/battle/units/CRVSpriteFightParam.h"

#include "engine/armature/Bone.h"

namespace engine::test {

namespace {

// The sa_fight rectangle is what lets the wake attack reach past its first target. The foe entry
// carries no sClass, because the tests place their own dummy class under that name.
const char* const kUnits = R"({"g":{
    "savrenne":{"sCustomArm":"hero","sClass":"CRVSpriteRoleSavrenne","sEye":"eye","sFight":"sa_fight","nType":1},
    "sa_fight":{"sClass":"CRVSpriteFightSavrenne","ptAttackExpandUnitLB":"{-3,-1}","ptAttackExpandUnitRT":"{3,1}"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "foe":{"sCustomArm":"unit","sEye":"eye","nType":1}
}})";
// The expected numbers come from here: the wake time is 3 x 1^0.6 + 2 = 5, fire goes from 7 to 27,
// and the injury rate of 0.6 and interval of 2.0 are what she must return to. MinAp equals MaxAp,
// so there is no spread in her attack.
const char* const kServer = R"({"g":{"swap":{"SkillInjuryTimer":3.0,"GrowthFactor":1.0,"AttackInterval":2.0,
    "FireAp":7,"InjuryRates":0.6,"MinAp":10,"MaxAp":10}}})";

// A target that writes down the attacker's fire value and the hit's wake
// scaling as it was hit.
class FireWitness : public TargetDummy {
public:
    // The attacker has to be read during the hit, because her raised fire is given back before
    // onRealFight returns. A hit without an attacker is written down as -1, which matches no
    // expected value.
    bool acceptFight(CRVSpriteFightParam* param) override {
        fire.push_back(param->m_pAttacker ? param->m_pAttacker->getFireAp() : -1);
        scaled.push_back(param->m_bSkillHit != 0);
        return TargetDummy::acceptFight(param);
    }
    // Both lists grow by one entry per hit, so the same index in each describes the same hit.
    std::vector<int> fire;
    std::vector<bool> scaled;
};

class SavrenneTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        // Each resource is an armature with one sprite bone. They are written before any hero
        // exists, so the swap finds them by the names the tests later read back from the bones.
        for (const char* name : {"Savrenne_SpiFight1", "Savrenne_SpiFight2", "Savrenne_WakeWeapon"})
            writeResource(std::string("sprite s 4x4\narmature ") + name + "\nbone s - display=sprite:s\n",
                          name);
        loadUnits(kUnits);
        loadServerItems(kServer);
        logPlugins();
    }
    CRVSpriteRoleSavrenne* savrenne() {
        return fromPool<CRVSpriteRoleSavrenne>("savrenne", 500, 100, 1, "swap");
    }
    // A missing bone or an empty display slot gives an empty string, so a comparison with a
    // display name fails instead of dereferencing null.
    static std::string shown(Lua_ArmSprite* unit, const char* bone) {
        engine::Bone* b = unit->getBone(bone);
        const engine::DisplayData* data = b ? b->getDisplayManager()->getCurrentDisplayData() : nullptr;
        return data ? data->name : "";
    }
};

TEST_F(SavrenneTest, TheSwapStartsAfterTheWakeActionAndEndsOnlyBetweenAttacks) {
    CRVSpriteRoleSavrenne* hero = savrenne();
    ASSERT_NE(hero, nullptr);
    // These two starting values are the baseline that the end of the swap is measured against.
    ASSERT_EQ(shown(hero, "Weapon"), "blade");
    ASSERT_FLOAT_EQ(hero->getAttackInterval(), 2.0f);
    // Action 8 is her Wake action. She counts as transformed at once, while the displays follow
    // only 1.7 s later.
    hero->changeAction(8);
    EXPECT_TRUE(hero->getTransformed());
    EXPECT_FLOAT_EQ(hero->getWakeButtonTime(), 5.0f) << "3 x 1^0.6 + 2";
    // The two runs bracket the moment of the swap: 1.65 s is just before 1.7 s, and 1.75 s is just
    // after it.
    run({hero}, 1.65f);
    EXPECT_EQ(shown(hero, "Weapon"), "blade");
    run({hero}, 0.1f);
    ASSERT_TRUE(hero->isWakeState());
    EXPECT_EQ(shown(hero, "Weapon"), "Savrenne_WakeWeapon");
    EXPECT_EQ(shown(hero, "AttackEffect"), "Savrenne_SpiFight2");
    EXPECT_FLOAT_EQ(hero->getInjuryRates(), 1.0f);
    EXPECT_FLOAT_EQ(hero->getActionRateFactor(), 1.5f);
    EXPECT_FLOAT_EQ(hero->getAttackInterval(), 1.0f);
    // At 1.7 + 5 s the keeping ends while she fights: the swap waits.
    run({hero}, 4.9f);
    // The clock stands at 1.75 + 4.9 = 6.65 s, just short of 6.7 s. The fight action must begin
    // before that moment, or the swap would end with nothing to hold it back.
    hero->changeAction(1);
    run({hero}, 0.1f);
    EXPECT_EQ(hero->getHenshin()->getStatus(), 2);
    EXPECT_EQ(shown(hero, "Weapon"), "Savrenne_WakeWeapon");
    run({hero}, 0.1f);
    EXPECT_EQ(hero->getHenshin()->getStatus(), 2) << "still in the fight action";
    // Between attacks it ends on the next step.
    hero->changeAction(2);
    // A single short run is enough, since the keeping time is already over and only the fight
    // action was delaying the end.
    run({hero}, 0.05f);
    EXPECT_EQ(hero->getHenshin()->getStatus(), -1);
    EXPECT_EQ(shown(hero, "Weapon"), "blade") << "exactly the weapon she had";
    // The swapped-in display is an armature, so the type is checked as well as the name to show
    // that the slot holds a sprite again.
    EXPECT_EQ(hero->getBone("Weapon")->getDisplayManager()->getCurrentDisplayType(),
              engine::DisplayType::Sprite);
    EXPECT_FLOAT_EQ(hero->getInjuryRates(), 0.6f);
    EXPECT_FLOAT_EQ(hero->getActionRateFactor(), 1.0f);
    EXPECT_FLOAT_EQ(hero->getAttackInterval(), 2.0f);
    EXPECT_FALSE(hero->getTransformed());
}

TEST_F(SavrenneTest, HerAttackHitsFiveAroundTheFirstWithFireWhileSheKeepsHerWakeState) {
    CRVSpriteRoleSavrenne* hero = savrenne();
    ASSERT_NE(hero, nullptr);
    auto* fight = dynamic_cast<CRVSpriteFightSavrenne*>(hero->getFightModule());
    ASSERT_NE(fight, nullptr);
    std::vector<FireWitness*> foes;
    // Seven foes stand 20 px apart from 600 to 720, two more than the wake attack may hit, so a
    // count of five shows the limit at work.
    for (int i = 0; i < 7; ++i)
        foes.push_back(placeAs<FireWitness>("foe", 600 + 20 * i, 100, -1));
    struct Case {
        const char* what;
        bool keeping;
        int hit;
        int fire;
        bool scaled;
    };
    // Fire in the second row is 7 + 20 = 27. The plain row has to come first, because nothing in
    // the loop ends the wake state again.
    const Case cases[] = {{"plain", false, 1, 7, false}, {"in the wake state", true, 5, 27, true}};
    for (const Case& c : cases) {
        // The same foes serve both rows, so the hits of the previous row must be forgotten first.
        for (FireWitness* foe : foes) {
            foe->fire.clear();
            foe->scaled.clear();
        }
        if (c.keeping) {
            hero->changeAction(8);
            run({hero}, 1.75f);
            ASSERT_TRUE(hero->isWakeState());
        }
        CRVSpriteTargetList* targets = CRVSpriteTargetManager::share()->get();
        // Only the first foe is handed over. The other four of the wake row have to be found by
        // the attack itself, around this one.
        targets->add(foes[0]);
        fight->setPreTarget(targets);
        fight->preTargetToMainTarget();
        fight->checkDamageBonus();
        fight->onRealFight();
        int hit = 0;
        for (FireWitness* foe : foes)
            for (size_t i = 0; i < foe->fire.size(); ++i) {
                ++hit;
                EXPECT_EQ(foe->fire[i], c.fire) << c.what;
                EXPECT_EQ(foe->scaled[i], c.scaled) << c.what;
            }
        EXPECT_EQ(hit, c.hit) << c.what;
        // Fire, target limit and attack type are changed for the length of the hit only. If one
        // stayed raised, the next attack would build on it, for example with 47 fire instead of
        // 27.
        EXPECT_EQ(hero->getFireAp(), 7) << c.what << ": given back";
        EXPECT_EQ(fight->getTargetLimit(), 1) << c.what;
        EXPECT_EQ(fight->getAttackType(), 1) << c.what;
    }
}

TEST_F(SavrenneTest, SheGoesBackToThePoolWithHerOwnWeaponAndValues) {
    CRVSpriteRoleSavrenne* hero = savrenne();
    ASSERT_NE(hero, nullptr);
    hero->changeAction(8);
    // At 2.0 s the swap is past its start at 1.7 s and far from its end, so she leaves the field
    // in the middle of it.
    run({hero}, 2.0f);
    ASSERT_TRUE(hero->isWakeState());
    // The reference keeps the object alive through its removal, so the pointer can still be
    // compared afterwards.
    engine::RefPtr<CRVSpriteRoleSavrenne> keep(hero);
    hero->onDeadFadeOutFinish();
    auto* again = savrenne();
    // Getting the same object back matters: a newly built hero would pass the checks below without
    // proving that anything was cleaned up.
    ASSERT_EQ(again, hero);
    EXPECT_FALSE(again->isWakeState());
    EXPECT_EQ(shown(again, "Weapon"), "blade");
    EXPECT_FLOAT_EQ(again->getActionRateFactor(), 1.0f);
    EXPECT_FLOAT_EQ(again->getAttackInterval(), 2.0f);
    EXPECT_FALSE(again->getTransformed());
}

} // namespace

} // namespace engine::test
