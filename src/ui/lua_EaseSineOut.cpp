/*
 * Lets Lua scripts build and set up a sine ease-out around another action. One reader, readInit,
 * serves both script methods, so they accept the same single argument and differ only in which
 * object the closure is applied to.
 */
#include "src/ui/lua_EaseSineOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseSineOut, engine::EaseSineOut, "EaseSineOut")

Lunar<lua_EaseSineOut>::RegType lua_EaseSineOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseSineOut),
    {"create", &lua_EaseSineOut::create},
    {"initWithAction", &lua_EaseSineOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseSineOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseSineOut", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    // The float-free overload taking an action is the engine's; the script one takes a lua_State.
    return [=](lua_EaseSineOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseSineOut::create(lua_State* L) {
    return createWrapper<lua_EaseSineOut>(L, readInit(L, "create"));
}

int lua_EaseSineOut::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
