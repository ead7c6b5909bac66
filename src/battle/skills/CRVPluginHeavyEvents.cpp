// The talents that act on statuses, wakes and the army's encounters.
#include "src/battle/skills/CRVPluginHeavy.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

namespace {

uint32_t statusBit(int kind) {
    // Kinds outside 0 to 31 give an empty bit that matches no mask, and a shift beyond the width
    // of the integer is avoided. Kind 3 gives 8.
    return kind >= 0 && kind < 32 ? 1u << kind : 0u;
}

} // namespace

// --- switches ---

void CRVPluginHeavy::addDefForStatusAround(bool on) {
    switchTalent(on, {{notification::StatusSucceed, callfuncO_selector(CRVPluginHeavy::onAddDefForStatusGo)},
                      {notification::StatusEnd, callfuncO_selector(CRVPluginHeavy::onAddDefForStatusEnd)}});
}

void CRVPluginHeavy::addStatusTimeBonus(bool on) {
    switchTalent(on, {{notification::StatusBegin, callfuncO_selector(CRVPluginHeavy::onAddStatusTimeBonus)}});
}

void CRVPluginHeavy::riseIconForStatus(bool on) {
    switchTalent(on, {{notification::StatusBegin, callfuncO_selector(CRVPluginHeavy::onRiseIconForStatus)}});
}

void CRVPluginHeavy::riseIconForWake(bool on) {
    // The trailing true limits this talent to posts sent by the target, so the handler has no need
    // to check whose wake began.
    switchTalent(on,
                 {{notification::WakeBegin, callfuncO_selector(CRVPluginHeavy::onRiseIconForWake), true}});
}

void CRVPluginHeavy::addCriticalAfterWake(bool on) {
    switchTalent(on,
                 {{notification::WakeEnd, callfuncO_selector(CRVPluginHeavy::onAddCriticalAfterWake), true}});
}

void CRVPluginHeavy::addStatusAsTargetWake(bool on) {
    // No sender limit here: the talent waits for wakes of the other side, and the handler sorts
    // out the allied ones.
    switchTalent(on,
                 {{notification::WakeCutInEnd, callfuncO_selector(CRVPluginHeavy::onAddStatusAsTargetWake)}});
}

void CRVPluginHeavy::addWakeFuryAfterEncounter(bool on) {
    switchTalent(on, {{notification::ArmyEncounterEnd,
                       callfuncO_selector(CRVPluginHeavy::onAddWakeFuryAfterEncounter)}});
}

// --- handlers ---

void CRVPluginHeavy::onAddDefForStatusGo(engine::Object* object) {
    auto* status = dynamic_cast<CRVStatusParam*>(object);
    lua_CRVSpriteAI* target = getTarget();
    // A status posted as an overlay adds no defence. The host may be any unit, as neither its side
    // nor its identity is compared with the target.
    if (!status || !target || !status->host || status->overlay) return;
    if (!(statusBit(status->kind) & itemBits("po2Status"))) return;
    target->setDp(target->getDp() + itemInt("nAddDEF"));
    riseIconForTalent(target);
}

void CRVPluginHeavy::onAddDefForStatusEnd(engine::Object* object) {
    auto* status = dynamic_cast<CRVStatusParam*>(object);
    lua_CRVSpriteAI* target = getTarget();
    const uint32_t mask = itemBits("po2Status");
    if (!status || !target || !status->host || status->host->hasMultiStatus(mask)) return;
    if (statusBit(status->kind) & mask) target->setDp(target->getDp() - itemInt("nAddDEF"));
}

void CRVPluginHeavy::onAddStatusTimeBonus(engine::Object* object) {
    auto* status = dynamic_cast<CRVStatusParam*>(object);
    if (!status || !getTarget() || !isSameSide(status->host, getTarget())) return;
    // With bAllDebuff set the full debuff mask replaces po2Status, which is then not read.
    const uint32_t mask = itemBool("bAllDebuff") ? getAllDebuffId() : itemBits("po2Status");
    // Added to the record in place, so bonuses of several talents sum up: 0.5 and 0.25 give 0.75.
    if (statusBit(status->kind) & mask) status->timeBonus += itemFloat("fTimeBonus");
}

void CRVPluginHeavy::onRiseIconForStatus(engine::Object* object) {
    auto* status = dynamic_cast<CRVStatusParam*>(object);
    lua_CRVSpriteAI* target = getTarget();
    if (status && target && status->host == target && target->hasMultiStatus(itemBits("po2Status")))
        riseIconForTalent(target);
}

void CRVPluginHeavy::onRiseIconForWake(engine::Object*) {
    // riseIconForTalent accepts a null target, so none is tested for here.
    riseIconForTalent(getTarget());
}

void CRVPluginHeavy::onAddCriticalAfterWake(engine::Object*) {
    lua_CRVSpriteAI* target = getTarget();
    if (!target) return;
    target->setCriticalStrike(target->getCriticalStrike() + itemInt("nCriticalOdds"));
    target->setCritDamageDouble(target->getCritDamageDouble() + itemFloat("fCritDamageDouble"));
    const float share = itemFloat("fApPercent");
    // The growth is written to the unit itself and starts from its present value, so it compounds
    // over wakes. With a share of 0.5 a bound of 100 becomes 150 after the first wake and 225
    // after the second.
    target->setMaxAp(target->getMaxAp() + static_cast<int>(target->getMaxAp() * share));
    target->setMinAp(target->getMinAp() + static_cast<int>(target->getMinAp() * share));
    riseIconForTalent(target);
    auto icon = [this](int n) { return engine::CallFunc::create([this, n]() { riseIconForTalentEx(n); }); };
    // After the plain icon, numbered ones follow at 1, 1.25 and 1.5 seconds, from the largest to
    // the smallest. The target is looked up when each callback fires, so one that has gone by then
    // shows no icon.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(1.0f), icon(4), engine::DelayTime::create(0.25f),
                                  icon(3), engine::DelayTime::create(0.25f), icon(2)}));
}

void CRVPluginHeavy::onAddStatusAsTargetWake(engine::Object* object) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(object);
    // Only a role of the other side that is still waking can be interrupted.
    if (!role || !getTarget() || isAllied(role) || !role->isWaking()) return;
    // Aims 0.01 seconds ahead of the interrupt time: 0.5 waits 0.49 seconds. A time below 0.01,
    // negative ones included, makes the status come at once.
    const float x = role->getWakeInterruptTime() - 0.01f;
    if (x < 0) {
        addStatusAsTargetWake_status(role);
        return;
    }
    // The role may leave before the delay is over: it is held with its id.
    engine::RefPtr<lua_CRVSpriteAI> held(role);
    const int64_t id = role->getUnitID();
    runAction(
        engine::Sequence::create({engine::DelayTime::create(x), engine::CallFunc::create([this, held, id]() {
                                      if (held->getUnitID() == id) addStatusAsTargetWake_status(held.get());
                                  })}));
}

void CRVPluginHeavy::addStatusAsTargetWake_status(lua_CRVSpriteAI* unit) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    lua_CRVSpriteAI* target = getTarget();
    // Tested again because the delay may have passed since the handler ran: the role may have died
    // or the target may be gone.
    if (!role || !target || role->getHP() <= 0) return;
    // The remainder runs from 0 to 99, so odds of 30 accept 0 to 29, odds of 0 never succeed and
    // odds of 100 always do.
    if (BF_rand() % 100 >= itemInt("nStatusOdds")) return;
    role->setWakeInterruptTime(-1); // a negative frame lets any status interrupt
    riseIconForTalent(target);
    // The interrupt time has to be lowered before this status is set, or the wake could still hold
    // it off. The record lives on the stack, for the length of the setStatus call.
    CRVStatusParam status;
    status.src = target;
    status.time = itemFloat("fStatusTime");
    status.level = itemInt("nStatusLevel");
    role->setStatus(itemInt("nStatus"), &status);
}

void CRVPluginHeavy::onAddWakeFuryAfterEncounter(engine::Object* object) {
    auto* posted = dynamic_cast<CRVGangUp*>(object);
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(getTarget());
    CRVGangUp* team = role ? role->getTeam() : nullptr;
    // Root teams are compared, so an encounter posted for another branch of the same army also
    // feeds the target's fury. A target that is not a role, or has no team, gets nothing.
    if (!posted || !team || team->getRootTeam() != posted->getRootTeam()) return;
    role->updateWakeFury(itemFloat("fWakeFury"), true);
}
