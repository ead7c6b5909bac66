/*
 * Lets Lua scripts build and set up a sine ease-in around another action. Both script methods go
 * through readInit, which turns the Lua arguments into a closure that runs the engine initialiser
 * later on the chosen object.
 */
#include "src/ui/lua_EaseSineIn.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseSineIn, engine::EaseSineIn, "EaseSineIn")

Lunar<lua_EaseSineIn>::RegType lua_EaseSineIn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseSineIn),
    {"create", &lua_EaseSineIn::create},
    {"initWithAction", &lua_EaseSineIn::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseSineIn> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseSineIn", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // An empty closure stands for no usable action: initWithAction then leaves the object as it
    // was.
    if (!action) return {};
    return [=](lua_EaseSineIn* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseSineIn::create(lua_State* L) {
    return createWrapper<lua_EaseSineIn>(L, readInit(L, "create"));
}

int lua_EaseSineIn::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
