// The talents that act on hits: they change the hit record in place while
// the hit resolution posts it, or the units it names.
#include "src/battle/skills/CRVPluginHeavy.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

#include <algorithm>

namespace {

// Both attack bounds grow by the share of themselves, truncated.
void growAttack(CRVSpriteFightParam* hit, float share) {
    // The two bounds are truncated separately: with a share of 0.25, bounds of 15 and 10 grow by 3
    // and 2, to 18 and 12.
    hit->m_nMaxAttack += static_cast<int>(hit->m_nMaxAttack * share);
    hit->m_nMinAttack += static_cast<int>(hit->m_nMinAttack * share);
}

} // namespace

// --- switches ---

void CRVPluginHeavy::addRemoteApPercent(bool on) {
    // The talents on AcceptingFight act on the attack bounds, the resistance or the fury, and do
    // not read m_nDamage.
    switchTalent(on,
                 {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavy::onAddRemoteApPercent)}});
}

void CRVPluginHeavy::addApByDefPercent(bool on) {
    switchTalent(on,
                 {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavy::onAddApByDefPercent)}});
}

void CRVPluginHeavy::addApPercentAtAttack(bool on) {
    switchTalent(
        on, {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavy::onAddApPercentAtAttack)}});
}

void CRVPluginHeavy::attributesConvertToCure(bool on) {
    switchTalent(
        on, {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavy::onAttributesConvertToCure)}});
}

void CRVPluginHeavy::addWakeFuryAtAttack(bool on) {
    switchTalent(on,
                 {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavy::onAddWakeFuryAtAttack)}});
}

void CRVPluginHeavy::stealFuryAtBeAttacked(bool on) {
    switchTalent(
        on, {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavy::onStealFuryAtBeAttacked)}});
}

void CRVPluginHeavy::getHurtConvertToCure(bool on) {
    // The talents on this notification work on m_nDamage or the units hit, so they belong to this
    // post and not to AcceptingFight, where the attack bounds are adjusted.
    switchTalent(on, {{notification::AcceptingFightDefensePotion,
                       callfuncO_selector(CRVPluginHeavy::onGetHurtConvertToCure)}});
}

void CRVPluginHeavy::harmByHpAsAttributes(bool on) {
    switchTalent(on, {{notification::AcceptingFightDefensePotion,
                       callfuncO_selector(CRVPluginHeavy::onHarmByHpAsAttributes)}});
}

void CRVPluginHeavy::attackHarmConvertToCure(bool on) {
    switchTalent(on, {{notification::AcceptingFightDefensePotion,
                       callfuncO_selector(CRVPluginHeavy::onAttackHarmConvertToCure)}});
}

void CRVPluginHeavy::addStatusAtAttack(bool on) {
    switchTalent(on, {{notification::AcceptingFightDefensePotion,
                       callfuncO_selector(CRVPluginHeavy::onAddStatusAtAttack)}});
}

void CRVPluginHeavy::addHarmPercentForStatus(bool on) {
    switchTalent(on, {{notification::AcceptingFightDefensePotion,
                       callfuncO_selector(CRVPluginHeavy::onAddHarmPercentForStatus)}});
}

void CRVPluginHeavy::bonusForCure(bool on) {
    switchTalent(on, {{notification::AcceptingFightDefensePotion,
                       callfuncO_selector(CRVPluginHeavy::onBonusForCure)}});
}

// --- handlers ---

void CRVPluginHeavy::onAddRemoteApPercent(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (!hit || !getTarget()) return;
    // Side, hero flag and kind are read from the role that getRole gives for the attacker, which
    // may be null.
    lua_CRVSpriteAI* role = getRole(hit->m_pAttacker);
    if (!role || !isAllied(role)) return;
    const bool hero = role->isHero();
    const int kind = hero ? role->getPriorityValue() : role->getArmyBaseType();
    // Checked before the shift below, which is only defined for 0 to 31.
    if (kind < 0 || kind > 31) return;
    // Heroes are matched by their priority value against po2HeroType, other roles by army type
    // against po2ArmyType. A kind of 2 needs the bit of value 4.
    const uint32_t mask = itemBits(hero ? "po2HeroType" : "po2ArmyType");
    if (mask & (1u << kind)) growAttack(hit, itemFloat("fApPercent"));
}

void CRVPluginHeavy::onAddApByDefPercent(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (!hit || !getTarget()) return;
    lua_CRVSpriteAI* role = getRole(hit->m_pAttacker);
    if (!role || !isAllied(role)) return;
    // A flat addition that keeps the spread: a defence of 80 at 0.25 adds 20, so bounds of 100 and
    // 120 become 120 and 140.
    const int add = static_cast<int>(role->getDp() * itemFloat("fApByDefPercent"));
    hit->m_nMinAttack += add;
    hit->m_nMaxAttack += add;
}

void CRVPluginHeavy::onAddApPercentAtAttack(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    // The attacker itself is tested for its side here, without going through getRole.
    if (!hit || !getTarget() || !hit->m_pAttacker || !isAllied(hit->m_pAttacker)) return;
    growAttack(hit, itemFloat("fApPercent"));
}

void CRVPluginHeavy::onAttributesConvertToCure(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (!hit || !getTarget() || !hit->m_pAttacker || !hit->m_pTarget || !isAllied(hit->m_pTarget)) return;
    // Written before the thunder check, so a hit without thunder attack on an allied unit gets it
    // too.
    hit->m_nTargetThunderResistance = -1;
    const int a = hit->m_pAttacker->getThunderAp();
    if (a < 1) return;
    lua_CRVSpriteAI* healed = hit->m_pTarget;
    // HP is raised directly and not through a second hit, so no further hit is handed to the unit.
    // The sum stops at the maximum: 95 of 100 with a thunder attack of 20 ends at 100, while the
    // label is given the full 20.
    healed->setHP(std::min(healed->getMaxHP(), healed->getHP() + a));
    CRVSpriteFightParam label;
    label.m_fLabelScale = 1.0f;
    healed->riseBloodLabel(a, &label);
}

void CRVPluginHeavy::onAddWakeFuryAtAttack(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (!hit || !getTarget()) return;
    const float fury = itemFloat("fWakeFury");
    lua_CRVSpriteAI* hurt = getRole(hit->m_pTarget);
    // The hurt side comes first and returns, so a hit between two allied heroes feeds fury once,
    // to the one who is hurt.
    if (hurt && hurt->isHero() && isAllied(hurt)) {
        hurt->updateWakeFury(fury, true);
        return;
    }
    lua_CRVSpriteAI* role = getRole(hit->m_pAttacker);
    // An attacker gains nothing from a hit marked as a later section, which keeps a hit in several
    // sections from feeding it repeatedly.
    if (role && role->isHero() && isAllied(role) && !hit->m_bLaterSection) role->updateWakeFury(fury, true);
}

void CRVPluginHeavy::onStealFuryAtBeAttacked(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    lua_CRVSpriteAI* target = getTarget();
    // The target must itself be the unit hit; getRole is not asked here.
    if (!hit || !target || hit->m_pTarget != target) return;
    lua_CRVSpriteAI* role = getRole(hit->m_pAttacker);
    // Only heroes and NPCs of type 5 can be robbed, and one without fury ends the talent before a
    // random number is drawn.
    if (!role || !(role->isHero() || role->getNpcType() == 5) || role->getFury() == 0) return;
    // The roll is scaled to 0 to 100, so odds of 30 accept values below 30.
    if (BF_rand() / 32767.0f * 100 >= itemInt("nStealOdds")) return;
    // No more is taken than the attacker has: with fStealFury at 25 and 10 left, 10 moves over.
    // The same amount is added and removed.
    const float s = std::min(itemFloat("fStealFury"), role->getFury());
    target->updateWakeFury(s, true);
    role->updateWakeFury(-s, true);
    riseIconForTalent(target);
}

void CRVPluginHeavy::onGetHurtConvertToCure(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    lua_CRVSpriteAI* target = getTarget();
    if (!hit || !target || getRole(hit->m_pTarget) != target) return;
    // This part leaves the hit and becomes the heal: 200 damage at a rate of 0.25 leaves 150 and
    // puts 50 aside for the mates.
    const int b = static_cast<int>(hit->m_nDamage * itemFloat("fConvertHurtRate"));
    hit->m_nDamage -= b;
    target->addPlugin(target, nullptr, target, itemString("sKindEffect"));
    // The callback carries only the number, as the hit record need not last until the delay is
    // over. The team is looked up when the heal is due, so it goes to the mates of that moment.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(itemFloat("fCureDelay")),
                                  engine::CallFunc::create([this, b]() { getHurtConvertToCure_treat(b); })}));
}

void CRVPluginHeavy::getHurtConvertToCure_treat(int amount) {
    lua_CRVSpriteAI* target = getTarget();
    CRVGangUp* team = target && target->getType() == 1 ? target->getTeam() : nullptr;
    if (!team) return;
    CRVGangUp::UnitList units;
    team->getAllUnits(units);
    // A target alone in its team has nobody to heal, and the division below would be by zero.
    if (units.size() < 2) return;
    // The target is counted out of the sharers. An amount of 50 in a team of four gives 16 to each
    // of the three mates, with the remainder dropped, and a share never falls below 1.
    const int share = std::max(amount / static_cast<int>(units.size() - 1), 1);
    const std::string effect = itemString("sCureEffect");
    // A heal may change the team: the mates are held, each with its id.
    std::vector<std::pair<engine::RefPtr<lua_CRVSpriteAI>, int64_t>> mates;
    for (CRVMapUnit* unit : units)
        if (auto* mate = dynamic_cast<lua_CRVSpriteAI*>(unit); mate && mate != target)
            mates.emplace_back(mate, mate->getUnitID());
    for (auto& [mate, id] : mates) {
        // An object whose id has changed during an earlier heal is no longer the mate that was
        // listed.
        if (mate->getUnitID() != id) continue;
        cureHit(mate.get(), share);
        mate->addPlugin(mate.get(), nullptr, mate.get(), effect);
    }
}

void CRVPluginHeavy::onHarmByHpAsAttributes(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (!hit || !getTarget() || !hit->m_pAttacker || !hit->m_pTarget || isAllied(hit->m_pTarget)) return;
    lua_CRVSpriteAI* attacker = hit->m_pAttacker;
    int attribute = 0;
    // The attribute only decides whether the talent works: the attacker needs at least 1 of it,
    // and a greater value does not raise the harm. An unlisted number ends the handler.
    switch (itemInt("nAttackAttribute")) {
    case 1:
        attribute = attacker->getFireAp();
        break;
    case 2:
        attribute = attacker->getIceAp();
        break;
    case 3:
        attribute = attacker->getThunderAp();
        break;
    case 4:
        attribute = attacker->getPiercingAp();
        break;
    default:
        return;
    }
    if (attribute < 1) return;
    // Measured on the HP the unit has left, not on its maximum, so the harm shrinks as the unit
    // weakens: 800 HP at 0.25 gives 200. The floor is 1.
    const int c = std::max(static_cast<int>(hit->m_pTarget->getHP() * itemFloat("fHarmByHpPercent")), 1);
    // The extra harm joins the damage of this hit, and a label of its own shows it.
    hit->m_nDamage += c;
    CRVSpriteFightParam label;
    hit->m_pTarget->riseBloodLabel(-c, &label);
}

void CRVPluginHeavy::cureAttackerByHarm(CRVSpriteFightParam* hit) {
    lua_CRVSpriteAI* role = getRole(hit->m_pAttacker);
    if (!role || !isAllied(role)) return;
    const int c = static_cast<int>(hit->m_nDamage * itemFloat("fConvertHurtRate"));
    // The heal runs a whole hit of its own on the role, which is still needed for the effect
    // afterwards.
    engine::RefPtr<lua_CRVSpriteAI> keep(role);
    // At least 1 is healed even when the share truncates to 0: 3 damage at 0.25 gives 0 and heals
    // 1.
    cureHit(role, std::max(c, 1));
    role->addPlugin(role, nullptr, role, itemString("sCureEffect"));
}

void CRVPluginHeavy::onAttackHarmConvertToCure(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (hit && getTarget()) cureAttackerByHarm(hit);
}

void CRVPluginHeavy::onAddStatusAtAttack(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    lua_CRVSpriteAI* target = getTarget();
    // Only the target's own attacks count, those of its mates do not. getRole is applied to the
    // attacker before the comparison.
    if (!hit || !target || getRole(hit->m_pAttacker) != target || !hit->m_pTarget) return;
    if (BF_rand() % 100 >= itemInt("nStatusOdds")) return;
    CRVStatusParam status;
    status.src = target;
    status.time = itemFloat("fStatusTime");
    // The icon rises only when the unit accepted the status; a refused one shows nothing.
    if (hit->m_pTarget->setStatus(itemInt("nStatus"), &status)) riseIconForTalent(target);
}

void CRVPluginHeavy::onAddHarmPercentForStatus(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (!hit || !getTarget() || !hit->m_pTarget || isAllied(hit->m_pTarget)) return;
    if (!hit->m_pTarget->hasMultiStatus(itemBits("po2Status"))) return;
    // The addition comes from the base damage, so several such talents add up without compounding:
    // a base of 100 at 0.25 gains 25 from each, whatever m_nDamage has become.
    hit->m_nDamage += static_cast<int>(hit->m_nBaseDamage * itemFloat("fHarmPercent"));
    hit->m_fLabelScale = 1.4f;
}

void CRVPluginHeavy::onBonusForCure(engine::Object* object) {
    // Cast directly and not through damageHit, which would turn away heals that are not attack
    // damage. m_bTreatment picks out the heals instead.
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(object);
    if (!hit || !hit->m_bTreatment || !getTarget() || !hit->m_pTarget || !isAllied(hit->m_pTarget)) return;
    if (BF_rand() % 100 >= itemInt("nCureBonusOdds")) return;
    // fCureBonus is a whole multiplier, so 1 is taken off before it is applied: 1.5 on a base of
    // 40 adds 20, and 1 adds nothing. An item without the key reads as 0, which takes the base
    // amount off.
    hit->m_nDamage += static_cast<int>(hit->m_nBaseDamage * (itemFloat("fCureBonus") - 1));
    riseIconForTalent(hit->m_pTarget);
}
