#pragma once

#include <lua.hpp>

#include <cstdint>

// One sleeping script coroutine of the battle: when its sleep began on the
// sleep clock, for how long, and its kind (0 a plain sleep, 2000 the wait
// for every enemy's death). The coroutine is anchored in the registry of
// its main state by a reference, so the collector keeps it while it
// sleeps; the entry never holds the coroutine itself.
struct CRVLevelMachineSleep {
    static constexpr int32_t kPlainSleep = 0;
    static constexpr int32_t kWaitForAllEnemiesDead = 2000;

    float m_fStart = 0;
    float m_fDuration = 0;
    int32_t m_nId = kPlainSleep;
    // The main state whose registry holds the reference.
    lua_State* m_pMainState = nullptr;
    int m_nThreadRef = LUA_NOREF;
    // Resumed or dropped: the walk over the list skips it and removes it.
    bool m_bDone = false;

    bool isDue(float clock) const { return m_fStart + m_fDuration < clock; }
};
