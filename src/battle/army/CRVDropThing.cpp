/*
 * Picks a landing x from one draw of the battle generator and holds static drop totals until
 * purge.
 */
#include "src/battle/army/CRVDropThing.h"

#include "src/battle/field/RVBattleRandom.h"

CRVDropBar CRVDropThing::m_mapDropBar;

float CRVDropThing::landingOffsetInTiles(int draw) {
    int step = draw % 11;
    // Draw 7 gives 0.6 tiles; -4 wraps to 7 as well.
    if (step < 0) step += 11;
    return static_cast<float>(step) * 0.3f - 1.5f;
}

float CRVDropThing::drawLandingX(float x, float tileWidth) {
    return x + tileWidth * landingOffsetInTiles(BF_rand());
}

void CRVDropThing::purge() {
    m_mapDropBar.clear();
}
