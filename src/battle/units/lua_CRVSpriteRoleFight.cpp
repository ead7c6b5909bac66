// The hit pipeline of a fighting role: refusal, dodge, the damage formula,
// bonuses, oppression, critical, block, the HP change, rebound damage,
// elemental build-up, the Injured status and fury, with the five
// notifications through which skills and potions change a hit. Every
// random decision draws from the battle generator, in this order.
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "src/battle/field/CRVBattleDebugSwitches.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStatusInjured = 14;
constexpr int kStatusBlock = 21;
constexpr int kCloseFighter = 1;
constexpr int kRemoteFighter = 2;

// The handlers get the caller's own param, so whatever they change in it is what the rest of the
// pipeline reads after the post returns.
void post(const char* name, CRVSpriteFightParam* param) {
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(name, param);
}

// An empty name and a sheet that is not loaded both give null, so callers need only one null
// check.
CRVSpriteConfigItem* unitItem(const std::string& name) {
    if (name.empty()) return nullptr;
    CRVSpriteConfig* units = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return units ? units->find(name) : nullptr;
}

// Shifting a 32-bit value by a negative count or by 32 and more is undefined in C++, so an army or
// npc type outside 0 to 31 simply counts as not in the mask.
bool hasBit(uint32_t bits, int n) {
    return n >= 0 && n < 32 && ((bits >> n) & 1u) != 0;
}

// With no unit or no current field the answer is false, which callers cannot tell from the enemy
// side.
bool isPlayerSide(const lua_CRVSpriteAI* unit) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return unit && field && unit->getOffensive() == field->getPlayerSide();
}

// The bonus item an item's "sBonus" names; asserts (with the message) when
// it is named and missing.
CRVSpriteConfigItem* bonusItemOf(const lua_CRVSpriteAI* unit, const char* missing) {
    // No item and no "sBonus" are ordinary cases that return null quietly; only a name that leads
    // nowhere asserts.
    CRVSpriteConfigItem* item = unit ? unit->getConfigItem() : nullptr;
    if (!item) return nullptr;
    const std::string name = item->getString("sBonus", "");
    if (name.empty()) return nullptr;
    CRVSpriteConfigItem* bonus = unitItem(name);
    ENGINE_ASSERT(bonus != nullptr, missing);
    return bonus;
}

// "bAddFuryByPriority" of the rules' item "Army" (false without it).
bool isAddFuryByPriority() {
    CRVSpriteConfig* global = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* army = global ? global->find("Army") : nullptr;
    return army && army->getBool("bAddFuryByPriority", 1, false);
}

// 6 - priority for heroes, else the priority.
int getHeroPriorityReverse(const lua_CRVSpriteAI* unit) {
    // For a hero the order is turned round: priority 1 gives 5 and priority 5 gives 1.
    return unit->isHero() ? 6 - unit->getPriorityValue() : unit->getPriorityValue();
}

} // namespace

lua_CRVSpriteRole* lua_CRVSpriteRole::roleOf(lua_CRVSpriteAI* unit) {
    // A unit of type 4 stands for its host, so hits, kills and fury go to the role behind it. Only
    // one step is taken: a host that is not of type 1 gives null.
    if (unit && unit->getType() == 4) unit = unit->getHost();
    if (!unit || unit->getType() != 1) return nullptr;
    return dynamic_cast<lua_CRVSpriteRole*>(unit);
}

// The cast truncates toward zero, so the half is added on the side of the sign: 2.5 gives 3 and
// -2.5 gives -3. This keeps healing, which is negative damage, rounded the same way as damage.
int lua_CRVSpriteRole::roundHalfAway(float x) {
    return static_cast<int>(x > 0 ? x + 0.5f : x - 0.5f);
}

// Returns false when the hit is refused or dodged, in which case HP, statuses and fury stay
// untouched. Throughout the method a positive m_nDamage takes HP and a negative one restores it.
// The steps depend on their order, since each works on the m_nDamage left by the one before.
bool lua_CRVSpriteRole::acceptFight(CRVSpriteFightParam* param) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!param || getHP() <= 0 || !getDetectable() || !field || field->getState() != 1) return false;
    const bool damageHit = param->m_bAttackDamage != 0;
    // The range is forced to the sign of its kind: a damage hit cannot carry negative attack, nor
    // a heal positive attack. The fixed addition is not clamped, and that is how a rebound with
    // m_bAttackDamage 0 can still take HP.
    if (damageHit) {
        param->m_nMinAttack = std::max(param->m_nMinAttack, 0);
        param->m_nMaxAttack = std::max(param->m_nMaxAttack, 0);
    } else {
        param->m_nMinAttack = std::min(param->m_nMinAttack, 0);
        param->m_nMaxAttack = std::min(param->m_nMaxAttack, 0);
    }
    if (param->m_nMaxAttack == 0 && param->m_nFixedAddition == 0) return false;
    // A heal skips the dodge, and with it the random draw that a dodge costs.
    if (damageHit && dodge(param)) return false;
    if (param->m_pTarget && param->m_pTarget != this) ENGINE_ASSERT(false, "acceptFight ! incorrect target");
    param->m_pTarget = this;
    // The resistances are copied before the first notification so that handlers can alter them for
    // this hit alone. A negative copy later shuts that element out of both the damage and the
    // build-up.
    param->m_nTargetFireResistance = getFireResistence();
    param->m_nTargetIceResistance = getIceResistence();
    param->m_nTargetThunderResistance = getThunderResistence();

    post(notification::AcceptingFight, param);
    // The test is repeated because a handler may have just emptied the hit. Nothing has been
    // applied yet, so refusing here is still free of side effects.
    if (param->m_nMaxAttack == 0 && param->m_nFixedAddition == 0) return false;
    calculateDamage(param);
    // Kept apart from m_nDamage because the critical extra is taken from this amount, before the
    // accept, treat and special bonuses.
    param->m_nBaseDamage = param->m_nDamage;
    lua_CRVSpriteAI* attacker = param->m_pAttacker;
    // Damage is scaled by the bonus of the role that is hit, healing by that of the healer. An
    // accept bonus of -0.2 turns 100 into 80; a heal without an attacker stays as it is.
    if (param->m_bAttackDamage)
        param->m_nDamage += roundHalfAway(param->m_nDamage * getAcceptBonus());
    else
        param->m_nDamage += roundHalfAway(param->m_nDamage * (attacker ? attacker->getTreatBonus() : 0.0f));
    bool cureLevel = false;
    // Must come before the critical step, because oppression can set m_bCritical.
    oppressBonus(param, cureLevel);
    // With a base of 100 and a factor of 1.5 this adds 50, whatever the bonuses have made of
    // m_nDamage. A factor below 1 adds nothing instead of weakening the hit.
    if (attacker && param->m_bCritical)
        param->m_nDamage +=
            roundHalfAway(param->m_nBaseDamage * std::max(attacker->getCritDamageDouble() - 1, 0.0f));
    param->m_bSpecialBonus = specialBonus(param) ? 1 : 0;
    post(notification::AcceptingFightSoulPotion, param);
    post(notification::AcceptingFightDefensePotion, param);
    // Reduction, mitigation and potions may have brought the hit to zero or below; a damage hit
    // still costs 1. Heals are left out, or they would turn into damage.
    if (param->m_bAttackDamage) param->m_nDamage = std::max(param->m_nDamage, 1);
    block(param->m_nDamage);
    post(notification::AcceptingFightRealHitBefore, param);

    addHP(-param->m_nDamage, param);
    reboundDamage(param);
    // Read again because the handlers posted to since the first read could have replaced the
    // attacker in param.
    attacker = param->m_pAttacker;
    // Done after the HP change, and through roleOf, so that a kill by a type 4 unit is credited to
    // its host.
    if (getHP() < 1 && attacker) setMurderer(roleOf(attacker));
    calculateStatus(param);
    if (param->m_nDamage > 0 && attacker) {
        CRVStatusParam request;
        request.src = roleOf(attacker);
        request.time = -1;
        // Level 1 is asked for only when the second roll in oppressBonus succeeded.
        request.level = cureLevel ? 1 : 0;
        request.riseIcon = true;
        setStatus(kStatusInjured, &request);
    }
    addAcceptFury(param);
    post(notification::AcceptingFightEnd, param);
    return true;
}

// Rolls within the attack range, applies the attacker's rate, then for damage hits the defence
// share and the flat additions, and last the fixed addition. Rounding happens once, at the end, so
// no fraction is lost between steps.
void lua_CRVSpriteRole::calculateDamage(CRVSpriteFightParam* param) {
    // The number is drawn before the debug switches are looked at, so turning them on does not
    // remove this draw from the battle's sequence.
    const int r = BF_rand();
    const float lo = static_cast<float>(param->m_nMinAttack);
    const float hi = static_cast<float>(param->m_nMaxAttack);
    float d = lo + r / 32767.0f * (hi - lo);
    CRVBattleDebugSwitches* debug = CRVBattleDebugSwitches::share();
    if (debug->m_bDebugMaxDamage) d = hi;
    lua_CRVSpriteAI* attacker = param->m_pAttacker;
    // These switches replace the rolled value only; rates, defence and additions below still act
    // on it, so the final damage need not be 1000000 or 1.
    if (debug->m_bDebugTroopsOneHit && attacker) {
        if (isPlayerSide(attacker))
            d = 1000000;
        else if (isPlayerSide(this))
            d = 1;
    }
    if (debug->m_bDebugTroopsTakeOne && isPlayerSide(this)) d = 1;
    if (attacker) {
        // A waking attacker uses the skill rate on ordinary hits too, unless the hit asks for the
        // plain rate.
        if (param->m_bSkillHit || (attacker->isWaking() && !param->m_bPlainRate)) {
            const float s = attacker->getSkillInjuryRates();
            const float growth = attacker->getGrowthFactor();
            // A growth factor of 2.828427 leaves the skill rate as it is and twice that doubles
            // it. Without growth the rate stands alone, and a rate of 0 or less leaves the damage
            // unscaled.
            if (s > 0) d *= growth > 0 ? s * (growth / 2.828427f) : s;
        } else {
            d *= attacker->getInjuryRates();
        }
    }
    if (param->m_bAttackDamage) {
        const float f = param->m_fBonusFactor;
        const float dp = static_cast<float>(getDp());
        // Defence has falling returns: 500 takes off a quarter and 1500 a half. Negative defence
        // raises damage, -500 giving a share of -0.5 and so 1.5 times the hit. The check avoids
        // dividing by zero at -1500, and the cap below matters under it: -3000 would give a share
        // of 2 and flip the sign.
        const float share = dp + 1500 != 0 ? dp / (dp + 1500) : 0.0f;
        d *= 1 - std::min(share, 1.0f);
        if (attacker) {
            // Only the strongest element counts, not the sum: 30 fire, 50 ice and 20 thunder add
            // 50. The size of a resistance does not lessen it here, only its sign decides whether
            // the element takes part.
            float e = 0;
            if (param->m_nTargetFireResistance >= 0)
                e = std::max(e, static_cast<float>(attacker->getFireAp()));
            if (param->m_nTargetIceResistance >= 0) e = std::max(e, static_cast<float>(attacker->getIceAp()));
            if (param->m_nTargetThunderResistance >= 0)
                e = std::max(e, static_cast<float>(attacker->getThunderAp()));
            d += e * f;
            d += attacker->getPiercingAp() * f;
            // Comes after the element and piercing parts so that it raises them as well; a value
            // of 300 adds a tenth.
            d += d * attacker->getDamageAddition() / 3000.0f;
        }
        d -= f * getReducingDamage();
    }
    // Added after every rate and reduction, so it arrives unscaled.
    d += param->m_nFixedAddition;
    param->m_nDamage = roundHalfAway(d);
}

// The item's factor applies only when its mask holds the attacker's army type: odds of 20 with a
// factor of 1.5 become 30. In all other cases the plain odds come back.
float lua_CRVSpriteRole::dodgeBonus(CRVSpriteFightParam* param) {
    float odds = getDodgeOdds();
    lua_CRVSpriteRole* attacker = param ? roleOf(param->m_pAttacker) : nullptr;
    CRVSpriteConfigItem* item = getConfigItem();
    if (!attacker || !item) return odds;
    CRVSpriteConfigItem* bonus = unitItem(item->getString("sDodgeBonus", ""));
    if (bonus && hasBit(bonus->getPowerOf2("po2DodgeArmyType", 1, 0), attacker->getArmyBaseType()))
        odds *= bonus->getFloat("fDodgeBonus", 1.0f);
    return odds;
}

bool lua_CRVSpriteRole::dodge(CRVSpriteFightParam* param) {
    const float odds = dodgeBonus(param);
    const int r = BF_rand() % 100;
    // Odds of 30 succeed for rolls 0 to 29, odds of 0 fail on every roll. The number is drawn even
    // when the odds are 0.
    if (!(odds > r)) return false;
    riseCharacter(kMissIcon, 1.2f, true, 0.8f);
    return true;
}

// Both parts are worked out from the same damage and added together at the end, so neither scales
// the other. The two fields use different scales: fAttackBonus is a whole factor, fMitigateBonus
// the fraction removed. With 100 damage, 1.2 and 0.3 give +20 and -30, so 90. The result tells
// only whether the attacker's part counted, not the mitigation.
bool lua_CRVSpriteRole::specialBonus(CRVSpriteFightParam* param) {
    lua_CRVSpriteRole* attacker = roleOf(param->m_pAttacker);
    if (!attacker) return false;
    int a = 0;
    if (CRVSpriteConfigItem* bonus = bonusItemOf(attacker, "specialBonus ! no bonus block of attacker?")) {
        const bool applies = hasBit(bonus->getPowerOf2("po2AttackArmyType", 1, 0), getArmyBaseType()) ||
                             hasBit(bonus->getPowerOf2("po2AttackNpcType", 1, 0), getNpcType()) ||
                             (isHero() && bonus->getBool("bAttackForHero", 1, false));
        if (applies) a = roundHalfAway((bonus->getFloat("fAttackBonus", 1.0f) - 1) * param->m_nDamage);
    }
    int b = 0;
    if (CRVSpriteConfigItem* bonus = bonusItemOf(this, "specialBonus ! no bonus block of accepter?")) {
        const bool applies =
            hasBit(bonus->getPowerOf2("po2MitigateArmyType", 1, 0), attacker->getArmyBaseType()) ||
            (attacker->isHero() && bonus->getBool("bMitigateForHero", 1, false));
        if (applies) b = roundHalfAway(-bonus->getFloat("fMitigateBonus", 1.0f) * param->m_nDamage);
    }
    param->m_nDamage += a + b;
    return a != 0;
}

// Leaves cureLevel as the caller set it unless this role is oppressed and the hit is damage. The
// critical roll is made only against a close fighter, so the number of draws here is one or two.
void lua_CRVSpriteRole::oppressBonus(CRVSpriteFightParam* param, bool& cureLevel) {
    if (!m_bOppressed || !param->m_bAttackDamage) return;
    CRVOppressedData* data = getOppressedData();
    lua_CRVSpriteRole* attacker = roleOf(param->m_pAttacker);
    if (attacker && attacker->getClosePressing() == kCloseFighter) {
        const int r = BF_rand();
        // Can only switch a critical on; one that the hit already carried stays. A chance of 25
        // succeeds for draws up to 8191.
        if (r / 32767.0f * 100 < data->criticalChance) param->m_bCritical = 1;
    }
    const int r = BF_rand();
    cureLevel = r / 32767.0f * 100 < data->cureLevelChance;
}

// Lowers the damage in place. All conditions are checked before the draw, so a hit that cannot be
// blocked uses no random number. The block status set on success also prevents another block while
// it lasts.
bool lua_CRVSpriteRole::block(int& damage) {
    if (damage < 1 || isWaking() || getTransformed() || hasStatus(kStatusBlock)) return false;
    if (!enableControl() || !(getBlockRates() > 0)) return false;
    const int r = BF_rand() % 100;
    if (r >= getBlockOdds()) return false;
    // A rate of 0.3 turns 100 into 70. The floor matters for small hits: 1 at a rate of 0.9 would
    // round to 0.
    damage = std::max(damage - roundHalfAway(damage * getBlockRates()), 1);
    setStatus(kStatusBlock, nullptr);
    return true;
}

void lua_CRVSpriteRole::addHP(int value, CRVSpriteFightParam* param) {
    // Only the upper end is limited here. The label below gets the requested value, not the change
    // made: healing 20 at 95 of 100 HP still passes 20.
    setHP(std::min(getHP() + value, getMaxHP()));
    riseBloodLabel(value, param);
    refreshBlood();
}

void lua_CRVSpriteRole::reboundDamage(CRVSpriteFightParam* param) {
    lua_CRVSpriteRole* attacker = roleOf(param->m_pAttacker);
    // The flag is set on every rebound made below; without it two roles with rebound could send
    // damage back and forth through acceptFight.
    if (!attacker || param->m_bNoRebound) return;
    if (!(getReboundDamagePercent() > 0) && getReboundDamage() == 0) return;
    // Uses the damage after block, and the cast drops the fraction: 5 flat plus 10 percent of 57
    // is 10.7 and gives 10.
    const int v = static_cast<int>(getReboundDamage() + param->m_nDamage * getReboundDamagePercent());
    // The rebound has no attacker of its own: the attacker's bonus items,
    // element attacks and build-up never turn against itself, and it is
    // not its own killer; this role is, when the rebound kills it.
    CRVSpriteFightParam rebound;
    rebound.m_pAttacker = nullptr;
    rebound.m_nMinAttack = rebound.m_nMaxAttack = 0;
    rebound.m_nFixedAddition = v;
    rebound.m_fBonusFactor = 1.0f;
    rebound.m_fLabelScale = 1.0f;
    // Keeps the rebound clear of dodge, defence, oppression and the minimum of 1. Block looks only
    // at the amount and may still reduce it.
    rebound.m_bAttackDamage = 0;
    rebound.m_bNoRebound = 1;
    // Holds the attacker through its own hit, since its HP and murderer are read after acceptFight
    // returns.
    attacker->retain();
    if (attacker->acceptFight(&rebound) && attacker->getHP() < 1 && !attacker->getMurderer())
        attacker->setMurderer(this);
    attacker->release();
}

void lua_CRVSpriteRole::calculateStatus(CRVSpriteFightParam* param) {
    lua_CRVSpriteAI* attacker = param->m_pAttacker;
    CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(this);
    if (getHP() < 1 || !attacker || !control) return;
    // The copy in param only decides whether the element applies; the strength uses the role's
    // current resistance. 50 fire against 20 gives 30, and 10 against 40 still gives 1.
    if (attacker->getFireAp() > 0 && param->m_nTargetFireResistance >= 0)
        control->setIgniting(std::max(attacker->getFireAp() - getFireResistence(), 1));
    if (attacker->getIceAp() > 0 && param->m_nTargetIceResistance >= 0)
        control->setFreezing(std::max(attacker->getIceAp() - getIceResistence(), 1));
    if (attacker->getThunderAp() > 0 && param->m_nTargetThunderResistance >= 0)
        control->setParalysing(std::max(attacker->getThunderAp() - getThunderResistence(), 1));
}

void lua_CRVSpriteRole::addAcceptFury(CRVSpriteFightParam* param) {
    if (param->m_nDamage < 1 || !(isHero() || getNpcType() == 5)) return;
    // Small hits add up here until they fill a step of 5 percent of max HP. With 1000 max HP the
    // step is 50, so 120 damage gives 2 steps, 4 fury (10 in a boosted chapter), and 20 carried
    // over.
    m_fFuryAccumulator += param->m_nDamage;
    const float step = getMaxHP() * 0.05f;
    if (!(step > 0)) return;
    const int c = static_cast<int>(m_fFuryAccumulator / step);
    if (c <= 0) return;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    const bool boostBattle = field && field->getChapterType() == 9999;
    updateWakeFury(static_cast<float>(c * (boostBattle ? 5 : 2)), false);
    m_fFuryAccumulator -= c * step;
}

// --- once-per-attack visits ---

void lua_CRVSpriteRole::injuredVisit(lua_CRVSpriteAI* target, float value, int fightId) {
    lua_CRVSpriteRole* victim = dynamic_cast<lua_CRVSpriteRole*>(target);
    if (!victim) return;
    // Called on the attacker but keyed by the victim, so each victim of one attack has its own
    // entry.
    if (m_injuredRecord.visit(fightId, victim->getUnitID())) victim->injuredNotify(this, value);
}

void lua_CRVSpriteRole::attackVisit(lua_CRVSpriteAI* target, float value, int fightId) {
    // Keyed by this role's own id, so an attack that reaches several targets shares one entry and
    // does not earn attack fury per target.
    if (m_attackRecord.visit(fightId, getUnitID())) attackNotify(target, value);
}

float lua_CRVSpriteRole::priorityFuryBonus(const lua_CRVSpriteAI* unit) {
    // With the switch on, a hero of priority 1 gets 6 and one of priority 5 gets 2.
    return isAddFuryByPriority() ? static_cast<float>(getHeroPriorityReverse(unit) + 1) : 0.0f;
}

void lua_CRVSpriteRole::injuredNotify(lua_CRVSpriteAI* attacker, float value) {
    lua_CRVSpriteRole* source = roleOf(attacker);
    if (!source) return;
    // Comes before the value check, so the team hears of an enemy's hit even when it did nothing;
    // hits from the own side are not reported.
    if (m_pTeam && source->getOffensive() != getOffensive()) m_pTeam->injuredNotify(this, source, 0);
    if (!(value > 0)) return;
    float g = getGethitAwakening();
    if (isHero()) g += 0.5f * priorityFuryBonus(this);
    // Replaces whatever was computed above, so the configured amount counts for type 5 only when a
    // hero hits it.
    if (getNpcType() == 5 && !source->isHero()) g = 1;
    if (getIsGethitAwakening()) updateWakeFury(g, false);
}

void lua_CRVSpriteRole::attackNotify(lua_CRVSpriteAI* target, float value) {
    if (m_pTeam) m_pTeam->attackNotify(this, nullptr, 0);
    if (!(value > 0)) return;
    float g = getAttackAwakening();
    if (isHero()) g += priorityFuryBonus(this);
    if (getNpcType() == 5) {
        if (target && target->getType() != 1)
            ENGINE_ASSERT(false, "attackNotify ! attack target is not role?");
        // Type 5 earns attack fury from heroes alone; a missing target also gives none.
        if (!(target && target->isHero())) g = 0;
    }
    if (getIsAttackAwakening()) updateWakeFury(g, false);
}

// --- oppression of ranged roles ---

CRVOppressedData* lua_CRVSpriteRole::getOppressedData() {
    // Made on first need; the role keeps ownership and callers must not delete the result.
    if (!m_pOppressed) m_pOppressed = std::make_unique<CRVOppressedData>();
    ENGINE_ASSERT(m_pOppressed != nullptr, "getOppressedData ! new oppressed data failed?");
    return m_pOppressed.get();
}

void lua_CRVSpriteRole::checkOppressed(float) {
    if (getClosePressing() != kRemoteFighter || getHP() <= 0) return;
    const QueryFactor* eye = GetEyeInfo();
    if (!eye) return;
    // A copy, so that narrowing the search does not alter the role's own eye.
    QueryFactor filter = *eye;
    filter.typeMask = 2;
    filter.locationMask = 0;
    filter.pressMask = 1;
    filter.firstOnly = true;
    CRVOppressedData* data = getOppressedData();
    const bool oppressed = isTheGuyAround(this, filter, data->radius);
    // The interval may be changed only when the state flips; otherwise each check would add the
    // change again.
    if (oppressed == m_bOppressed) return;
    m_bOppressed = oppressed;
    if (oppressed) {
        // The exact amount is remembered and later subtracted, so other interval changes made
        // meanwhile survive. An interval of 2 with a factor of 1.5 goes to 3 and back to 2.
        data->appliedIntervalChange = (data->intervalFactor - 1) * getAttackInterval();
        setAttackInterval(getAttackInterval() + data->appliedIntervalChange);
    } else {
        setAttackInterval(getAttackInterval() - data->appliedIntervalChange);
    }
}
