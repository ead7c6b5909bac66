/*
 * Lets Lua scripts build and set up a sine ease-in-out around another action. Argument reading is
 * kept apart from object setup: readInit yields a closure, which create hands to createWrapper and
 * initWithAction runs on this.
 */
#include "src/ui/lua_EaseSineInOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseSineInOut, engine::EaseSineInOut, "EaseSineInOut")

Lunar<lua_EaseSineInOut>::RegType lua_EaseSineInOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseSineInOut),
    {"create", &lua_EaseSineInOut::create},
    {"initWithAction", &lua_EaseSineInOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseSineInOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseSineInOut", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    return [=](lua_EaseSineInOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseSineInOut::create(lua_State* L) {
    return createWrapper<lua_EaseSineInOut>(L, readInit(L, "create"));
}

int lua_EaseSineInOut::initWithAction(lua_State* L) {
    // The closure tests false when the argument gave no action, so the engine initialiser is not
    // reached with null.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
