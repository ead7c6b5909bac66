/*
 * Binds the absolute move action to scripts. Both initWithDuration and create take their arguments
 * through readInit, which returns them as a closure to run on an action, while reverse builds a
 * new action from this one's state.
 */
#include "src/ui/lua_MoveTo.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_MoveTo, engine::MoveTo, "MoveTo")

Lunar<lua_MoveTo>::RegType lua_MoveTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_MoveTo),
    {"initWithDuration", &lua_MoveTo::initWithDuration},
    {"create", &lua_MoveTo::create},
    {"reverse", &lua_MoveTo::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_MoveTo> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "MoveTo", method, {3});
    const float d = numberArg(L, 1);
    const float x = numberArg(L, 2);
    const float y = numberArg(L, 3);
    // The point is the destination itself, not a distance, and is held by value until the closure
    // runs.
    return [=](lua_MoveTo* w) { w->initWithDuration(d, engine::Point(x, y)); };
}

} // namespace

int lua_MoveTo::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_MoveTo::create(lua_State* L) {
    return createWrapper<lua_MoveTo>(L, readInit(L, "create"));
}

int lua_MoveTo::reverse(lua_State* L) {
    auto* reversed = new lua_MoveTo();
    // The start position is read now, so call this after the run that is to be undone; a later run
    // of this action does not change the reversed one.
    reversed->initWithDuration(getDuration(), getStartPosition());
    return pushNew(L, reversed);
}
