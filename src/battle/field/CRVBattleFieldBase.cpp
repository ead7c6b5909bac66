/*
 * Keeps two running currency totals and tells the scripts the new total after each change. A
 * mutator stores first and then passes the stored total, not the difference, through a virtual
 * change hook, which a subclass can replace, to one shared report routine. Without a Lua state the
 * totals still change and the report is dropped.
 */
#include "src/battle/field/CRVBattleFieldBase.h"

#include "src/core/lua/LuaCall.h"

#include <lua.hpp>

void CRVBattleFieldBase::changeLubi(uint32_t value) {
    report("onLubiModify", "on_lubi_change", value);
}

void CRVBattleFieldBase::changeGold(uint32_t value) {
    report("onGoldModify", "on_gold_change", value);
}

void CRVBattleFieldBase::IncGameCoines(uint32_t n) {
    m_uGameCoines += n;
    changeLubi(m_uGameCoines);
}

void CRVBattleFieldBase::IncGameGolds(uint32_t n) {
    m_uGameGolds += n;
    changeGold(m_uGameGolds);
}

void CRVBattleFieldBase::DecGameCoines(uint32_t n) {
    // Compared before subtracting, because the unsigned total would wrap below zero: 30 less 50
    // gives 0.
    m_uGameCoines = m_uGameCoines > n ? m_uGameCoines - n : 0;
    changeLubi(m_uGameCoines);
}

void CRVBattleFieldBase::DecGameGolds(uint32_t n) {
    m_uGameGolds = m_uGameGolds > n ? m_uGameGolds - n : 0;
    changeGold(m_uGameGolds);
}

void CRVBattleFieldBase::SetLubi(uint32_t n) {
    m_uGameCoines = n;
    changeLubi(n);
}

void CRVBattleFieldBase::SetGameGolds(uint32_t n) {
    m_uGameGolds = n;
    changeGold(n);
}

// Through the protected call; the stack is left as it was found.
void CRVBattleFieldBase::report(const char* method, const char* function, uint32_t value) {
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    if (!m_strLuaObject.empty()) {
        lua_getglobal(L, m_strLuaObject.c_str());
        if (!lua_isnil(L, -1) && protectedGetField(L, -1, method) && !lua_isnil(L, -1)) {
            // The object goes in as self, below the value, which makes two arguments.
            lua_pushvalue(L, -2);
            lua_pushinteger(L, static_cast<lua_Integer>(value));
            klua_callk(L, 2, 0);
        }
    } else {
        lua_getglobal(L, function);
        if (!lua_isnil(L, -1)) {
            lua_pushinteger(L, static_cast<lua_Integer>(value));
            klua_callk(L, 1, 0);
        }
    }
    lua_settop(L, top);
}
