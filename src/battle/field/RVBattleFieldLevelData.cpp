// The battle's level data: troops, groups and drops that the scripts hand
// over as JSON text, loaded into configuration set 5 for the battle.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/binding/lua_tobooleanEx.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <cstring>

namespace {

constexpr int kLevelSet = 5;
constexpr int kJsonFile = 1;
constexpr int kJsonText = 2;

// (text or "null"; optional test flag): with the flag true the test file,
// else the text unless it is "null".
void loadLevelData(lua_State* L, const char* testFile) {
    CRVSpriteConfigManager* configs = CRVSpriteConfigManager::share();
    if (lua_gettop(L) >= 2 && lua_tobooleanEx(L, 2)) {
        configs->load(testFile, kLevelSet, kJsonFile);
        return;
    }
    if (lua_type(L, 1) != LUA_TSTRING) return;
    const char* text = lua_tostring(L, 1);
    if (std::strcmp(text, "null") != 0) configs->load(text, kLevelSet, kJsonText);
}

} // namespace

int lua_RVBattleField::setSendTroops(lua_State* L) {
    loadLevelData(L, "conf/TEST_Troop.json");
    return 0;
}

int lua_RVBattleField::setLevelData(lua_State* L) {
    loadLevelData(L, "conf/TEST_NPC.json");
    return 0;
}

int lua_RVBattleField::setDropData(lua_State* L) {
    loadLevelData(L, "conf/TEST_Drop.json");
    return 0;
}
