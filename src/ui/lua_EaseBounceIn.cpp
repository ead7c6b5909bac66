/*
 * Lets scripts build or re-initialise an engine::EaseBounceIn, with the reading of arguments kept
 * apart from the object that receives them.
 */
#include "src/ui/lua_EaseBounceIn.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseBounceIn, engine::EaseBounceIn, "EaseBounceIn")

Lunar<lua_EaseBounceIn>::RegType lua_EaseBounceIn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseBounceIn),
    {"create", &lua_EaseBounceIn::create},
    {"initWithAction", &lua_EaseBounceIn::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseBounceIn> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseBounceIn", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    // The action has the engine's pointer type, so overload resolution picks the inherited
    // initWithAction and not the script method that takes a lua_State*.
    return [=](lua_EaseBounceIn* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseBounceIn::create(lua_State* L) {
    // An empty initialiser is passed on as it is; createWrapper decides what the script receives.
    return createWrapper<lua_EaseBounceIn>(L, readInit(L, "create"));
}

int lua_EaseBounceIn::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
