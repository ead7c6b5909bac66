/*
 * Lets scripts build and initialise frame animation actions. Each reader checks the call's
 * arguments first and returns a closure, which then runs on a new object or on the receiver. An
 * empty closure means a missing animation or too few arguments: create gives nil and
 * initWithDuration leaves the receiver alone.
 */
#include "src/ui/lua_Animate.h"

#include "engine/sprite/Animation.h"
#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Animate, engine::Animate, "Animate")

Lunar<lua_Animate>::RegType lua_Animate::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Animate),
    {"create", &lua_Animate::create},
    {"actionWithAnimation", &lua_Animate::actionWithAnimation},
    {"initWithDuration", &lua_Animate::initWithDuration},
    {nullptr, nullptr},
};

namespace {

WrapperInit<lua_Animate> readTimed(lua_State* L) {
    if (lua_gettop(L) < 2) return {};
    const float duration = numberArg(L, 1);
    auto* animation = objectArg<engine::Animation>(L, 2);
    const bool restore = lua_gettop(L) >= 3 && lua_toboolean(L, 3);
    if (!animation) return {};
    return [=](lua_Animate* w) {
        animation->setRestoreOriginalFrame(restore);
        const float units = animation->getTotalDelayUnits();
        // The duration is shared out over the delay units, so 2 seconds over 8 units gives 0.25
        // each. This changes the animation object itself, and the test avoids a division by zero.
        if (units > 0) animation->setDelayPerUnit(duration / units);
        w->initWithAnimation(animation);
    };
}

WrapperInit<lua_Animate> readAnimation(lua_State* L) {
    auto* animation = objectArg<engine::Animation>(L, 1);
    const bool setRestore = lua_gettop(L) >= 2;
    const bool restore = setRestore && lua_toboolean(L, 2);
    if (!animation) return {};
    return [=](lua_Animate* w) {
        // Without a second argument the animation keeps its own restore setting, whereas readTimed
        // sets it to false when the argument is absent.
        if (setRestore) animation->setRestoreOriginalFrame(restore);
        w->initWithAnimation(animation);
    };
}

} // namespace

int lua_Animate::initWithDuration(lua_State* L) {
    if (auto init = readTimed(L)) init(this);
    return 0;
}

int lua_Animate::create(lua_State* L) {
    return createWrapper<lua_Animate>(L, readTimed(L));
}

int lua_Animate::actionWithAnimation(lua_State* L) {
    return createWrapper<lua_Animate>(L, readAnimation(L));
}
