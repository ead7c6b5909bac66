/*
 * Drives Lua functions from the engine scheduler. Each scheduling method makes a timer object of
 * its own, stores in it what to call, registers it and returns it, so a script pauses, resumes or
 * stops that one timer through it. A tick looks the function up by name again, so a function
 * replaced in Lua is used from the next tick on.
 */
#include "src/ui/lua_Schedule.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "src/binding/ObjectEntries.h"
#include "src/core/lua/LuaCall.h"

const char lua_Schedule::className[] = "Schedule";

Lunar<lua_Schedule>::RegType lua_Schedule::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"schedule", &lua_Schedule::schedule},
    {"scheduleUpdate", &lua_Schedule::scheduleUpdate},
    {"scheduleOnce", &lua_Schedule::scheduleOnce},
    {"pause", &lua_Schedule::pause},
    {"resume", &lua_Schedule::resume},
    {"stop", &lua_Schedule::stop},
    {nullptr, nullptr},
};

namespace {
engine::Scheduler* scheduler() {
    return engine::Director::sharedDirector()->getScheduler();
}

bool isTargetForOnce(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TTABLE || lua_type(L, index) == LUA_TLIGHTUSERDATA;
}
} // namespace

lua_Schedule::lua_Schedule(lua_State*) {
    init();
    autorelease();
}

// Clears the two script references but leaves the callback name and the Lua state; newTimer runs
// it before anything is stored.
bool lua_Schedule::init() {
    const bool done = engine::Node::init();
    m_target.reset();
    m_argument.reset();
    return done;
}

int lua_Schedule::pushMeToLua(lua_State* L) {
    Lunar<lua_Schedule>::push(L, this, false);
    return 1;
}

int lua_Schedule::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

lua_Schedule* lua_Schedule::newTimer(lua_State* L) {
    auto* timer = new lua_Schedule();
    timer->init();
    timer->m_state.set(L);
    // Once the pool lets go, the scheduler's reference is what keeps the timer alive, so a caller
    // has to schedule it before returning.
    timer->autorelease();
    return timer;
}

int lua_Schedule::schedule(lua_State* L) {
    lua_Schedule* timer = newTimer(L);
    float interval = 0;
    bool paused = false;
    // Arguments are told apart by type, which lets the target be left out: ("tick", 0.5, true)
    // gives name, interval and pause flag from slots 1 to 3, while (obj, "tick", 0.5, true) shifts
    // each by one.
    if (qelIsScriptObject(L, 1))
        timer->m_target.set(L, 1);
    else if (lua_type(L, 1) == LUA_TSTRING)
        timer->m_strCallback = lua_tostring(L, 1);
    if (lua_type(L, 2) == LUA_TSTRING)
        timer->m_strCallback = lua_tostring(L, 2);
    else if (lua_type(L, 2) == LUA_TNUMBER)
        interval = static_cast<float>(lua_tonumber(L, 2));
    if (lua_type(L, 3) == LUA_TNUMBER)
        interval = static_cast<float>(luaL_checknumber(L, 3));
    else if (lua_type(L, 3) == LUA_TBOOLEAN)
        paused = lua_toboolean(L, 3);
    if (lua_type(L, 4) == LUA_TBOOLEAN) paused = lua_toboolean(L, 4);
    scheduler()->scheduleSelector(static_cast<engine::SelSchedule>(&lua_Schedule::callback), timer, interval,
                                  paused);
    return timer->pushMeToLua(L);
}

int lua_Schedule::scheduleOnce(lua_State* L) {
    // The name sits in slot 2 after a target and in slot 1 without one; the delay follows it, and
    // the extra argument is read only after a numeric delay.
    const int name = isTargetForOnce(L, 1) ? 2 : 1;
    if (lua_type(L, name) != LUA_TSTRING) {
        ENGINE_ASSERT(false, "callBackFunc must string type");
        if (lua_type(L, name) != LUA_TNUMBER) {
            lua_pushnil(L);
            return 1;
        }
    }
    lua_Schedule* timer = newTimer(L);
    if (name == 2) timer->m_target.set(L, 1);
    timer->m_strCallback = lua_tostring(L, name);
    float delay = 0;
    if (lua_isnumber(L, name + 1)) {
        delay = static_cast<float>(lua_tonumber(L, name + 1));
        if (isTargetForOnce(L, name + 2)) timer->m_argument.set(L, name + 2);
    }
    scheduler()->scheduleSelector(static_cast<engine::SelSchedule>(&lua_Schedule::callback), timer, 0, 0,
                                  delay, false);
    return timer->pushMeToLua(L);
}

int lua_Schedule::scheduleUpdate(lua_State* L) {
    if (!qelIsScriptObject(L, 1)) {
        ENGINE_ASSERT(false, "first argument to scheduleUpdate should be lua object!");
        lua_pushnil(L);
        return 1;
    }
    lua_Schedule* timer = newTimer(L);
    timer->m_target.set(L, 1);
    const int priority = lua_type(L, 2) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, 2)) : 0;
    const bool paused = lua_type(L, 3) == LUA_TBOOLEAN && lua_toboolean(L, 3);
    scheduler()->scheduleUpdateForTarget(timer, priority, paused);
    return timer->pushMeToLua(L);
}

int lua_Schedule::pause(lua_State*) {
    scheduler()->pauseTarget(this);
    return 0;
}

int lua_Schedule::resume(lua_State*) {
    scheduler()->resumeTarget(this);
    return 0;
}

int lua_Schedule::stop(lua_State*) {
    // Unscheduling may drop the last reference to this object, so one is held until the method
    // returns.
    engine::RefPtr<lua_Schedule> keep(this);
    m_target.reset();
    scheduler()->unscheduleAllForTarget(this);
    return 0;
}

void lua_Schedule::callback(float dt) {
    // The script function may stop this very timer, so the object is held through the call.
    engine::RefPtr<lua_Schedule> keep(this);
    lua_State* L = nullptr;
    // The arguments after the function: (target,) dt (, argument).
    int nargs = 1;
    if (m_target.isSet()) {
        L = m_target.state();
        const int top = lua_gettop(L);
        m_target.push();
        if (lua_type(L, -1) != LUA_TTABLE && lua_type(L, -1) != LUA_TUSERDATA) {
            lua_settop(L, top);
            return;
        }
        if (!protectedGetField(L, -1, m_strCallback.c_str()) || lua_isnil(L, -1)) {
            lua_settop(L, top);
            return;
        }
        // The field was pushed above the target; the insert puts the function below it, leaving
        // the target as the first argument.
        lua_insert(L, -2);
        nargs = 2;
    } else {
        L = m_state.get();
        if (!L) return;
        lua_getglobal(L, m_strCallback.c_str());
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return;
        }
    }
    // Worked out before dt is pushed: with the function in slot 4 and the target in slot 5, nargs
    // is 2 and 5 - 2 + 1 gives 4. The final settop cuts the stack just below that slot.
    const int function = lua_gettop(L) - nargs + 1;
    lua_pushnumber(L, dt);
    if (m_argument.push()) ++nargs;
    klua_callk(L, nargs, 0);
    lua_settop(L, function - 1);
}

void lua_Schedule::update(float dt) {
    engine::RefPtr<lua_Schedule> keep(this);
    if (!m_target.isSet()) return;
    lua_State* L = m_target.state();
    const int top = lua_gettop(L);
    m_target.push();
    if (qelIsScriptObject(L, -1) && protectedGetField(L, -1, "update") && !lua_isnil(L, -1)) {
        lua_insert(L, -2);
        lua_pushnumber(L, dt);
        klua_callk(L, 2, 0);
    }
    lua_settop(L, top);
}
