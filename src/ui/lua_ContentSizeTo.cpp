/*
 * Gives scripts an action built from a duration and a target width and height. The constructor,
 * create() and initWithDuration() take the same three numbers, while create() and reverse() share
 * one helper that returns an autoreleased action.
 */
#include "src/ui/lua_ContentSizeTo.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_ActionArguments.h"

const char lua_ContentSizeTo::className[] = "ContentSizeTo";

Lunar<lua_ContentSizeTo>::RegType lua_ContentSizeTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_ContentSizeTo),
    {"initWithDuration", &lua_ContentSizeTo::initWithDuration},
    {"create", &lua_ContentSizeTo::create},
    {"reverse", &lua_ContentSizeTo::reverse},
    {nullptr, nullptr},
};

namespace {
lua_ContentSizeTo* newContentSizeTo(float duration, const engine::Size& size) {
    auto* action = new lua_ContentSizeTo();
    action->initWithDuration(duration, size);
    action->autorelease();
    return action;
}
} // namespace

void lua_ContentSizeTo::checkConstructorArguments(lua_State* L) {
    // An empty call is allowed and leaves the action for initWithDuration() to fill; any other
    // count is checked against 3.
    if (lua_gettop(L) != 0) checkActionArguments(L, 3, "ContentSizeTo");
}

lua_ContentSizeTo::lua_ContentSizeTo(lua_State* L) {
    if (lua_gettop(L) == 3) initWithDuration(L);
    autorelease();
}

engine::Object* lua_ContentSizeTo::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    // A destination is made only when the caller gives none, so the copy keeps the script class.
    local.object = zone && zone->object ? zone->object : new lua_ContentSizeTo();
    return ContentSizeTo::copyWithZone(&local);
}

int lua_ContentSizeTo::pushMeToLua(lua_State* L) {
    Lunar<lua_ContentSizeTo>::push(L, this, false);
    return 1;
}

int lua_ContentSizeTo::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_ContentSizeTo::initWithDuration(lua_State* L) {
    checkActionArguments(L, 3, "initWithDuration");
    initWithDuration(checkFloat(L, 1), engine::Size(checkFloat(L, 2), checkFloat(L, 3)));
    return 0;
}

int lua_ContentSizeTo::create(lua_State* L) {
    checkActionArguments(L, 3, "create");
    const float duration = checkFloat(L, 1);
    const float width = checkFloat(L, 2);
    // The height is read before the helper runs, so nothing is allocated until all three arguments
    // have been read.
    return newContentSizeTo(duration, engine::Size(width, checkFloat(L, 3)))->pushMeToLua(L);
}

int lua_ContentSizeTo::reverse(lua_State* L) {
    // Reversing (2, 100, 50) gives (2, 100, 50) again; the starting size plays no part.
    return newContentSizeTo(m_fDuration, m_endSize)->pushMeToLua(L);
}
