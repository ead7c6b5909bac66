/*
 * Forwards script calls to the engine's shared director, which is fetched anew for each call and
 * not stored in the wrapper. Arguments are read from the Lua stack starting at index 1, and each
 * method returns the number of results it pushed. Scene arguments pass through one checked
 * conversion, and the callers decide what a null scene means.
 */
#include "src/ui/lua_Director.h"

#include "engine/base/Assert.h"
#include "engine/base/ScriptUserdata.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "src/binding/lua_tobooleanEx.h"

const char lua_Director::className[] = "Director";

Lunar<lua_Director>::RegType lua_Director::methods[] = {
    {"runWithScene", &lua_Director::runWithScene},
    {"getWinSize", &lua_Director::getWinSize},
    {"replaceScene", &lua_Director::replaceScene},
    {"pause", &lua_Director::pause},
    {"resume", &lua_Director::resume},
    {"release", &lua_Director::release},
    {"_end", &lua_Director::_end},
    {"setAnimationInterval", &lua_Director::setAnimationInterval},
    {"getDeltaTime", &lua_Director::getDeltaTime},
    {"cleanTimeAccum", &lua_Director::cleanTimeAccum},
    {"setDispatchEvents", &lua_Director::setDispatchEvents},
    {"setIsTimeAccumEnable", &lua_Director::setIsTimeAccumEnable},
    {"getIsTimeAccumEnable", &lua_Director::getIsTimeAccumEnable},
    {"getNoTouchTime", &lua_Director::getNoTouchTime},
    {nullptr, nullptr},
};

namespace {
engine::Director* director() {
    return engine::Director::sharedDirector();
}

// A scene argument; any userdata that is no engine object raises the
// argument error.
engine::Scene* sceneAt(lua_State* L, int index) {
    return engine::checkScriptArg<engine::Scene>(L, index, "Scene");
}
} // namespace

int lua_Director::runWithScene(lua_State* L) {
    // A null scene is ignored without an assertion, unlike in replaceScene().
    if (engine::Scene* scene = sceneAt(L, 1)) director()->runWithScene(scene);
    return 0;
}

int lua_Director::getWinSize(lua_State* L) {
    // The size is in pixels and goes back as two separate numbers, width first, not as a table.
    const engine::Size size = director()->getWinSizeInPixels();
    lua_pushnumber(L, size.width);
    lua_pushnumber(L, size.height);
    return 2;
}

int lua_Director::replaceScene(lua_State* L) {
    engine::Scene* scene = sceneAt(L, 1);
    // If execution continues past the assertion, the running scene stays in place.
    if (!scene) {
        ENGINE_ASSERT(false, "");
        return 0;
    }
    director()->replaceScene(scene);
    return 0;
}

int lua_Director::pause(lua_State*) {
    director()->pause();
    return 0;
}

int lua_Director::resume(lua_State*) {
    director()->resume();
    return 0;
}

int lua_Director::release(lua_State*) {
    delete this;
    return 0;
}

int lua_Director::_end(lua_State*) {
    // Runs before the director is told to end, so its work is done while the director has not yet
    // been stopped by this call.
    OnEnd();
    director()->end();
    return 0;
}

int lua_Director::setAnimationInterval(lua_State* L) {
    // A missing or non-number argument is read as 0 by lua_tonumber.
    director()->setAnimationInterval(lua_tonumber(L, 1));
    return 0;
}

int lua_Director::getDeltaTime(lua_State* L) {
    lua_pushnumber(L, director()->getDeltaTime());
    return 1;
}

int lua_Director::cleanTimeAccum(lua_State*) {
    director()->cleanTimeAccum();
    return 0;
}

int lua_Director::setDispatchEvents(lua_State* L) {
    // A call without arguments leaves the dispatcher's setting as it is.
    if (lua_gettop(L) >= 1) director()->getTouchDispatcher()->setDispatchEvents(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_Director::setIsTimeAccumEnable(lua_State* L) {
    // Stricter than setDispatchEvents(): anything but a real boolean, such as 1 or nil, is
    // ignored.
    if (lua_isboolean(L, 1)) director()->setIsTimeAccumEnable(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_Director::getIsTimeAccumEnable(lua_State* L) {
    lua_pushboolean(L, director()->getIsTimeAccumEnable());
    return 1;
}

int lua_Director::getNoTouchTime(lua_State* L) {
    // The time since the last touch: a clock at 1000.5 and a last touch at 995 give 5.5. The
    // subtraction comes before the conversion to float, so the cast rounds the small difference
    // and not the two clock readings.
    lua_pushnumber(
        L, static_cast<float>(engine::Director::qelGetCurrentTime() - director()->getLastTouchTime()));
    return 1;
}
