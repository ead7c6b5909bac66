#pragma once

#include "engine/scene/Node.h"
#include "src/binding/Lunar.h"
#include "src/ui/qelScriptRef.h"

#include <string>

// Script class Schedule: a scheduler target, never on stage, that forwards
// timer ticks to a script function (a global, or a field of a target
// object) and per-frame updates to the target's "update". The scheduler
// keeps a timer object alive while it is scheduled.
class lua_Schedule : public engine::Node {
public:
    static const char className[];
    static Lunar<lua_Schedule>::RegType methods[];

    lua_Schedule() = default;
    // The script constructor: initialised and autoreleased.
    explicit lua_Schedule(lua_State* L);

    void update(float dt) override;
    int pushMeToLua(lua_State* L) override;
    bool init() override;
    virtual int getObject(lua_State* L);
    // The timer tick.
    void callback(float dt);

    // ([target,] name, [interval, [paused]]) -> a repeating timer, or nil.
    int schedule(lua_State* L);
    // (target, [priority], [paused]) -> a per-frame timer, or nil.
    int scheduleUpdate(lua_State* L);
    // ([target,] name, [delay, [argument]]) -> a timer that fires once.
    int scheduleOnce(lua_State* L);
    int pause(lua_State* L);
    int resume(lua_State* L);
    int stop(lua_State* L);

private:
    static lua_Schedule* newTimer(lua_State* L);

    qelScriptRef m_target;
    qelScriptRef m_argument;
    std::string m_strCallback;
    qelScriptState m_state;
};
