/*
 * Connects engine::EaseBounce to Lua; both script methods get their initialiser from readInit and
 * differ only in whether it is applied to a new wrapper or to this one.
 */
#include "src/ui/lua_EaseBounce.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseBounce, engine::EaseBounce, "EaseBounce")

Lunar<lua_EaseBounce>::RegType lua_EaseBounce::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseBounce),
    {"create", &lua_EaseBounce::create},
    {"initWithAction", &lua_EaseBounce::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseBounce> readInit(lua_State* L, const char* method) {
    // The method name is passed in so that the shared check knows which script call it serves.
    requireArgCount(L, "EaseBounce", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    return [=](lua_EaseBounce* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseBounce::create(lua_State* L) {
    return createWrapper<lua_EaseBounce>(L, readInit(L, "create"));
}

int lua_EaseBounce::initWithAction(lua_State* L) {
    // A null action gives an empty initialiser, and the call does nothing.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
