/*
 * Turns one draw of the battle generator into a landing x and holds the totals that purge empties.
 */
#include "src/battle/army/CRVDropShared.h"

#include "src/battle/field/RVBattleRandom.h"

CRVDropBar CRVDropShared::m_mapDropBar;

float CRVDropShared::landingOffsetInTiles(int draw) {
    int step = draw % 11;
    // A remainder keeps the draw's sign: -1 becomes 10, which lands at +1.5.
    if (step < 0) step += 11;
    return static_cast<float>(step) * 0.3f - 1.5f;
}

float CRVDropShared::drawLandingX(float x, float tileWidth) {
    return x + tileWidth * landingOffsetInTiles(BF_rand());
}

void CRVDropShared::purge() {
    m_mapDropBar.clear();
}
