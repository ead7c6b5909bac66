#pragma once

#include "src/battle/army/CRVDropBar.h"

// What every loot icon that killed units throw onto the battle map shares
// (the drop node, CRVDropThing, lives with the HUD's widgets): where one
// lands and the class registry of what they brought into the equipment bar.
class CRVDropShared {
public:
    // The landing point's offset from the drop's own x, in tile widths,
    // for one draw of the battle generator: one of the eleven values
    // -1.5 .. +1.5 in steps of 0.3.
    static float landingOffsetInTiles(int draw);
    // The landing x for a drop at x on a map with that tile width; it takes
    // one draw of the battle generator.
    static float drawLandingX(float x, float tileWidth);

    // The class registry (m_mapDropBar); cleared by purge when the battle
    // field exits.
    static CRVDropBar& dropBar() { return m_mapDropBar; }
    static void purge();

protected:
    static CRVDropBar m_mapDropBar;
};
