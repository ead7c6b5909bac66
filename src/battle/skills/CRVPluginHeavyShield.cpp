/*
 * Gives the target a pool of points, m_nPoints, that soaks up damage before a hit lands.
 * effectAtAttack and continues fill it from the host's attack, onAbsorb drains it, and breaking it
 * sets the life time to 0.
 */
#include "src/battle/skills/CRVPluginHeavyShield.h"

#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

void CRVPluginHeavyShield::reset() {
    m_nPoints = 0;
    CRVPluginHeavy::reset();
}

void CRVPluginHeavyShield::continues() {
    CRVPluginHeavy::continues();
    fill();
}

void CRVPluginHeavyShield::effectAtAttack(bool on) {
    if (on) fill();
    switchTalent(on, {{notification::AcceptingFightRealHitBefore,
                       callfuncO_selector(CRVPluginHeavyShield::onAbsorb)}});
}

void CRVPluginHeavyShield::fill() {
    lua_CRVSpriteAI* host = getHost();
    if (!host) return;
    const float lo = static_cast<float>(host->getMinAp());
    const float hi = static_cast<float>(host->getMaxAp());
    const float roll = lo + BF_rand() / 32767.0f * (hi - lo);
    // The extra point means that even a roll of 0 gives a shield.
    m_nPoints = static_cast<int>(roll * host->getInjuryRates()) + 1;
}

void CRVPluginHeavyShield::onAbsorb(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    if (!hit || !getTarget() || hit->m_pTarget != getTarget() || m_nPoints <= 0) return;
    const int d = hit->m_nDamage;
    if (d > m_nPoints) {
        hit->m_nDamage = d - m_nPoints;
        // 50 points against 80 damage let 30 through and leave -30; the test for m_nPoints <= 0
        // then ignores later hits.
        m_nPoints -= d;
        setLifeTime(0);
        return;
    }
    hit->m_nDamage = 1;
    if (d == m_nPoints) {
        m_nPoints = 0;
        setLifeTime(0);
    } else {
        // The 1 damage let through is not charged to the shield: 50 points against 20 leave 31.
        m_nPoints = m_nPoints - d + 1;
    }
}
