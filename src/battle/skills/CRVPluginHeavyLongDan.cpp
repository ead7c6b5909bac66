/*
 * Saves the target from death once and strengthens it for a while. A fight that ends with the
 * target under 1 HP leads from onHitEnd to unbeatableStart, which schedules unbeatableEnd on this
 * node. Until then onHitEnd keeps the HP at 1 or more and heals the target by its own hits.
 * m_bUnbeatable pairs a start with its end, and m_nUses blocks a second start until reset.
 */
#include "src/battle/skills/CRVPluginHeavyLongDan.h"

#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

namespace {

constexpr int kStatusRepel = 12;
constexpr int kStatusJacked = 13;
constexpr int kEndActionTag = 0x4c44; // the scheduled end of the unbeatable time

} // namespace

void CRVPluginHeavyLongDan::recover() {
    CRVPluginHeavy::recover();
    CRVSpriteConfigItem* item = getConfigItem();
    const engine::Point rate = item ? item->getPoint("ptScaleRate", 1, engine::Point()) : engine::Point();
    setScaleX(getScaleX() * rate.x);
    setScaleY(getScaleY() * rate.y);
    setVisible(false);
}

void CRVPluginHeavyLongDan::reset() {
    m_nUses = 0;
    // Goes before the base reset, because taking the bonuses back needs the target and the config
    // item.
    unbeatableEnd();
    CRVPluginHeavy::reset();
}

void CRVPluginHeavyLongDan::effectNearDeath(bool on) {
    switchTalent(on,
                 {{notification::AcceptingFightEnd, callfuncO_selector(CRVPluginHeavyLongDan::onHitEnd)}});
}

void CRVPluginHeavyLongDan::onHitEnd(engine::Object* object) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(object);
    lua_CRVSpriteAI* target = getTarget();
    if (!hit || !target) return;
    if (m_bUnbeatable) {
        if (getRole(hit->m_pAttacker) == target) cureAttackerByHarm(hit);
        // Checked at the end of any fight reported here, as the hit's m_pTarget is not tested.
        if (target->getHP() < 1) target->setHP(1);
        return;
    }
    if (m_nUses < 1 && target->getHP() < 1) unbeatableStart();
}

void CRVPluginHeavyLongDan::unbeatableStart() {
    lua_CRVSpriteAI* target = getTarget();
    if (target->getHP() < 1) target->setHP(1);
    ++m_nUses;
    m_bUnbeatable = true;
    target->addResistenceStatus(kStatusRepel);
    target->addResistenceStatus(kStatusJacked);
    setVisible(true);
    engine::Action* end = engine::Sequence::create({engine::DelayTime::create(itemFloat("fUnbeatableTime")),
                                                    engine::CallFunc::create([this]() { unbeatableEnd(); })});
    end->setTag(kEndActionTag);
    runAction(end);
    strengthen(true);
    riseIconForTalent(target);
}

void CRVPluginHeavyLongDan::unbeatableEnd() {
    // Lets the end run once per start; a second pass would subtract the bonuses again.
    if (!m_bUnbeatable) return;
    m_bUnbeatable = false;
    setVisible(false);
    // An early end must stop the timer too: with a time of 5, a reset at 2 and a new start at 3,
    // the old timer would cut the new span short at 5.
    stopActionByTag(kEndActionTag);
    lua_CRVSpriteAI* target = getTarget();
    if (!target || target->getHP() <= 0) return;
    target->removeResistenceStatus(kStatusRepel);
    target->removeResistenceStatus(kStatusJacked);
    strengthen(false);
}

void CRVPluginHeavyLongDan::strengthen(bool on) {
    lua_CRVSpriteAI* target = getTarget();
    const CRVDataSprite* base = target ? target->getInitialRecord() : nullptr;
    if (!base) return;
    const int s = on ? 1 : -1;
    target->setActionRateFactor(target->getActionRateFactor() + itemFloat("fSpeedRate") * s);
    target->setAttackInterval(target->getAttackInterval() +
                              itemFloat("fAttackIntervalPercent") * base->getAttackInterval() * s);
    // The share is taken from the initial record, not the current values, so what is removed
    // equals what was added: a base of 105 at 0.5 gives 52 both times.
    const float share = itemFloat("fApPercent");
    target->setMaxAp(target->getMaxAp() + s * static_cast<int>(base->getMaxAp() * share));
    target->setMinAp(target->getMinAp() + s * static_cast<int>(base->getMinAp() * share));
}
