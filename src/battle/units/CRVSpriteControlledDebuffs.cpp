// The control module's routines of the statuses that do not move a unit:
// stun, sleep, terror, the damage over time and the element effects, the
// hit reactions and the halt. Most attach their debuff item's plugins for
// the status's time and hold back the unit's wake button meanwhile.
#include "src/battle/units/CRVSpriteControlled.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kDebuffPluginType = 128;

// Gives null when the set or the item is missing, so each caller has to check the result before
// reading a value from it.
CRVSpriteConfigItem* debuffItem(const char* name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    return set ? set->find(name) : nullptr;
}

// A missing unit counts as not waking, which lets paralysing_immobilize pass getUnit() without a
// check of its own.
bool isWaking(const lua_CRVSpriteAI* unit) {
    return unit && unit->getWakeState() == 2;
}

// Sleep covers another sleep and every lower status that does not hold
// the unit in the air.
bool sleepCovers(const CRVStateShip* other) {
    const int kind = other->getKind();
    // Tested before the priority, so another sleep is covered whatever its priority. For the other
    // kinds the limit is strict: a status of priority 5 is covered, one of priority 6 stays.
    if (kind == status_kind::Sleep) return true;
    return other->getPriority() < 6 && kind != status_kind::Repel && kind != status_kind::Jacked &&
           kind != status_kind::Jump && kind != status_kind::Upthrow;
}

} // namespace

// Attaches each plugin the item lists for the status's level and gives them all the same life
// time, which is also the return value. Callers hand that value to the status's stop, so the
// status and its plugins run out together. Without an item, status or unit nothing is attached and
// the result is 0.
float CRVSpriteControlled::addStatusEffect(CRVStateShip* status, const std::string& itemName, float factor) {
    CRVSpriteConfigItem* item = debuffItem(itemName.c_str());
    lua_CRVSpriteAI* unit = getUnit();
    if (!item || !status || !unit) return 0;
    const int level = status->getLevel();
    // A negative time in the status means that the request named none, and the item's time for the
    // level is used. A time of 0 counts as given.
    const float time = status->getTime() >= 0 ? status->getTime() : item->getFloat("fTime", level, 0.0f);
    const float duration = getTimeWithBonus(status, time * factor, 1);
    lua_CRVSpriteAI* src = status->getLiveSrc();
    // A source that is no longer there is replaced by the unit itself, so the plugins still get a
    // caster.
    lua_CRVSpriteAI* caster = src ? src : unit;
    CRVUnitPluginServices* plugins = CRVUnitPluginServices::shared();
    for (const std::string& name : item->getListString("lsPlugins", level, {})) {
        if (name.empty()) continue;
        if (Lua_ArmSprite* plugin = plugins->addPlugin(name, caster, nullptr, unit, level))
            plugins->setPluginLifeTime(plugin, duration);
    }
    return duration;
}

// --- coma and sleep ---

void CRVSpriteControlled::coma(CRVStateShip*) {
    stopMove();
    if (lua_CRVSpriteAI* unit = getUnit()) unit->changeAction(kStandby);
    // The answer is not looked at: the coma goes on whether or not the Fall is accepted. Sleep
    // takes the same path through coma.
    askStatus(status_kind::Fall, nullptr);
}

void CRVSpriteControlled::coma_numeric(CRVStateShip* status) {
    remandWakeButton(true);
    // The boss factor goes in as the multiplier, so a 4 second coma on a boss is passed on as 2
    // seconds before the bonus. Burn, poisoning, disorder, slow and silence pass 1 instead and are
    // not shortened this way.
    status->stop(this, addStatusEffect(status, "debuff_coma", getControlTimeRate()));
}

void CRVSpriteControlled::coma_end(CRVStateShip* status) {
    // Coma plays no control action, so there is none to stop, but coma_numeric took the wake
    // button and it has to be given back here.
    endControl(status, false, true);
}

void CRVSpriteControlled::sleep(CRVStateShip* status) {
    coma(status);
}

void CRVSpriteControlled::sleep_numeric(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = getUnit();
    remandWakeButton(true);
    // The statuses to cover are gathered first and stopped afterwards, because a stop can change
    // the active set while it is being walked. The sleep itself must be left out, since
    // sleepCovers accepts its kind too.
    std::vector<CRVStateShip*> covered;
    for (CRVStateShip* other : getActiveStatuses())
        if (other != status && other->isRunning() && sleepCovers(other)) covered.push_back(other);
    // Holds a reference to each covered status, so that ending one cannot free another that is
    // still to be stopped in the loop.
    std::vector<engine::RefPtr<CRVStateShip>> kept(covered.begin(), covered.end());
    for (const engine::RefPtr<CRVStateShip>& other : kept)
        other->stop(this);
    if (unit) {
        // Has to come before addStatusEffect below; the other way round, plugins of this type that
        // the sleep itself attaches would be removed at once.
        CRVUnitPluginServices::shared()->removePluginsOfType(unit, kDebuffPluginType);
        unit->setDetectable(false);
    }
    status->stop(this, addStatusEffect(status, "debuff_sleep", getControlTimeRate()));
}

// Waking up gives the control to what waited behind the sleep.
void CRVSpriteControlled::sleep_end(CRVStateShip* status) {
    // The button is given back here, which is why endControl is told not to do it again.
    remandWakeButton(false);
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setDetectable(true);
    endControl(status, false, false);
}

// --- terror ---

namespace {

// Shared by the run and by the status's end, so that both are worked out from the same request or
// item time. The boss factor is not applied to terror.
float terrorTime(const CRVSpriteControlled* controller, const CRVStateShip* status) {
    float time = status->getTime();
    if (time < 0)
        if (CRVSpriteConfigItem* item = debuffItem("debuff_terror"))
            time = item->getFloat("fTime", status->getLevel(), 0.0f);
    return controller->getTimeWithBonus(status, time, 1);
}

} // namespace

// The unit runs forward and back an even number of times, so that it ends
// facing the way it faced.
void CRVSpriteControlled::terror(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    stopMove();
    const float time = terrorTime(this, status);
    resetFaceDirection();
    unitSetMoveDirection(unit->getOffensive());
    unit->changeAction(kRun);
    unitRuns();
    // Rounds to the nearest whole number, about one turn per second, then goes down to an even
    // count of at least 2. For 4.6 seconds this gives 5, then 4 turns of 1.15 seconds; for 0.8
    // seconds it gives 1, then 0, then 2 turns of 0.4 seconds. The legs add up to the full time in
    // either case.
    int turns = static_cast<int>(time > 0 ? time + 0.5f : time - 0.5f);
    if (turns % 2 != 0) --turns;
    turns = std::max(turns, 2);
    // Each leg turns first and then runs on for its share of the time, so the number of turns
    // equals the number of legs. The facing and the move direction are turned together; turning
    // only one would make the unit run backwards.
    engine::FiniteTimeAction* leg = engine::Sequence::create({
        call([unit]() { unit->turnAround(); }),
        call([this]() { turnMoveDirection(); }),
        engine::DelayTime::create(time / static_cast<float>(turns)),
    });
    runControlAction(engine::Sequence::create({
        engine::Repeat::create(leg, static_cast<unsigned>(turns)),
        call([this]() { stopMove(); }),
    }));
}

void CRVSpriteControlled::terror_numeric(CRVStateShip* status) {
    if (status->isRiseIcon()) unitRiseCharacter("DebuffTerror.png");
    remandWakeButton(true);
    status->stop(this, terrorTime(this, status));
}

void CRVSpriteControlled::terror_end(CRVStateShip* status) {
    // The run is a control action, so it must be stopped here in case the terror ends before its
    // last leg does.
    endControl(status, true, true);
}

// --- damage over time ---

void CRVSpriteControlled::burn_numeric(CRVStateShip* status) {
    status->stop(this, addStatusEffect(status, "debuff_burn", 1));
    CRVSpriteConfigItem* item = debuffItem("debuff_burn");
    if (!item) return;
    // A burning unit also runs about.
    CRVStatusParam terror;
    // A time that is not negative makes terrorTime use it in place of the terror item's own, so
    // the running follows the burn item's fRunTime and can be shorter than the burn.
    terror.time = getTimeWithBonus(status, item->getFloat("fRunTime", status->getLevel(), 0.0f), 1);
    terror.riseIcon = false;
    askStatus(status_kind::Terror, &terror);
}

void CRVSpriteControlled::burn_end(CRVStateShip* status) {
    status_end(status);
}

void CRVSpriteControlled::poisoning_numeric(CRVStateShip* status) {
    status->stop(this, addStatusEffect(status, "debuff_poisoning", 1));
}

void CRVSpriteControlled::poisoning_end(CRVStateShip* status) {
    status_end(status);
}

// --- disorder, slow and silence ---

void CRVSpriteControlled::disorder(CRVStateShip* status) {
    remandWakeButton(true);
    if (status->isRiseIcon()) unitRiseCharacter("DebuffDisorder.png");
    status->stop(this, addStatusEffect(status, "debuff_disorder", 1));
}

// Gives the control back like every other control kind, once.
void CRVSpriteControlled::disorder_end(CRVStateShip* status) {
    endControl(status, false, true);
}

void CRVSpriteControlled::slow_numeric(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = getUnit();
    if (CRVSpriteConfigItem* item = debuffItem("debuff_slow"); item && unit) {
        const float slow = item->getFloat("fSlow", status->getLevel(), 0.0f);
        // The slow is subtracted, not assigned, so that other changes to the two factors survive
        // it. With fSlow at 0.3 a factor of 1 becomes 0.7, and slow_end adds the 0.3 back. Both
        // must read the same item at the same level, or the unit keeps a leftover.
        unit->setActionRateFactor(unit->getActionRateFactor() - slow);
        unit->setMoveSpeedFactor(unit->getMoveSpeedFactor() - slow);
    }
    if (status->isRiseIcon()) unitRiseCharacter("DebuffSlow.png");
    status->stop(this, addStatusEffect(status, "debuff_slow", 1));
}

void CRVSpriteControlled::slow_end(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = getUnit();
    if (CRVSpriteConfigItem* item = debuffItem("debuff_slow"); item && unit) {
        const float slow = item->getFloat("fSlow", status->getLevel(), 0.0f);
        unit->setActionRateFactor(unit->getActionRateFactor() + slow);
        unit->setMoveSpeedFactor(unit->getMoveSpeedFactor() + slow);
    }
    status_end(status);
}

void CRVSpriteControlled::silence_numeric(CRVStateShip* status) {
    remandWakeButton(true);
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setWakeEnabled(false);
    // Only a silence above level 0 also asks for the Fall; at level 0 the unit just loses its
    // waking.
    if (status->getLevel() > 0) askStatus(status_kind::Fall, nullptr);
    if (status->isRiseIcon()) unitRiseCharacter("DebuffSilence.png");
    status->stop(this, addStatusEffect(status, "debuff_silence", 1));
}

void CRVSpriteControlled::silence_end(CRVStateShip* status) {
    remandWakeButton(false);
    if (lua_CRVSpriteAI* unit = getUnit()) {
        // Waking returns to what the unit's initial record says, not to the value it had just
        // before the silence; without a record it is enabled.
        const CRVDataSprite* initial = unit->getInitialRecord();
        unit->setWakeEnabled(initial ? initial->getWakeEnabled() : true);
    }
    // Silence runs as a numeric effect and does not pass on the control, so it ends through
    // status_end and gives the wake button back by itself above.
    status_end(status);
}

// --- freezing and paralysing ---

void CRVSpriteControlled::freezing_numeric(CRVStateShip* status) {
    // Works in two ways. From level 0 up, the status lasts for its debuff plugins' time, listens
    // for accepted hits and pauses the unit for the item's fPauseTime. Below 0 it is only the
    // pause: no debuff plugins, no observer, and the status ends with the pause. Both then ask for
    // an immobilize of that length.
    lua_CRVSpriteAI* unit = getUnit();
    const int level = status->getLevel();
    if (level >= 0) {
        status->stop(this, addStatusEffect(status, "debuff_freezing", 1));
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            status, callfuncO_selector(CRVStateShip::extra), notification::AcceptingFightDefensePotion,
            nullptr);
    }
    CRVSpriteConfigItem* item = debuffItem("debuff_freezing");
    if (!item || !unit) return;
    float pause = 0;
    if (level < 0) {
        const float time =
            status->getTime() >= 0 ? status->getTime() : item->getFloat("fPauseTime", level, 0.0f);
        pause = getTimeWithBonus(status, time, 1);
        status->stop(this, pause);
    } else {
        // The boss factor applies here; the immobilize it issues takes
        // the time as it is.
        pause = getTimeWithBonus(status, item->getFloat("fPauseTime", level, 0.0f) * getControlTimeRate(), 1);
    }
    CRVStatusParam immobilize;
    immobilize.time = pause;
    // Tells immobilize that the time comes from a freezing: any origin other than 0 and 4 gets the
    // bonus there, but not the boss factor a second time.
    immobilize.origin = 3;
    immobilize.level = isWaking(unit) ? 1 : 0;
    // The visible effect belongs to the pause, so it is not attached when the immobilize is turned
    // down.
    if (!askStatus(status_kind::Immobilize, &immobilize)) return;
    const std::string effect = item->getString("sEffectPlugin", 1, "");
    if (effect.empty()) return;
    if (Lua_ArmSprite* plugin = unit->addPlugin(unit, nullptr, unit, effect))
        CRVUnitPluginServices::shared()->setPluginLifeTime(plugin, pause);
}

void CRVSpriteControlled::freezing_buff(CRVStateShip* status, engine::Object* hit) {
    lua_CRVSpriteAI* unit = getUnit();
    CRVSpriteConfigItem* item = debuffItem("debuff_freezing");
    if (!item || !unit || !hit) return;
    unitAddFreezingHarm(hit, item->getFloat("fAddAcceptHarm", status->getLevel(), 0.0f));
}

void CRVSpriteControlled::freezing_end(CRVStateShip* status) {
    // The observer goes before the status ends, so that no later hit notification is sent to a
    // finished status.
    CRVNotificationCenter::sharedNotificationCenter()->removeObserver(
        status, notification::AcceptingFightDefensePotion);
    status_end(status);
}

void CRVSpriteControlled::paralysing_numeric(CRVStateShip* status) {
    const float duration = addStatusEffect(status, "debuff_paralysing", 1);
    status->stop(this, duration);
    CRVSpriteConfigItem* item = debuffItem("debuff_paralysing");
    if (!item) return;
    const int level = status->getLevel();
    const float pause = item->getFloat("fPauseTime", level, 0.0f);
    // An item without a pause time gives the plugins only, with no pulses.
    if (std::fabs(pause) < 1.1920929e-7f) return;
    const float period = getTimeWithBonus(status, pause * getControlTimeRate(), 1) +
                         item->getFloat("fPauseTimeInterval", level, 0.0f);
    // Only whole periods count, but there is at least one pulse. With a duration of 5 and a period
    // of 2 the result is 2 pulses, at 0 and 2 seconds; a duration of 1 still gives one. The test
    // on period also keeps the division from a zero.
    const int pulses = period > 0 ? std::max(1, static_cast<int>(duration / period)) : 1;
    // The pulses run later from the action, so the captured reference keeps the status alive until
    // the action is gone.
    engine::RefPtr<CRVStateShip> kept(status);
    stopActionByTag(kParalysingTag);
    engine::FiniteTimeAction* pulse = engine::Sequence::create({
        call([this, kept]() { paralysing_immobilize(kept.get()); }),
        engine::DelayTime::create(period),
    });
    engine::FiniteTimeAction* all = engine::Repeat::create(pulse, static_cast<unsigned>(pulses));
    all->setTag(kParalysingTag);
    runAction(all);
}

void CRVSpriteControlled::paralysing_immobilize(CRVStateShip* status) {
    CRVSpriteConfigItem* item = debuffItem("debuff_paralysing");
    if (!item) return;
    CRVStatusParam immobilize;
    immobilize.origin = 4;
    // The boss factor is left out on purpose, as immobilize applies it for origin 4. With a pause
    // of 2 on a boss the request carries 2 and immobilize halves it to 1, in line with the period
    // worked out in paralysing_numeric, before any bonus.
    immobilize.time = getTimeWithBonus(status, item->getFloat("fPauseTime", status->getLevel(), 0.0f), 1);
    immobilize.level = isWaking(getUnit()) ? 1 : 0;
    askStatus(status_kind::Immobilize, &immobilize);
}

void CRVSpriteControlled::paralysing_end(CRVStateShip* status) {
    // Stopped before the end, or the remaining pulses would go on immobilizing the unit; this also
    // drops the action's reference to the status.
    stopActionByTag(kParalysingTag);
    status_end(status);
}

// --- immobilize ---

void CRVSpriteControlled::immobilize(CRVStateShip* status) {
    remandWakeButton(true);
    float time = status->getTime();
    // A paralysing pulse takes the boss factor here; a freezing brings its
    // time with the factor applied.
    if (status->getOrigin() == 4)
        time = getTimeWithBonus(status, time * getControlTimeRate(), 1);
    else if (status->getOrigin() != 0)
        time = getTimeWithBonus(status, time, 1);
    status->stop(this, time);
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setPause(true);
    askStatus(status_kind::Fall, nullptr);
}

void CRVSpriteControlled::immobilize_end(CRVStateShip* status) {
    // The pause is lifted before endControl passes the control on, so that the next status does
    // not start on a paused unit.
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setPause(false);
    endControl(status, false, true);
}

// --- hit reactions ---

void CRVSpriteControlled::block(CRVStateShip*) {
    stopMove();
    if (lua_CRVSpriteAI* unit = getUnit()) unit->changeAction(kBlock);
}

void CRVSpriteControlled::block_numeric(CRVStateShip* status) {
    // A negative time means none was given, and the block then takes 0.42 seconds before the
    // bonus.
    const float time = status->getTime() >= 0 ? status->getTime() : 0.42f;
    status->stop(this, getTimeWithBonus(status, time, 1));
}

void CRVSpriteControlled::block_end(CRVStateShip* status) {
    endControl(status, false, false);
}

// Ends with the Hit action (onActionFinish), or when covered or stopped.
void CRVSpriteControlled::injured(CRVStateShip*) {
    stopMove();
    if (lua_CRVSpriteAI* unit = getUnit()) unit->changeAction(kHit);
}

void CRVSpriteControlled::injured_end(CRVStateShip* status) {
    endControl(status, false, false);
}

void CRVSpriteControlled::halt(CRVStateShip* status) {
    remandWakeButton(true);
    // Sets the answer of isInjuredInterval: -1 lies below the interval, so it holds, while FLT_MAX
    // lies above and it does not. No end is scheduled here, so the halt lasts until something else
    // stops it.
    setInjuredTimer(status->getLevel() == -1 ? -1.0f : FLT_MAX);
}

void CRVSpriteControlled::halt_end(CRVStateShip* status) {
    remandWakeButton(false);
    // Starts the hit interval afresh from 0, clearing the extreme value the halt had put in the
    // timer.
    setInjuredTimer(0);
    endControl(status, false, false);
}

// --- silp and wind ---

// No effect of their own; they hold the control for their time.
void CRVSpriteControlled::silp(CRVStateShip* status) {
    // A negative time is raised to 0 before the bonus is worked out, as there is no item to supply
    // a default.
    status->stop(this, getTimeWithBonus(status, std::max(status->getTime(), 0.0f), 1));
}

void CRVSpriteControlled::silp_end(CRVStateShip* status) {
    endControl(status, false, false);
}
