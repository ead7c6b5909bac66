#pragma once

#include "engine/actions/CallFuncO.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_ActionMembers.h"

// Script class CallFuncO: a callback action with an object argument whose
// callback does nothing; the script constructor sets no callback.
class lua_CallFuncO : public lua_ActionMembers<engine::CallFuncO> {
public:
    static const char className[];
    static Lunar<lua_CallFuncO>::RegType methods[];

    lua_CallFuncO() = default;
    // Autoreleased, like every script-made action.
    explicit lua_CallFuncO(lua_State* L);

    using engine::CallFuncO::getObject;
    virtual int pushMeToLua(lua_State* L);
    virtual int getObject(lua_State* L);
    virtual void callfuncO(engine::Object* object);
};
