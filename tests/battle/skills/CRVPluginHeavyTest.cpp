// Talent plugins: the talents that change hits, statuses and units while
// they are switched on, the named talents with their own numbers, the
// heals run once and the aura executor; and that a talent plugin going
// back to the pool no longer hears the battle.
#include "PluginTestSupport.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/skills/CRVPluginExecutor.h"
#include "src/battle/skills/CRVPluginHeavy.h"
#include "src/battle/skills/CRVPluginHeavyLinDongJiuTian.h"
#include "src/battle/skills/CRVPluginHeavyLongDan.h"
#include "src/battle/skills/CRVPluginHeavyMoQi.h"
#include "src/battle/skills/CRVPluginHeavyNiJing.h"
#include "src/battle/skills/CRVPluginHeavyNurse.h"
#include "src/battle/skills/CRVPluginHeavyShield.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStatusParam.h"

#include "engine/base/Assert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::test {

namespace {

const char* const kTalentItems = R"({"g":{
    "mate":{"nType":1},
    "apAtAttack":{"sClass":"CRVPluginHeavy","fApPercent":0.5,
        "lsxFunctions":["bAddApPercentAtAttack","bAddApPercentAtAttack_Exit"],
        "bAddApPercentAtAttack":true,"bAddApPercentAtAttack_Exit":false},
    "apByDef":{"sClass":"CRVPluginHeavy","fApByDefPercent":0.25},
    "harmByHp":{"sClass":"CRVPluginHeavy","nAttackAttribute":1,"fHarmByHpPercent":0.01},
    "harmByHpIce":{"sClass":"CRVPluginHeavy","nAttackAttribute":2,"fHarmByHpPercent":0.01},
    "cureBonus":{"sClass":"CRVPluginHeavy","nCureBonusOdds":100,"fCureBonus":1.5},
    "timeBonus":{"sClass":"CRVPluginHeavy","po2Status":[3],"fTimeBonus":2.0},
    "nijing":{"sClass":"CRVPluginHeavyNiJing","fHurtInPercent":0.1,"fAcceptBonus":0.05},
    "nijingOff":{"sClass":"CRVPluginHeavyNiJing","fHurtInPercent":0.0005,"fAcceptBonus":0.05},
    "shield":{"sClass":"CRVPluginHeavyShield","fLifeTime":10.0},
    "moqi":{"sClass":"CRVPluginHeavyMoQi","fApPercent":0.1,"nMaxLevel":3},
    "longdan":{"sClass":"CRVPluginHeavyLongDan","fUnbeatableTime":3.0,"fApPercent":0.5,"fSpeedRate":0.25},
    "aura":{"sClass":"CRVPluginExecutor"},
    "enchant":{"sClass":"CRVPluginHeavy","nArmyType":3,"nFireAp":5},
    "drainFoes":{"sClass":"CRVPluginHeavy","nDeadTargetType":2},
    "drainAll":{"sClass":"CRVPluginHeavy","nDeadTargetType":3},
    "lindong":{"sClass":"CRVPluginHeavyLinDongJiuTian","nAttackCount":2,"nAttackTargetNum":2},
    "auraA":{"sClass":"LifeProbe"},
    "auraB":{"sClass":"LifeProbe"}
}})";

const char* const kServer = R"({"g":{
    "stats":{"HP":1000,"MinAp":100,"MaxAp":100,"InjuryRates":0.5,"Dp":40,"FireAp":3},
    "archer":{"HP":100,"ArmyBaseType":3},
    "spearman":{"HP":100,"ArmyBaseType":2}
}})";

// A hit of the attacker on the target.
struct Hit : CRVSpriteFightParam {
    Hit(lua_CRVSpriteAI* attacker, lua_CRVSpriteAI* target, int minAttack, int maxAttack, int damage = 0) {
        m_pAttacker = attacker;
        m_pTarget = target;
        m_nMinAttack = minAttack;
        m_nMaxAttack = maxAttack;
        m_nDamage = m_nBaseDamage = damage;
    }
};

// A unit that answers whether it has statuses, as a role's status control.
class StatusHolder : public lua_CRVSpriteAI {
public:
    bool hasMultiStatus(uint32_t bits) const override { return (bits & held) != 0; }
    uint32_t held = 0;
};

// A unit that counts as a hero.
class HeroUnit : public lua_CRVSpriteAI {
public:
    bool isHero() const override { return true; }
};

class TalentTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        loadUnits(kTalentItems);
        loadServerItems(kServer);
        m_pMate = withStats(place("mate", 350, 100, 1));
        m_pFoe = withStats(place("mate", 450, 100, -1));
    }
    void TearDown() override {
        engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
        CRVNotificationCenter::purgeNotificationCenter();
        PluginTest::TearDown();
    }
    template <class T> static T* withStats(T* unit) {
        if (unit) unit->recoverFromServer("stats");
        return unit;
    }
    // A talent plugin from the pool on the target, cast by the host.
    template <class T = CRVPluginHeavy> T* talent(const char* name, lua_CRVSpriteAI* target) {
        auto* plugin = dynamic_cast<T*>(CRVSpriteCatch::share()->getPlug(name, 1, true));
        if (!plugin) return nullptr;
        m_held.emplace_back(plugin);
        plugin->setHost(target);
        plugin->setTarget(target);
        return plugin;
    }
    static void post(const char* name, engine::Object* object) {
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
    }
    lua_CRVSpriteAI* m_pMate = nullptr;
    lua_CRVSpriteAI* m_pFoe = nullptr;
    std::vector<engine::RefPtr<CRVPlugin>> m_held;
};

} // namespace

// The talents on the hits: the record after one post, per attacker and
// kind of hit. The talent's target is the host (side 1); the mate is
// allied, the foe is not.
TEST_F(TalentTest, HitTalentsChangeTheRecordOnlyWhenTheirConditionsHold) {
    struct Case {
        const char* what;
        const char* item;
        void (CRVPluginHeavy::*on)(bool);
        const char* notice;
        bool byMate; // else by the foe
        bool onFoe;  // the hit lands on the foe, else on the mate
        bool damage; // a damage hit, else a cure
        int expectMin, expectMax, expectDamage;
    };
    const Case cases[] = {
        // min/max 10/15 grow by half, truncated: 15/22.
        {"allied attacker", "apAtAttack", &CRVPluginHeavy::addApPercentAtAttack, notification::AcceptingFight,
         true, true, true, 15, 22, 100},
        {"enemy attacker", "apAtAttack", &CRVPluginHeavy::addApPercentAtAttack, notification::AcceptingFight,
         false, false, true, 10, 15, 100},
        {"cure hit", "apAtAttack", &CRVPluginHeavy::addApPercentAtAttack, notification::AcceptingFight, true,
         true, false, 10, 15, 100},
        // the mate's Dp 40 x 0.25 on both bounds.
        {"defence to attack", "apByDef", &CRVPluginHeavy::addApByDefPercent, notification::AcceptingFight,
         true, true, true, 20, 25, 100},
        {"defence, enemy", "apByDef", &CRVPluginHeavy::addApByDefPercent, notification::AcceptingFight, false,
         false, true, 10, 15, 100},
        // the foe's HP 1000 x 0.01 on the damage, the mate's fire attack is 3.
        {"harm by HP", "harmByHp", &CRVPluginHeavy::harmByHpAsAttributes,
         notification::AcceptingFightDefensePotion, true, true, true, 10, 15, 110},
        {"harm by HP, no ice", "harmByHpIce", &CRVPluginHeavy::harmByHpAsAttributes,
         notification::AcceptingFightDefensePotion, true, true, true, 10, 15, 100},
        {"harm by HP on an ally", "harmByHp", &CRVPluginHeavy::harmByHpAsAttributes,
         notification::AcceptingFightDefensePotion, false, false, true, 10, 15, 100},
        // a cure of an ally grows by half of its base.
        {"cure bonus", "cureBonus", &CRVPluginHeavy::bonusForCure, notification::AcceptingFightDefensePotion,
         false, false, false, 10, 15, 150},
        {"cure bonus, damage", "cureBonus", &CRVPluginHeavy::bonusForCure,
         notification::AcceptingFightDefensePotion, false, false, true, 10, 15, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRVPluginHeavy* plugin = talent(c.item, m_pHost);
        ASSERT_NE(plugin, nullptr);
        (plugin->*c.on)(true);
        Hit p(c.byMate ? m_pMate : m_pFoe, c.onFoe ? m_pFoe : m_pMate, 10, 15, 100);
        p.m_bAttackDamage = c.damage;
        p.m_bTreatment = !c.damage;
        post(c.notice, &p);
        EXPECT_EQ(p.m_nMinAttack, c.expectMin);
        EXPECT_EQ(p.m_nMaxAttack, c.expectMax);
        EXPECT_EQ(p.m_nDamage, c.expectDamage);
        (plugin->*c.on)(false);
        Hit after(m_pMate, m_pFoe, 10, 15, 100);
        post(c.notice, &after);
        EXPECT_EQ(after.m_nMaxAttack, 15) << "switched off";
        EXPECT_EQ(after.m_nDamage, 100) << "switched off";
    }
}

TEST_F(TalentTest, HarmPercentForStatusNeedsAnEnemyWithOneOfTheStatuses) {
    auto* holder = withStats(placeAs<StatusHolder>("mate", 460, 100, -1));
    ASSERT_NE(holder, nullptr);
    loadUnits(R"({"g":{"harm":{"sClass":"CRVPluginHeavy","po2Status":[3,5],"fHarmPercent":0.3}}})");
    CRVPluginHeavy* plugin = talent("harm", m_pHost);
    ASSERT_NE(plugin, nullptr);
    plugin->addHarmPercentForStatus(true);
    struct Case {
        uint32_t held;
        int damage;
        float labelScale;
    };
    // base 100: +30 and a larger label with status 3 or 5, nothing with 4.
    const Case cases[] = {{1u << 3, 130, 1.4f}, {1u << 5, 130, 1.4f}, {1u << 4, 100, 1.0f}, {0, 100, 1.0f}};
    for (const Case& c : cases) {
        holder->held = c.held;
        Hit p(m_pMate, holder, 10, 15, 100);
        post(notification::AcceptingFightDefensePotion, &p);
        EXPECT_EQ(p.m_nDamage, c.damage) << c.held;
        EXPECT_FLOAT_EQ(p.m_fLabelScale, c.labelScale) << c.held;
    }
}

TEST_F(TalentTest, StatusTimeBonusForAlliedHostsOfTheListedKinds) {
    CRVPluginHeavy* plugin = talent("timeBonus", m_pHost);
    ASSERT_NE(plugin, nullptr);
    plugin->addStatusTimeBonus(true);
    struct Case {
        lua_CRVSpriteAI* host;
        int kind;
        float bonus;
    };
    const Case cases[] = {{m_pMate, 3, 2.0f}, {m_pMate, 4, 0.0f}, {m_pFoe, 3, 0.0f}, {nullptr, 3, 0.0f}};
    for (const Case& c : cases) {
        CRVStatusParam status;
        status.host = c.host;
        status.kind = c.kind;
        post(notification::StatusBegin, &status);
        EXPECT_FLOAT_EQ(status.timeBonus, c.bonus) << c.kind;
    }
}

// A talent plugin that goes back to the pool without its exit keys (run
// once on a unit) or is reset leaves every notification: a later hit
// neither reaches it nor changes.
TEST_F(TalentTest, ATalentTrashedOrResetWithoutItsExitNoLongerObserves) {
    CRVNotificationCenter* center = CRVNotificationCenter::sharedNotificationCenter();
    const std::vector<std::pair<const char*, std::function<void(CRVPluginHeavy*)>>> ways = {
        {"run once",
         [this](CRVPluginHeavy* p) { CRVUnitPluginServices::shared()->executePluginOnce(p, m_pHost); }},
        {"trashed",
         [this](CRVPluginHeavy* p) {
             p->execute(m_pHost);
             p->trashNow();
         }},
        {"reset",
         [this](CRVPluginHeavy* p) {
             p->execute(m_pHost);
             p->reset();
         }},
    };
    for (const auto& [what, end] : ways) {
        SCOPED_TRACE(what);
        CRVPluginHeavy* plugin = talent("apAtAttack", m_pHost);
        ASSERT_NE(plugin, nullptr);
        plugin->execute(m_pHost);
        ASSERT_TRUE(center->observerExisted(plugin, notification::AcceptingFight));
        end(plugin);
        EXPECT_FALSE(center->observerExisted(plugin, notification::AcceptingFight));
        Hit p(m_pMate, m_pFoe, 10, 15);
        post(notification::AcceptingFight, &p);
        EXPECT_EQ(p.m_nMaxAttack, 15);
    }
}

// NiJing with 0.1 of a base HP of 1000: each 100 taken adds 0.05 to the
// accept bonus, the rest carries over; a cure clears the bonus.
TEST_F(TalentTest, NiJingRaisesTheAcceptBonusByEachStepOfDamageTaken) {
    auto* plugin = talent<CRVPluginHeavyNiJing>("nijing", m_pMate);
    ASSERT_NE(plugin, nullptr);
    plugin->addAcceptBonusByGetHurt(true);
    struct Step {
        int damage;
        float bonus;
        float carried;
    };
    const Step steps[] = {{60, 0.0f, 60}, {60, 0.05f, 20}, {90, 0.10f, 10}, {250, 0.20f, 60}, {-5, 0.0f, 60}};
    for (const Step& s : steps) {
        Hit p(m_pFoe, m_pMate, 0, 0, s.damage);
        post(notification::AcceptingFightEnd, &p);
        EXPECT_NEAR(m_pMate->getAcceptBonus(), s.bonus, 1e-5) << s.damage;
        EXPECT_NEAR(plugin->getAccumulated(), s.carried, 1e-3) << s.damage;
    }
    // Hits on another unit, and on a dead target, count nothing.
    Hit other(m_pMate, m_pFoe, 0, 0, 500);
    post(notification::AcceptingFightEnd, &other);
    m_pMate->setHP(0);
    Hit dead(m_pFoe, m_pMate, 0, 0, 500);
    post(notification::AcceptingFightEnd, &dead);
    EXPECT_NEAR(plugin->getAccumulated(), 60, 1e-3);
    plugin->reset();
    EXPECT_EQ(plugin->getAccumulated(), 0);

    // Below 0.001 of the HP a step the talent does nothing.
    m_pMate->setHP(1000);
    auto* off = talent<CRVPluginHeavyNiJing>("nijingOff", m_pMate);
    off->addAcceptBonusByGetHurt(true);
    Hit p(m_pFoe, m_pMate, 0, 0, 900);
    post(notification::AcceptingFightEnd, &p);
    EXPECT_EQ(m_pMate->getAcceptBonus(), 0);
}

// A shield of 50: a first hit of 30 deals 1 and leaves 21; a first hit of
// 70 deals 20 and ends the shield (its life time becomes 0); a hit of
// exactly what is left deals 1 and ends it.
TEST_F(TalentTest, ShieldAbsorbsDamageUntilItBreaks) {
    struct Case {
        std::vector<int> hits;
        std::vector<int> dealt;
        int pointsLeft;
        bool ended;
    };
    const Case cases[] = {
        {{30}, {1}, 21, false},       {{70}, {20}, -20, true},     {{50}, {1}, 0, true},
        {{30, 30}, {1, 9}, -9, true}, {{30, 21}, {1, 1}, 0, true}, {{30, 20}, {1, 1}, 2, false},
    };
    for (const Case& c : cases) {
        auto* shield = talent<CRVPluginHeavyShield>("shield", m_pMate);
        ASSERT_NE(shield, nullptr);
        shield->effectAtAttack(true);
        shield->setPoints(50);
        std::vector<int> dealt;
        for (int d : c.hits) {
            Hit p(m_pFoe, m_pMate, 0, 0, d);
            post(notification::AcceptingFightRealHitBefore, &p);
            dealt.push_back(p.m_nDamage);
        }
        EXPECT_EQ(dealt, c.dealt) << c.hits[0];
        EXPECT_EQ(shield->getPoints(), c.pointsLeft) << c.hits[0];
        EXPECT_EQ(shield->getLifeTime() == 0, c.ended) << c.hits[0];
        shield->effectAtAttack(false);
    }
}

// Switched on, the shield fills from its host's rolled attack times its
// injury rates, plus 1: 100 x 0.5 + 1. Hits on other units pass.
TEST_F(TalentTest, ShieldFillsFromItsHostAndGuardsOnlyItsTarget) {
    auto* shield = talent<CRVPluginHeavyShield>("shield", m_pMate);
    ASSERT_NE(shield, nullptr);
    shield->effectAtAttack(true);
    EXPECT_EQ(shield->getPoints(), 51);
    Hit p(m_pMate, m_pFoe, 0, 0, 30);
    post(notification::AcceptingFightRealHitBefore, &p);
    EXPECT_EQ(p.m_nDamage, 30);
    shield->reset();
    EXPECT_EQ(shield->getPoints(), 0);
}

// MoQi with level cap 3 and 0.1 a level: the first hit on a unit gets no
// bonus, the next 1x, 2x, 3x, 3x; another unit starts again; a death
// clears the unit's gas.
TEST_F(TalentTest, MoQiGasGrowsPerHitUnitUpToItsCap) {
    auto* moqi = talent<CRVPluginHeavyMoQi>("moqi", m_pMate);
    ASSERT_NE(moqi, nullptr);
    moqi->effectAtAttack(true);
    const int expected[] = {100, 110, 120, 130, 130};
    for (int max : expected) {
        Hit p(m_pMate, m_pFoe, 100, 100);
        post(notification::AcceptingFight, &p);
        EXPECT_EQ(p.m_nMaxAttack, max);
        EXPECT_EQ(p.m_nMinAttack, max);
    }
    EXPECT_EQ(moqi->getMagicGasLevel(m_pFoe), 3);
    Hit other(m_pMate, m_pTarget, 100, 100);
    post(notification::AcceptingFight, &other);
    EXPECT_EQ(other.m_nMaxAttack, 100);
    // Later sections and other attackers leave the gas alone.
    Hit later(m_pMate, m_pTarget, 100, 100);
    later.m_bLaterSection = 1;
    post(notification::AcceptingFight, &later);
    Hit foreign(m_pHost, m_pTarget, 100, 100);
    post(notification::AcceptingFight, &foreign);
    EXPECT_EQ(later.m_nMaxAttack, 100);
    EXPECT_EQ(foreign.m_nMaxAttack, 100);
    EXPECT_EQ(moqi->getMagicGasLevel(m_pTarget), 1);
    post(notification::RoleDead, m_pFoe);
    EXPECT_EQ(moqi->getMagicGasLevel(m_pFoe), 0);
    EXPECT_EQ(moqi->getGasCount(), 1u);
    // A unit back from the pool under a new id starts without gas.
    m_pTarget->takeNewUnitID();
    EXPECT_EQ(moqi->getMagicGasLevel(m_pTarget), 0);
    moqi->reset();
    EXPECT_EQ(moqi->getGasCount(), 0u);
}

// The fire enchantment: weapons born on the map to allied units of the
// configured army type burn with more fire; others keep theirs.
TEST_F(TalentTest, EnchantFireLightsTheWeaponsOfTheConfiguredArmyType) {
    CRVPluginHeavy* plugin = talent("enchant", m_pHost);
    ASSERT_NE(plugin, nullptr);
    plugin->enchantFire(true);
    lua_CRVSpriteAI* archer = place("mate", 320, 100, 1);
    lua_CRVSpriteAI* spearman = place("mate", 330, 100, 1);
    lua_CRVSpriteAI* foe = place("mate", 600, 100, -1);
    archer->recoverFromServer("archer");
    spearman->recoverFromServer("spearman");
    foe->recoverFromServer("archer");
    struct Case {
        const char* what;
        lua_CRVSpriteAI* owner;
        int side;
        int type;
        int fire;
    };
    const Case cases[] = {
        {"an archer's arrow", archer, 1, 4, 5},       {"a spearman's spear", spearman, 1, 4, 0},
        {"an enemy archer's", foe, -1, 4, 0},         {"not a weapon", archer, 1, 1, 0},
        {"a weapon without owner", nullptr, 1, 4, 0},
    };
    for (const Case& c : cases) {
        auto* weapon = placeAs<OwnedDummy>("mate", 340, 100, c.side);
        ASSERT_NE(weapon, nullptr);
        weapon->owner = c.owner;
        weapon->setType(c.type);
        post(notification::AddToMap, weapon);
        EXPECT_EQ(weapon->getFireAp(), c.fire) << c.what;
    }
    plugin->enchantFire(false);
    auto* late = placeAs<OwnedDummy>("mate", 340, 100, 1);
    late->owner = archer;
    late->setType(4);
    post(notification::AddToMap, late);
    EXPECT_EQ(late->getFireAp(), 0) << "switched off";
}

// The drain answers the deaths its dead-target type lists: bit 1 allied
// roles, bit 2 enemy ones. Without the energy weapon in the pool it
// reports it and stops.
TEST_F(TalentTest, DrainAnswersOnlyTheDeathsItsTypeLists) {
    std::vector<std::string> messages;
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&messages](const char* message, const char*, const char*, int) {
            messages.emplace_back(message);
            return true;
        });
    struct Case {
        const char* item;
        lua_CRVSpriteAI* dead;
        bool drains;
    };
    const Case cases[] = {
        {"drainFoes", m_pMate, false}, {"drainFoes", m_pFoe, true}, {"drainAll", m_pMate, true}};
    for (const Case& c : cases) {
        CRVPluginHeavy* plugin = talent(c.item, m_pHost);
        ASSERT_NE(plugin, nullptr);
        plugin->drainWhenTargetDead(true);
        messages.clear();
        post(notification::RoleDead, c.dead);
        EXPECT_EQ(!messages.empty(), c.drains) << c.item;
        if (c.drains && !messages.empty()) EXPECT_EQ(messages.back(), "WeaponEnergy is missing");
        plugin->drainWhenTargetDead(false);
    }
}

// LinDongJiuTian with an attack count of 2: the target's hits 1, 2 and 3
// raise the counter to 3, each showing one more ball; hit 4 is cancelled
// for the special strike and the count starts again. Later sections and
// hits of other units do not count.
TEST_F(TalentTest, LinDongJiuTianReplacesTheHitAfterTheCount) {
    auto* lindong = talent<CRVPluginHeavyLinDongJiuTian>("lindong", m_pMate);
    ASSERT_NE(lindong, nullptr);
    lindong->effectAfterAttackCount(true);
    struct Step {
        lua_CRVSpriteAI* attacker;
        bool later;
        int counter;
        int maxAttack; // of the hit after the post
    };
    const Step steps[] = {{m_pMate, false, 1, 15}, {m_pFoe, false, 1, 15},  {m_pMate, true, 1, 15},
                          {m_pMate, false, 2, 15}, {m_pMate, false, 3, 15}, {m_pMate, false, 0, 0},
                          {m_pMate, false, 1, 15}};
    for (const Step& s : steps) {
        Hit p(s.attacker, m_pFoe, 10, 15);
        p.m_nFixedAddition = 4;
        p.m_bLaterSection = s.later;
        post(notification::AcceptingFight, &p);
        EXPECT_EQ(lindong->getCounter(), s.counter);
        EXPECT_EQ(p.m_nMaxAttack, s.maxAttack);
        EXPECT_EQ(p.m_nFixedAddition, s.maxAttack ? 4 : 0);
    }
    EXPECT_EQ(lindong->getBallBones(), (std::vector<std::string>{"Ball_1", "Ball_2", "Ball_3"}));
    lindong->reset();
    EXPECT_EQ(lindong->getCounter(), 0);
    EXPECT_TRUE(lindong->getBallBones().empty());
}

// LongDan: a killing hit leaves the target at 1 HP once and makes it
// stronger; once the unbeatable time is over a second killing hit kills.
TEST_F(TalentTest, LongDanSavesItsTargetOnce) {
    auto* longdan = talent<CRVPluginHeavyLongDan>("longdan", m_pMate);
    ASSERT_NE(longdan, nullptr);
    longdan->effectNearDeath(true);
    auto killingHit = [this]() {
        m_pMate->setHP(-30);
        Hit p(m_pFoe, m_pMate, 0, 0, 200);
        post(notification::AcceptingFightEnd, &p);
    };
    killingHit();
    EXPECT_EQ(m_pMate->getHP(), 1);
    EXPECT_TRUE(longdan->isUnbeatable());
    EXPECT_EQ(m_pMate->getMaxAp(), 150);
    EXPECT_TRUE(m_pMate->isResistenceStatus(12));
    EXPECT_TRUE(m_pMate->isResistenceStatus(13));
    killingHit();
    EXPECT_EQ(m_pMate->getHP(), 1) << "still unbeatable";
    longdan->unbeatableEnd();
    EXPECT_FALSE(longdan->isUnbeatable());
    EXPECT_EQ(m_pMate->getMaxAp(), 100);
    EXPECT_FALSE(m_pMate->isResistenceStatus(12));
    killingHit();
    EXPECT_EQ(m_pMate->getHP(), -30);
    EXPECT_EQ(longdan->getUses(), 1);
}

// QingXinZhou's order of need: a hero below 0.9 of its HP comes before
// any soldier, a hero above after; alike units by HP ratio.
TEST_F(TalentTest, QingXinZhouHealsAHeroInNeedFirst) {
    auto* hero = withStats(placeAs<HeroUnit>("mate", 360, 100, 1));
    auto* other = withStats(placeAs<HeroUnit>("mate", 370, 100, 1));
    ASSERT_NE(hero, nullptr);
    struct Case {
        int heroHp, soldierHp, otherHeroHp;
        bool heroBeforeSoldier, heroBeforeOtherHero;
    };
    const Case cases[] = {
        {850, 100, 900, true, true},
        {950, 100, 900, false, false},
        {899, 999, 500, true, false},
    };
    for (const Case& c : cases) {
        hero->setHP(c.heroHp);
        m_pMate->setHP(c.soldierHp);
        other->setHP(c.otherHeroHp);
        EXPECT_EQ(CRVPluginHeavyQingXinZhou::isFirstHpRatioLessPriorHero(hero, m_pMate), c.heroBeforeSoldier);
        EXPECT_EQ(CRVPluginHeavyQingXinZhou::isFirstHpRatioLessPriorHero(m_pMate, hero),
                  !c.heroBeforeSoldier);
        EXPECT_EQ(CRVPluginHeavyQingXinZhou::isFirstHpRatioLessPriorHero(hero, other), c.heroBeforeOtherHero);
    }
    std::vector<std::string> messages;
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&messages](const char* message, const char*, const char*, int) {
            messages.emplace_back(message);
            return true;
        });
    EXPECT_FALSE(CRVPluginHeavyQingXinZhou::isFirstHpRatioLessPriorHero(nullptr, hero));
    EXPECT_EQ(messages, std::vector<std::string>{"should be valid both of them"});
}

// The aura applies one plugin's enter to each allied role once, refuses
// another plugin with a message, and runs the exits when switched off.
TEST_F(TalentTest, ExecutorAppliesOnePluginOncePerRole) {
    std::vector<std::string> messages;
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&messages](const char* message, const char*, const char*, int) {
            messages.emplace_back(message);
            return true;
        });
    auto* aura = talent<CRVPluginExecutor>("aura", m_pHost);
    ASSERT_NE(aura, nullptr);
    aura->effectForAllMates(true);
    auto plug = [](const char* name) {
        return dynamic_cast<CRVPlugin*>(CRVSpriteCatch::share()->getPlug(name, -1, true));
    };
    EXPECT_TRUE(aura->execute(m_pMate, plug("auraA"), CRVPlugin::kPluginCallEnter));
    EXPECT_EQ(aura->getAppliedName(), "auraA");
    EXPECT_FALSE(aura->execute(m_pMate, plug("auraA"), CRVPlugin::kPluginCallEnter)) << "already affected";
    EXPECT_FALSE(aura->execute(m_pHost, plug("auraB"), CRVPlugin::kPluginCallEnter));
    EXPECT_EQ(messages, std::vector<std::string>{"can not excute different plugins"});
    // An allied role entering the map gets the aura once; an enemy none.
    post(notification::AddToMap, m_pOther);
    post(notification::AddToMap, m_pOther);
    post(notification::AddToMap, m_pFoe);
    EXPECT_EQ(aura->getAffectedCount(), 2u);
    EXPECT_TRUE(aura->isAffected(m_pOther));
    EXPECT_FALSE(aura->isAffected(m_pFoe));
    post(notification::RoleDead, m_pOther);
    EXPECT_FALSE(aura->isAffected(m_pOther));
    // Each applied plugin object went back to the pool at once, and the
    // pool hands the same one out again: it saw two enters so far.
    auto* probe = dynamic_cast<LifeProbe*>(plug("auraA"));
    ASSERT_NE(probe, nullptr);
    probe->trashNow();
    EXPECT_EQ(pooled("auraA"), 1u);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"enter 0", "enter 0"}));
    aura->effectForAllMates(false);
    EXPECT_EQ(aura->getAffectedCount(), 0u);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"enter 0", "enter 0", "exit 0"}))
        << "the exit of the one still affected";
    EXPECT_EQ(pooled("auraA"), 1u);
}

} // namespace engine::test
