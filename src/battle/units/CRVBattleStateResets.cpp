/*
 * Keeps the reset functions in a fixed array, packed from slot 0 in the order of adding, and calls
 * them on runAll. The array is constant-initialised, so add also works from static initialisers in
 * other files.
 */
#include "src/battle/units/CRVBattleStateResets.h"

#include "engine/base/Assert.h"

namespace {

CRVBattleStateResets::Reset g_resets[CRVBattleStateResets::kCapacity] = {};
int g_nCount = 0;

} // namespace

bool CRVBattleStateResets::add(Reset reset) {
    if (!reset) return false;
    for (int i = 0; i < g_nCount; ++i)
        if (g_resets[i] == reset) return true;
    ENGINE_ASSERT(g_nCount < kCapacity, "CRVBattleStateResets::add ! too many battle state resets");
    if (g_nCount >= kCapacity) return false;
    g_resets[g_nCount++] = reset;
    return true;
}

void CRVBattleStateResets::remove(Reset reset) {
    for (int i = 0; i < g_nCount; ++i) {
        if (g_resets[i] != reset) continue;
        // Shifting down, instead of moving the last one in, keeps the running order.
        for (int j = i + 1; j < g_nCount; ++j)
            g_resets[j - 1] = g_resets[j];
        g_resets[--g_nCount] = nullptr;
        return;
    }
}

void CRVBattleStateResets::runAll() {
    for (int i = 0; i < g_nCount; ++i)
        if (g_resets[i]) g_resets[i]();
}

int CRVBattleStateResets::count() {
    return g_nCount;
}
