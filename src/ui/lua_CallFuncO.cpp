/*
 * Registers the object-argument callback action with just the shared object and action methods;
 * there is no create entry, so a script makes one through the constructor and its callback slot
 * stays unset.
 */
#include "src/ui/lua_CallFuncO.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/ObjectEntries.h"

const char lua_CallFuncO::className[] = "CallFuncO";

Lunar<lua_CallFuncO>::RegType lua_CallFuncO::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_CallFuncO),
    {nullptr, nullptr},
};

lua_CallFuncO::lua_CallFuncO(lua_State*) {
    autorelease();
}

int lua_CallFuncO::pushMeToLua(lua_State* L) {
    Lunar<lua_CallFuncO>::push(L, this, false);
    return 1;
}

int lua_CallFuncO::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

void lua_CallFuncO::callfuncO(engine::Object*) {}
