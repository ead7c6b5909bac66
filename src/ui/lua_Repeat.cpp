#include "src/ui/lua_Repeat.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Repeat, engine::Repeat, "Repeat")

Lunar<lua_Repeat>::RegType lua_Repeat::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Repeat),
    {"initWithAction", &lua_Repeat::initWithAction},
    {"create", &lua_Repeat::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_Repeat> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "Repeat", method, {2});
    auto* action = objectArg<engine::FiniteTimeAction>(L, 1);
    const auto times = static_cast<unsigned>(integerArg(L, 2));
    if (!action) return {};
    return [=](lua_Repeat* w) { w->initWithAction(action, times); };
}

} // namespace

int lua_Repeat::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}

int lua_Repeat::create(lua_State* L) {
    return createWrapper<lua_Repeat>(L, readInit(L, "create"));
}
