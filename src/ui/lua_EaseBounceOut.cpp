/*
 * Registers engine::EaseBounceOut with Lua and routes create and initWithAction through one
 * reader, so a change to the accepted arguments is made in a single place.
 */
#include "src/ui/lua_EaseBounceOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseBounceOut, engine::EaseBounceOut, "EaseBounceOut")

Lunar<lua_EaseBounceOut>::RegType lua_EaseBounceOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseBounceOut),
    {"create", &lua_EaseBounceOut::create},
    {"initWithAction", &lua_EaseBounceOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseBounceOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseBounceOut", method, {1});
    // Index 1 is the first script argument, the action to be eased.
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    return [=](lua_EaseBounceOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseBounceOut::create(lua_State* L) {
    return createWrapper<lua_EaseBounceOut>(L, readInit(L, "create"));
}

int lua_EaseBounceOut::initWithAction(lua_State* L) {
    // The initialiser lives only for this if statement, so the captured pointer is not kept by the
    // binding after the call.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
