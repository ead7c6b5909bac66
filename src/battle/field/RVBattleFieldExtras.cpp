#include "src/battle/field/CRVDamageCalculation.h"
#include "src/battle/field/CRVWeatherTerrainMgr.h"
#include "src/battle/field/lua_RVBattleField.h"

#include <lua.hpp>

// The battle field's members over its extras: the damage statistics, and
// the setters of the weather and the terrain kind.

int lua_RVBattleField::LuaGetDamageStatistic(lua_State* L) {
    return CRVDamageCalculation::share()->pushDataToLua(L);
}

int lua_RVBattleField::_Lua_SetWeather(lua_State* L) {
    const auto kind = static_cast<enumWeatherType>(static_cast<int32_t>(lua_tointeger(L, 1)));
    CRVWeatherTerrainMgr::share()->setWeatherType(kind);
    return 0;
}

int lua_RVBattleField::_Lua_SetTerrain(lua_State* L) {
    const auto kind = static_cast<enumTerrainType>(static_cast<int32_t>(lua_tointeger(L, 1)));
    CRVWeatherTerrainMgr::share()->setTerrainType(kind);
    return 0;
}
