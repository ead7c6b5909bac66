// The healing attacks: the healer treats its most wounded allies first,
// the cure attack heals its own unit by a roll per section, and the energy
// sprite heals the unit that owns it and fills its fury.
#include "SkillsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVEnergyCreator.h"
#include "src/battle/skills/CRVSpriteFightCure.h"
#include "src/battle/skills/CRVSpriteFightEnergy.h"
#include "src/battle/skills/CRVSpriteFightTreat.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::test::OwnedDummy;
using engine::test::SeenHit;
using engine::test::TargetDummy;

// Each unit row names its eye row and its attack row. The medic's eye has type mask 1 where the
// others have 2, so it finds units of its own side. The two cure attacks differ in one key,
// "nCureProbabilityTotal", and the two energy attacks differ in the attack frame of 5, which
// leaves time between the start and the hit.
const char* const kUnits = R"({"g":{
    "medic":{"sCustomArm":"unit","sEye":"eye_ally","sFight":"fight_treat","nType":1},
    "curer":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_cure","nType":1},
    "share_curer":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_cure_shared","nType":1},
    "energy":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_energy","nType":4},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_ally":{"nType":2,"nTypeMask":1,"nLayerMask":1},
    "fight_treat":{"sClass":"CRVSpriteFightTreat","nAttackTargetLimit":2,"nAttackTargetLimitWake":1},
    "fight_cure":{"sClass":"CRVSpriteFightCure","nAttackSectionLimit":3,"nCureHpPercent":5,
                  "nCureProbability":100},
    "fight_cure_shared":{"sClass":"CRVSpriteFightCure","nAttackSectionLimit":3,"nCureHpPercent":5,
                         "nCureProbabilityTotal":60,"nCureProbability":100},
    "energy_late":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_energy_late","nType":4},
    "orb":{"sCustomArm":"unit","nType":8,"sMove":"orb_move"},
    "orb_move":{},
    "fight_energy":{"sClass":"CRVSpriteFightEnergy","fSuckBloodFromAp":0.3125,"fAddFury":12.0},
    "fight_energy_late":{"sClass":"CRVSpriteFightEnergy","fSuckBloodFromAp":0.3125,"fAddFury":12.0,
                         "fAttackFrameFight":5.0,"fAttackFrameFight2":5.0}
}})";

// A test picks a row by name through recoverFromServer. The 1001 HP is no multiple of 20, so 5 %
// of it has a fraction and shows the rounding, while 1000 and 2000 divide evenly.
const char* const kServer = R"({"g":{
    "strong":{"MinAp":5,"MaxAp":8},
    "hp1000":{"HP":1000},
    "hp1001":{"HP":1001,"MinAp":5,"MaxAp":8},
    "hp2000":{"HP":2000}
}})";

// The generator's formula: the draw that follows the seed.
int nextDraw(uint32_t& seed) {
    // The unsigned product wraps at 32 bits, which the formula relies on; signed arithmetic would
    // overflow. The seed is taken by reference, so a second call gives the second draw.
    seed = seed * 214013u + 2531011u;
    // The draw is the 15 bits from bit 16 up, so it lies in 0 to 32767. From seed 0 the state
    // becomes 2531011 and the draw is 38.
    return static_cast<int>((seed >> 16) & 0x7fff);
}

// A target that notes the generator's seed at every hit it takes.
class SeedNotingDummy : public TargetDummy {
public:
    // The seed is noted before the base class takes the hit. It is thus the state from which the
    // section's cure roll is drawn, provided that nothing else draws between the hit and that
    // roll.
    bool acceptFight(CRVSpriteFightParam* param) override {
        seeds.push_back(RVBattleRandom::shared()->getSeed());
        return TargetDummy::acceptFight(param);
    }
    std::vector<uint32_t> seeds;
};

// Adds the healing tables to the skills fixture, a helper that runs one whole attack and a filter
// for the heals a unit received from itself.
class SpriteFightHealingTest : public engine::test::SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
    }
    // The function returns void because ASSERT_TRUE needs that. A failed assertion leaves this
    // helper alone and not the test that called it, so the checks after the call still run.
    static void attack(lua_CRVSpriteAI* unit) {
        ASSERT_TRUE(unit->fight());
        // The attack has to be started by fight() first; the behaviour tree then carries it on
        // while runAttack steps it at 60 frames a second.
        unit->enableFightBehaviorTree(true);
        runAttack(unit, 1 / 60.0f);
    }
    // The heals a unit gave itself.
    static std::vector<int> selfHeals(const TargetDummy* unit) {
        // A heal is told from a blow by two marks: the unit is its own attacker and the hit does
        // no attack damage. The amounts stay negative, so a heal of 51 is listed as -51.
        std::vector<int> heals;
        for (const SeenHit& hit : unit->seen)
            if (hit.attacker == unit && !hit.attackDamage) heals.push_back(hit.fixedAddition);
        return heals;
    }
};

TEST_F(SpriteFightHealingTest, TheHealerTreatsTheWeakestAlliesFirstUpToItsLimit) {
    struct Case {
        bool waking;
        std::vector<int> healed; // places of the allies healed, nearest first
    } cases[] = {
        {false, {1, 2}}, // 50 % and 30 %, not the nearer 80 %
        {true, {2}},     // the wake's limit: 30 % alone
    };
    // Each case builds its own units and removes them at the end; otherwise the wounded allies of
    // the first case would still be candidates in the second.
    for (const Case& c : cases) {
        auto* medic = placeAs<TargetDummy>("medic", 500, 100, 1);
        medic->recoverFromServer("strong");
        std::vector<TargetDummy*> allies;
        // The nearest ally is the healthiest and the farthest the weakest. A choice by distance
        // would heal places 0 and 1, so the expected 1 and 2 prove the choice by wounds.
        const std::pair<float, int> places[] = {{505, 800}, {515, 500}, {525, 300}};
        for (auto [x, hp] : places) {
            auto* ally = placeAs<TargetDummy>("dummy", x, 100, 1);
            ally->recoverFromServer("hp1000");
            // The row gives a base of 1000 and this call sets the current HP, so 800, 500 and 300
            // stand for 80, 50 and 30 %.
            ally->setHP(hp);
            allies.push_back(ally);
        }
        // Wake state 2 makes the attack use "nAttackTargetLimitWake", which is 1, instead of the
        // ordinary limit of 2.
        if (c.waking) medic->setWakeState(2);
        attack(medic);
        std::vector<int> healed;
        for (int i = 0; i < 3; ++i)
            if (!allies[i]->seen.empty()) healed.push_back(i);
        EXPECT_EQ(healed, c.healed) << c.waking;
        for (int i : healed) {
            const SeenHit& hit = allies[i]->seen[0];
            // A treatment carries the healer's attack power with its sign turned: MinAp 5 becomes
            // -5 and MaxAp 8 becomes -8, so the "minimum" is the larger number here.
            EXPECT_EQ(hit.minAttack, -5);
            EXPECT_EQ(hit.maxAttack, -8);
            EXPECT_FALSE(hit.attackDamage);
            EXPECT_TRUE(hit.treatment);
        }
        EXPECT_EQ(fightOf(medic)->getAttackCount(), 0) << c.waking;
        // The sort pointer is static and so shared by every healer. It must be null again after
        // the attack, or it would outlast the medic that is removed below.
        EXPECT_EQ(CRVSpriteFightTreat::m_pSort, nullptr);
        medic->removeFromParentAndCleanup(true);
        for (TargetDummy* ally : allies)
            ally->removeFromParentAndCleanup(true);
        endFrame();
    }
}

TEST_F(SpriteFightHealingTest, TheCureChanceIsSharedAmongTheSectionsAndTheHealRoundsUp) {
    struct Chance {
        const char* unit;
        int chance;
    } chances[] = {{"curer", 100}, {"share_curer", 20}};
    // Both attacks have "nCureProbability" 100. Where a total is given it takes precedence and is
    // divided by the section limit: 60 / 3 = 20.
    for (const Chance& c : chances) {
        auto* cure = dynamic_cast<CRVSpriteFightCure*>(fightOf(place(c.unit, 500, 100, 1)));
        ASSERT_NE(cure, nullptr) << c.unit;
        EXPECT_EQ(cure->getCureChance(), c.chance) << c.unit;
    }
    // The amount is the percentage of the HP rounded up: 5 % of 1001 is 50.05 and gives 51, and 10
    // % of 19 is 1.9 and gives 2. An exact 50 is not raised, and no HP gives no heal.
    struct Heal {
        int hp, percent, heal;
    } heals[] = {{1001, 5, 51}, {1000, 5, 50}, {2000, 5, 100}, {19, 10, 2}, {0, 5, 0}};
    for (const Heal& h : heals)
        EXPECT_EQ(CRVSpriteFightCure::cureAmount(h.hp, h.percent), h.heal) << h.hp << " " << h.percent;
}

TEST_F(SpriteFightHealingTest, EverySectionOfTheCureAttackRollsAndHealsTheHostOrItsOwner) {
    // A sure chance: three sections, three heals of 5 % of the base HP.
    auto* curer = placeAs<TargetDummy>("curer", 500, 100, 1);
    curer->recoverFromServer("hp1001");
    // The cure attack needs an enemy to strike, since each heal follows a section of the attack.
    // This enemy stays for the second half of the test as well.
    auto* enemy = placeAs<TargetDummy>("dummy", 520, 100, -1);
    attack(curer);
    EXPECT_EQ(enemy->seen.size(), 3u);
    // One heal for each of the three sections, each 5 % of 1001 rounded up.
    EXPECT_EQ(selfHeals(curer), std::vector<int>(3, -51));

    // Owned by another unit: the owner heals by its own base HP.
    auto* owner = placeAs<TargetDummy>("dummy", 200, 100, 1);
    owner->recoverFromServer("hp2000");
    auto* owned = placeAs<OwnedDummy>("curer", 500, 100, 1);
    owned->recoverFromServer("hp1001");
    // The owner is set before the attack starts, so all three sections heal it and none heals the
    // attacking unit.
    owned->owner = owner;
    attack(owned);
    EXPECT_TRUE(selfHeals(owned).empty());
    ASSERT_EQ(owner->seen.size(), 3u);
    for (const SeenHit& hit : owner->seen) {
        // 5 % of the owner's 2000 is 100. Had the attacker's own base of 1001 been used, this
        // would be -51.
        EXPECT_EQ(hit.fixedAddition, -100);
        // The owner is noted as the attacker of its own heal, the same mark selfHeals looks for.
        EXPECT_EQ(hit.attacker, owner);
        EXPECT_FALSE(hit.attackDamage);
    }
}

TEST_F(SpriteFightHealingTest, TheSharedCureChanceIsRolledOnTheBattleGeneratorAfterEachSection) {
    auto* curer = placeAs<TargetDummy>("share_curer", 500, 100, 1);
    curer->recoverFromServer("hp1001");
    auto* enemy = placeAs<SeedNotingDummy>("dummy", 520, 100, -1);
    // A fixed seed makes the rolls repeatable. It is set once, so the twelve rounds run on through
    // one sequence of draws.
    RVBattleRandom::shared()->setSeed(20261228);
    // Summed over all rounds, because the curer's list of hits is not emptied between them either.
    int expected = 0;
    int between = 0; // rolls a 60 % chance would have healed and 20 % did not
    for (int round = 0; round < 12; ++round) {
        // The notes are cleared for each round so that the count of three below speaks of this
        // round alone.
        enemy->seeds.clear();
        const size_t before = selfHeals(curer).size();
        attack(curer);
        ASSERT_EQ(enemy->seeds.size(), 3u);
        // The draw after each hit is the section's roll.
        for (uint32_t seed : enemy->seeds) {
            // The loop variable is a copy, so advancing it leaves the noted seeds as they are. The
            // roll lies in 0 to 99 and heals when below 20, which is a 20 % chance.
            const int roll = nextDraw(seed) % 100;
            expected += roll < 20;
            between += roll >= 20 && roll < 60;
        }
        EXPECT_EQ(selfHeals(curer).size(), static_cast<size_t>(expected)) << round;
        // 90 steps of 1/60 s make 1.5 s. The unit and its attack are both stepped, so that the
        // next round's fight() can start.
        for (int i = 0; i < 90; ++i) { // the cool-down
            curer->update(1 / 60.0f);
            fightOf(curer)->update(1 / 60.0f);
        }
        ASSERT_GE(selfHeals(curer).size(), before);
    }
    // These two checks keep the test from passing emptily. Without a roll from 20 to 59, an attack
    // that used the undivided 60 % would give the same heals.
    EXPECT_GT(expected, 0);
    EXPECT_GT(between, 0);
}

// A role that writes down the hits it takes, as the dummy does.
class RoleOwner : public lua_CRVSpriteRole {
public:
    // The base class is not called, so the hit is noted without being carried out here, and true
    // reports it as taken.
    bool acceptFight(CRVSpriteFightParam* param) override {
        fixed.push_back(param->m_nFixedAddition);
        return true;
    }
    std::vector<int> fixed;
};

TEST_F(SpriteFightHealingTest, TheEnergyHealsALivingOwnerItReachesAndFillsTheFuryOfARole) {
    struct Case {
        const char* what;
        const char* sprite;
        bool role;
        int hp;
        float x; // where the owner stands; the sprite is at 500
        bool starts;
        bool diesBeforeTheHit;
        std::vector<int> heals;
        float fury;
    } cases[] = {
        {"a role within reach", "energy", true, 1000, 510, true, false, {-3}, 12}, // 8 x 0.3125 = 2.5 gives 3
        {"a unit within reach", "energy", false, 1000, 510, true, false, {-3}, 0},
        {"a dead role", "energy", true, 0, 510, false, false, {}, 0},
        {"a role that dies before the hit", "energy_late", true, 1000, 510, true, true, {}, 0},
        {"a role out of reach", "energy", true, 1000, 900, false, false, {}, 0},
    };
    for (const Case& c : cases) {
        // The two dummies are unrelated pointer types, so one branch is cast to the common base to
        // give the conditional a type.
        lua_CRVSpriteAI* owner = c.role
                                     ? static_cast<lua_CRVSpriteAI*>(placeAs<RoleOwner>("dummy", c.x, 100, 1))
                                     : placeAs<TargetDummy>("dummy", c.x, 100, 1);
        owner->recoverFromServer("hp1000");
        owner->setHP(c.hp);
        auto* energy = placeAs<OwnedDummy>(c.sprite, 500, 100, 1);
        energy->recoverFromServer("strong");
        energy->owner = owner;
        // A dead owner, or one 400 pixels away, already keeps the attack from starting. An owner
        // that dies later does not, and is caught at the hit instead.
        EXPECT_EQ(energy->fight(), c.starts) << c.what;
        energy->enableFightBehaviorTree(true);
        // The attack has begun but its frame 5 has not been reached, so the hit has to look at the
        // owner's HP again.
        if (c.diesBeforeTheHit) owner->setHP(0);
        runAttack(energy, 1 / 60.0f);
        std::vector<int> heals;
        // The flag that chose the class above also chooses the cast, so each static_cast meets the
        // type that was really placed.
        if (c.role)
            heals = static_cast<RoleOwner*>(owner)->fixed;
        else
            for (const SeenHit& hit : static_cast<TargetDummy*>(owner)->seen)
                if (!hit.attackDamage) heals.push_back(hit.fixedAddition);
        EXPECT_EQ(heals, c.heals) << c.what;
        EXPECT_FLOAT_EQ(owner->getFury(), c.fury) << c.what;
        energy->removeFromParentAndCleanup(true);
        owner->removeFromParentAndCleanup(true);
        endFrame();
    }
}

TEST_F(SpriteFightHealingTest, AnEnergyGoesHomeToTheAttackerOrToTheUnitThatOwnsTheAttackingWeapon) {
    // A medic is used because it has an attack module, which is what the creator is given to find
    // the attacker.
    auto* role = placeAs<TargetDummy>("medic", 300, 100, 1);
    auto* weapon = placeAs<OwnedDummy>("energy", 600, 100, 1); // an attacking weapon of the role
    weapon->owner = role;
    auto* stray = placeAs<OwnedDummy>("energy", 700, 100, 1); // a weapon nobody owns
    // The role is a rebel and its weapon is not. The expected flags thus show that the orb takes
    // the mark from the attacker and not from the home it flies to.
    role->setRebel(true);
    struct Case {
        const char* what;
        lua_CRVSpriteAI* attacker;
        lua_CRVSpriteAI* home; // null: nothing happens
        bool rebel;
    } cases[] = {
        {"the attacker", role, role, true},
        {"the attacking weapon's owner", weapon, role, false},
        {"a weapon without owner", stray, nullptr, false},
    };
    for (const Case& c : cases) {
        auto* orb = placeAs<CRVSpriteWeapon>("orb", 900, 100, 1);
        // The orb is first taken off the map and made inactive. Being on the map and active
        // afterwards can then come only from the call under test.
        orb->removeFromParentAndCleanup(false);
        orb->setActive(false);
        CRVEnergyCreator::setEnergyToFightSpriteHost(
            orb, dynamic_cast<CRVSpriteFight*>(c.attacker->getFightModule()));
        EXPECT_EQ(orb->getHost(), c.home) << c.what;
        EXPECT_EQ(orb->getActive(), c.home != nullptr) << c.what;
        // With no home the orb is neither put back on the map nor woken.
        EXPECT_EQ(orb->getParent() == static_cast<engine::Node*>(m_pMap), c.home != nullptr) << c.what;
        EXPECT_EQ(orb->getRebel(), c.rebel) << c.what;
        ASSERT_NE(orb->getMoveModule(), nullptr);
        // The destination equals the host, or is null along with it. The empty "orb_move" row is
        // there to give the orb its move module.
        EXPECT_EQ(orb->getMoveModule()->getDestnNode(), c.home) << c.what;
        orb->removeFromParentAndCleanup(true);
    }
    auto* orb = placeAs<CRVSpriteWeapon>("orb", 900, 100, 1);
    // A null attack leaves the orb without a host, and a null orb must simply be passed over.
    CRVEnergyCreator::setEnergyToFightSpriteHost(orb, nullptr);
    CRVEnergyCreator::setEnergyToFightSpriteHost(nullptr,
                                                 dynamic_cast<CRVSpriteFight*>(role->getFightModule()));
    EXPECT_EQ(orb->getHost(), nullptr);
}

} // namespace
