/*
 * Lets Lua scripts create, set up and reverse a jump by a relative distance. create and
 * initWithDuration read the same five arguments through readInit; reverse takes its values from
 * this object instead.
 */
#include "src/ui/lua_JumpBy.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_JumpBy, engine::JumpBy, "JumpBy")

Lunar<lua_JumpBy>::RegType lua_JumpBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_JumpBy),
    {"initWithDuration", &lua_JumpBy::initWithDuration},
    {"create", &lua_JumpBy::create},
    {"reverse", &lua_JumpBy::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_JumpBy> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "JumpBy", method, {5});
    const float d = numberArg(L, 1);
    const float dx = numberArg(L, 2);
    const float dy = numberArg(L, 3);
    const float height = numberArg(L, 4);
    const unsigned jumps = static_cast<unsigned>(integerArg(L, 5));
    // The two numbers for the distance are joined into one point only here, so scripts pass five
    // plain numbers.
    return [=](lua_JumpBy* w) { w->initWithDuration(d, engine::Point(dx, dy), height, jumps); };
}

} // namespace

int lua_JumpBy::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_JumpBy::create(lua_State* L) {
    return createWrapper<lua_JumpBy>(L, readInit(L, "create"));
}

int lua_JumpBy::reverse(lua_State* L) {
    auto* reversed = new lua_JumpBy();
    // Only the distance changes sign: (30, -10) becomes (-30, 10), while duration, height and
    // number of jumps stay the same.
    reversed->initWithDuration(getDuration(), engine::Point(-getDelta().x, -getDelta().y), getHeight(),
                               getJumps());
    return pushNew(L, reversed);
}
