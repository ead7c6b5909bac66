/*
 * Lets Lua scripts create, set up and reverse a jump to a position. The five script arguments pass
 * through readInit into a closure, used on a new object by create and on this one by
 * initWithDuration.
 */
#include "src/ui/lua_JumpTo.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_JumpTo, engine::JumpTo, "JumpTo")

Lunar<lua_JumpTo>::RegType lua_JumpTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_JumpTo),
    {"initWithDuration", &lua_JumpTo::initWithDuration},
    {"create", &lua_JumpTo::create},
    {"reverse", &lua_JumpTo::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_JumpTo> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "JumpTo", method, {5});
    const float d = numberArg(L, 1);
    const float x = numberArg(L, 2);
    const float y = numberArg(L, 3);
    const float height = numberArg(L, 4);
    const unsigned jumps = static_cast<unsigned>(integerArg(L, 5));
    return [=](lua_JumpTo* w) { w->initWithDuration(d, engine::Point(x, y), height, jumps); };
}

} // namespace

int lua_JumpTo::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_JumpTo::create(lua_State* L) {
    return createWrapper<lua_JumpTo>(L, readInit(L, "create"));
}

int lua_JumpTo::reverse(lua_State* L) {
    auto* reversed = new lua_JumpTo();
    // The result is another lua_JumpTo, so the negated point goes in where readInit puts x and y:
    // a stored (120, 40) is passed as (-120, -40).
    reversed->initWithDuration(getDuration(), engine::Point(-getDelta().x, -getDelta().y), getHeight(),
                               getJumps());
    return pushNew(L, reversed);
}
