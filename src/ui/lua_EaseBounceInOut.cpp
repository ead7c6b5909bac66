/*
 * Script binding for engine::EaseBounceInOut, in which readInit produces a function that captures
 * the inner action and the two script methods choose the object it acts on.
 */
#include "src/ui/lua_EaseBounceInOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseBounceInOut, engine::EaseBounceInOut, "EaseBounceInOut")

Lunar<lua_EaseBounceInOut>::RegType lua_EaseBounceInOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseBounceInOut),
    {"create", &lua_EaseBounceInOut::create},
    {"initWithAction", &lua_EaseBounceInOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseBounceInOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseBounceInOut", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // Returning here keeps a null action from ever reaching the engine's initWithAction.
    if (!action) return {};
    return [=](lua_EaseBounceInOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseBounceInOut::create(lua_State* L) {
    // Nothing on this object is read or changed; the new wrapper is handled entirely by
    // createWrapper.
    return createWrapper<lua_EaseBounceInOut>(L, readInit(L, "create"));
}

int lua_EaseBounceInOut::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
