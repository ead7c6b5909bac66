// What scripts ask the battle field of configuration, level files and the
// units on its map.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace {

constexpr int kUnitSet = 0;
// Captains of this camp are not counted as the army's heroes.
constexpr int kUncountedCamp = 2;

// The item of configuration set 0 that the two string arguments name, and
// the key; null after a failed check.
CRVSpriteConfigItem* settingItem(lua_State* L, std::string& key) {
    if (lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) {
        ENGINE_ASSERT(false, "");
        return nullptr;
    }
    key = lua_tostring(L, 2);
    CRVSpriteConfig* units = CRVSpriteConfigManager::share()->getSpriteConfig(kUnitSet);
    CRVSpriteConfigItem* item = units ? units->find(lua_tostring(L, 1)) : nullptr;
    ENGINE_ASSERT(item, "Can't find sprite item in getSpriteSetting_int");
    return item;
}

} // namespace

int lua_RVBattleField::getSpriteSetting_int(lua_State* L) {
    std::string key;
    CRVSpriteConfigItem* item = settingItem(L, key);
    lua_pushinteger(L, item ? item->getInt(key, 1, 0) : 0);
    return 1;
}

int lua_RVBattleField::getSpriteSetting_string(lua_State* L) {
    std::string key;
    CRVSpriteConfigItem* item = settingItem(L, key);
    const std::string value = item ? item->getString(key, 1, "") : std::string();
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

// The numbers 1 and 2 count a type bit; anything else is a unit name (the
// number 3 counts the units named "3").
int lua_RVBattleField::checkSpriteCount(lua_State* L) {
    const int type = lua_type(L, 1);
    if (type != LUA_TNUMBER && type != LUA_TSTRING) return 0;
    if (!m_pMap) {
        lua_pushinteger(L, 0);
        return 1;
    }
    const CRVMapCount& counts = m_pMap->getMapCount();
    const lua_Number number = type == LUA_TNUMBER ? lua_tonumber(L, 1) : 0;
    if (type == LUA_TNUMBER && (number == 1 || number == 2))
        lua_pushinteger(L, counts.getTypeCount(static_cast<int>(number)));
    else
        lua_pushinteger(L, counts.getSpriteCount(lua_tostring(L, 1)));
    return 1;
}

// (file number, level): {first value = number of records}.
int lua_RVBattleField::_GetLevelInfo(lua_State* L) {
    readLevelFile(static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2)));
    const std::map<int32_t, int32_t> counts = countByFirst();
    lua_createtable(L, 0, static_cast<int>(counts.size()));
    for (const auto& [first, count] : counts) {
        lua_pushinteger(L, count);
        lua_rawseti(L, -2, first);
    }
    return 1;
}

// (optional flag): with the flag the army's captain count; without it the
// captains whose data record's "NpcCamp" is not 2; no army, no result.
int lua_RVBattleField::getHeroNum(lua_State* L) {
    if (!m_pArmy) return 0;
    if (lua_tobooleanEx(L, 1)) {
        lua_pushinteger(L, m_pArmy->getCaptainsNum());
        return 1;
    }
    CRVGangUp::UnitList captains;
    m_pArmy->getCaptains(captains);
    const auto counted = std::count_if(captains.begin(), captains.end(), [](CRVMapUnit* unit) {
        return unit && unit->getHudRecord().npcCamp != kUncountedCamp;
    });
    lua_pushinteger(L, static_cast<lua_Integer>(counted));
    return 1;
}
