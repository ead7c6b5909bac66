/*
 * Turns damage that the target survives into a growing accept bonus. onHurt runs at the end of a
 * fight, adds the damage to m_fAccumulated and trades full steps for bonus, keeping the rest for
 * later hits.
 */
#include "src/battle/skills/CRVPluginHeavyNiJing.h"

#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

void CRVPluginHeavyNiJing::reset() {
    m_fAccumulated = 0;
    CRVPluginHeavy::reset();
}

void CRVPluginHeavyNiJing::addAcceptBonusByGetHurt(bool on) {
    switchTalent(on, {{notification::AcceptingFightEnd, callfuncO_selector(CRVPluginHeavyNiJing::onHurt)}});
}

void CRVPluginHeavyNiJing::onHurt(engine::Object* object) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(object);
    lua_CRVSpriteAI* target = getTarget();
    if (!hit || !target || hit->m_pTarget != target || target->getHP() <= 0) return;
    if (hit->m_nDamage < 0) {
        // A cure drops the whole bonus, but m_fAccumulated stays and still counts towards the next
        // step.
        target->setAcceptBonus(0);
        return;
    }
    const float share = itemFloat("fHurtInPercent");
    if (share < 0.001f) return;
    m_fAccumulated += hit->m_nDamage;
    const float step = target->getMaxHP() * share;
    // With 1000 max HP and a share of 0.25 a step is 250, so 600 accumulated gives 2 steps and
    // leaves 100.
    const int steps = step > 0 ? static_cast<int>(m_fAccumulated / step) : 0;
    if (steps <= 0) return;
    target->setAcceptBonus(target->getAcceptBonus() + itemFloat("fAcceptBonus") * steps);
    m_fAccumulated -= steps * step;
    riseIconForTalent(target);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.7f), engine::CallFunc::create([this]() { riseIconForTalentEx(2); })}));
}
