#pragma once

#include "engine/actions/CallFunc.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_ActionMembers.h"
#include "src/ui/qelScriptRef.h"

#include <string>

// Script class CallFunc: an instant action that calls a script method when
// it runs. One class is both the action and the callback record the action
// calls: the record keeps the target (a script object, or the name of a
// global holding one), the method name and the argument (a script object or
// a string).
class lua_CallFunc : public lua_ActionMembers<engine::CallFunc> {
public:
    static const char className[];
    static Lunar<lua_CallFunc>::RegType methods[];

    lua_CallFunc() = default;
    // The script constructor: an empty record, autoreleased.
    explicit lua_CallFunc(lua_State* L);

    virtual int pushMeToLua(lua_State* L);
    virtual int getObject(lua_State* L);
    // Runs the callback; the action's selector points here.
    virtual void callfunc();

    // (target, method, argument) -> a new autoreleased callback action.
    int create(lua_State* L);

private:
    // Pushes the target onto L; false (nothing left pushed) when there is
    // none usable.
    bool pushTarget(lua_State* L) const;
    void pushArgument(lua_State* L) const;

    qelScriptRef m_target;
    std::string m_strMethodName;
    qelScriptRef m_argument;
    std::string m_strTargetName;
    std::string m_strArgument;
    qelScriptState m_state;
};
