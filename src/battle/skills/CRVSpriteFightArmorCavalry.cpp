/*
 * Both overrides branch on isWaking(): a wake goes round the cavalry's own versions, and any other
 * attack is passed on to them.
 */
#include "src/battle/skills/CRVSpriteFightArmorCavalry.h"

#include "src/battle/skills/CRVSpriteFightBerserker.h"

void CRVSpriteFightArmorCavalry::onRealFight() {
    if (isWaking())
        addWakePluginOnce(this);
    else
        CRVSpriteFightCavalry::onRealFight();
}

void CRVSpriteFightArmorCavalry::checkFightAction() {
    if (isWaking())
        CRVSpriteFight::checkFightAction();
    else
        CRVSpriteFightCavalry::checkFightAction();
}
