// The battle field's notices to the scripts: kills, waves and the boss
// warning, through the functions of the field's script callback object.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/Assert.h"

namespace {

// Leaves (object, function, object) on the stack when the node's callback
// object holds a function of that name; otherwise leaves nothing. hasObject
// tells whether the node has a callback object at all.
bool intoCallbackField(lua_State* L, engine::Node* node, const char* name, bool& hasObject) {
    const int top = lua_gettop(L);
    hasObject = node->getCallbackLuaObject(L);
    if (!hasObject) return false;
    if (!protectedGetField(L, -1, name) || !lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    lua_pushvalue(L, -2);
    return true;
}

// Calls what intoCallbackField left with the nargs arguments pushed after
// it, and clears the stack back to where it was.
void callInField(lua_State* L, int top, int nargs) {
    if (klua_callk(L, nargs + 1, 0) != 0) lua_pop(L, 1);
    lua_settop(L, top);
}

bool callGlobal(lua_State* L, const char* name) {
    const int top = lua_gettop(L);
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    if (klua_callk(L, 0, 0) != 0) lua_pop(L, 1);
    lua_settop(L, top);
    return true;
}

} // namespace

void lua_RVBattleField::luaNoticeKillEnemy(const std::string& text) {
    lua_State* L = g_pLuaState;
    if (!L || m_strKillCallback.empty() || text.empty()) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (!intoCallbackField(L, this, m_strKillCallback.c_str(), hasObject)) {
        ENGINE_ASSERT(hasObject, "luaNoticeKillEnemy ! g_RVBattleField has Not The function! ");
        return;
    }
    lua_pushstring(L, text.c_str());
    callInField(L, top, 1);
}

void lua_RVBattleField::luaNoticeWave(int wave, int count, float secondsToNext, int nextLeader) {
    lua_State* L = g_pLuaState;
    if (!L || m_strWaveCallback.empty()) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (!intoCallbackField(L, this, m_strWaveCallback.c_str(), hasObject)) {
        if (!hasObject) callGlobal(L, m_strWaveCallback.c_str());
        return;
    }
    lua_pushinteger(L, wave);
    lua_pushinteger(L, count);
    lua_pushnumber(L, secondsToNext);
    lua_pushinteger(L, nextLeader);
    callInField(L, top, 4);
}

void lua_RVBattleField::warning() {
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (intoCallbackField(L, this, "warning", hasObject))
        callInField(L, top, 0);
    else if (!hasObject)
        callGlobal(L, "warning");
}

bool lua_RVBattleField::isEnableMinimap() const {
    return m_pMinimap && m_pMinimap->isVisible();
}

namespace {

std::string callbackName(lua_State* L) {
    return lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : std::string();
}

} // namespace

int lua_RVBattleField::setKillEnemyCallBack(lua_State* L) {
    m_strKillCallback = callbackName(L);
    return 0;
}

int lua_RVBattleField::setWaveCallBack(lua_State* L) {
    m_strWaveCallback = callbackName(L);
    return 0;
}
