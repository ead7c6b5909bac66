#pragma once

#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class CRVGangUp;
class lua_RVBattleField;

// The battle's debug switches and the cheat panel that flips them
// (`testButton`). The panel is off unless the battle rules (configuration
// set 2, item "Stage") switch it on with "bDebugPanel"; while off it logs
// and changes nothing.
class CRVBattleDebugSwitches {
public:
    static constexpr const char* kPanelKey = "bDebugPanel";

    static CRVBattleDebugSwitches* share();
    // Back to all switches off (a new battle).
    static void reset();

    // Switch n of the panel; answers the panel's number (see the table in
    // the cpp). The field gives the army and the waiting toggle; L the
    // labels "ttfTestScaleNum" and "ttfTestStatus".
    int testButton(lua_State* L, lua_RVBattleField* field, int n);
    // The enemy gangs that switch 11 toggles (installed by the battle flow).
    void setEnemyGangSource(std::function<std::vector<CRVGangUp*>()> source) {
        m_enemyGangs = std::move(source);
    }
    static const char* statusName(int status);
    static bool isPanelEnabled();

    bool m_bDebugDrawGang = false;
    bool m_bDebugDrawUnit = false;
    bool m_bDebugDrawCamera = false;
    bool m_bDebugSpare1 = false;
    bool m_bDebugMaxDamage = false;
    bool m_bDebugTroopsOneHit = false;
    bool m_bDebugTroopsTakeOne = false;
    bool m_bDebugStats = false;
    bool m_bDebugSpare2 = false;
    bool m_bDebugEnemyWaiting = false;
    int32_t m_nDebugStatus = 0;

private:
    int act(lua_State* L, lua_RVBattleField* field, int n);
    void changeTimeScale(lua_State* L, float delta);
    void setStatus(lua_State* L, int status);
    static int flip(bool& flag);

    std::function<std::vector<CRVGangUp*>()> m_enemyGangs;
};
