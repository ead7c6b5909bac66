/*
 * Lets a script build an action that later calls a method by name on a script object. create()
 * stores the target, method name, argument and Lua state in one object, the record, and makes a
 * second one, the action, whose selector runs callfunc() on that record. The method, and a target
 * given by name, are looked up when the action fires, so a replacement made in the meantime takes
 * effect.
 */
#include "src/ui/lua_CallFunc.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/ObjectEntries.h"
#include "src/core/lua/LuaCall.h"
#include "src/ui/qelScriptCallPause.h"

const char lua_CallFunc::className[] = "CallFunc";

Lunar<lua_CallFunc>::RegType lua_CallFunc::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_CallFunc),
    {"create", &lua_CallFunc::create},
    {nullptr, nullptr},
};

lua_CallFunc::lua_CallFunc(lua_State*) {
    autorelease();
}

int lua_CallFunc::pushMeToLua(lua_State* L) {
    Lunar<lua_CallFunc>::push(L, this, false);
    return 1;
}

int lua_CallFunc::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_CallFunc::create(lua_State* L) {
    auto* record = new lua_CallFunc();
    record->autorelease();
    record->m_state.set(L);
    if (qelIsScriptObject(L, 1))
        record->m_target.set(L, 1);
    else if (lua_type(L, 1) == LUA_TSTRING)
        record->m_strTargetName = lua_tostring(L, 1);
    // A number is not converted to a name here, and without a method name callfunc() calls
    // nothing.
    if (lua_type(L, 2) == LUA_TSTRING) record->m_strMethodName = lua_tostring(L, 2);
    if (qelIsScriptObject(L, 3))
        record->m_argument.set(L, 3);
    else if (lua_type(L, 3) == LUA_TSTRING)
        record->m_strArgument = lua_tostring(L, 3);

    auto* action = new lua_CallFunc();
    action->autorelease();
    action->initWithTarget(record);
    action->setCallFunc(callfunc_selector(lua_CallFunc::callfunc));
    action->pushMeToLua(L);
    return 1;
}

bool lua_CallFunc::pushTarget(lua_State* L) const {
    if (!m_target.push()) {
        if (m_strTargetName.empty()) return false;
        lua_getglobal(L, m_strTargetName.c_str());
    }
    if (qelIsScriptObject(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void lua_CallFunc::pushArgument(lua_State* L) const {
    // The method gets an argument in every case: if create() was given none, or a number, it is an
    // empty string.
    if (!m_argument.push()) lua_pushstring(L, m_strArgument.c_str());
}

void lua_CallFunc::callfunc() {
    lua_State* L = m_state.get();
    if (!L) return;
    qelScriptCallPause pause;
    const int top = lua_gettop(L);
    if (!m_strMethodName.empty() && pushTarget(L)) {
        const int target = lua_gettop(L);
        if (protectedGetField(L, target, m_strMethodName.c_str()) && !lua_isnil(L, -1)) {
            // The target goes on again as self, above the method, which makes the first of the two
            // call arguments.
            lua_pushvalue(L, target);
            pushArgument(L);
            klua_callk(L, 2, 0);
        }
    }
    // Drops the target and whatever the lookup left, whether or not a call was made.
    lua_settop(L, top);
}
