/*
 * Tries confrontPropel first and falls back to confrontNormal when it declines; the close target
 * is cleared before the distance test that may lead to close.
 */
#include "src/battle/units/CRVSpriteMoveTroopTank.h"

void CRVSpriteMoveTroopTank::confront(int status) {
    stopMoveDestnAndSpeed();
    if (status < 0) status = enumConfront;
    if (regress(status)) return;
    setCloseTarget(nullptr, 0);
    if (isCloseTargetFarThanDistance(1.5f)) {
        close(status);
        return;
    }
    m_nMoveStatus = status;
    m_nAppliedStatus = status;
    m_bWanderStep = true;
    if (!confrontPropel(0.7f, 0.05f, 0.5f)) confrontNormal(0.08f, 40, 50);
}
