/*
 * Counts down once a second and keeps the bar, the text and a Lua callback in step with the
 * seconds left. setClock stores the settings, draws at once and schedules updateOnSecond; each
 * tick lowers the count and redraws through updateDisplay, and the tick that reaches zero ends the
 * schedule and calls the script. Calls into Lua go through the shared state and restore its stack
 * height.
 */
#include "src/ui/lua_ProgressWithClock.h"

#include "src/binding/NodeMethods.h"
#include "src/core/lua/LuaCall.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/qelLuaCallback.h"

#include <cstdio>

const char lua_ProgressWithClock::className[] = "ProgressWithClock";

Lunar<lua_ProgressWithClock>::RegType lua_ProgressWithClock::methods[] = {
    LUA_NODE_METHODS,
    {"getPercentage", &lua_ProgressTimer::getPercentage},
    {"setPercentage", &lua_ProgressTimer::setPercentage},
    {"initWithFile", &lua_ProgressTimer::initWithFile},
    {"setType", &lua_ProgressTimer::setType},
    {"setClock", &lua_ProgressWithClock::setClock},
    {"stopClock", &lua_ProgressWithClock::stopClock},
    {"getLeftTime", &lua_ProgressWithClock::getLeftTime},
    {nullptr, nullptr},
};

lua_ProgressWithClock::lua_ProgressWithClock(lua_State* L) {
    // The base is default-constructed because its script constructor autoreleases too, and the
    // object may enter the pool only once.
    initFromScriptArguments(L);
    autorelease();
}

void lua_ProgressWithClock::setClock(const std::string& day, const std::string& hour,
                                     const std::string& minute, const std::string& second, int totalSeconds,
                                     int leftSeconds, const std::string& callbackName) {
    m_sDayUnit = day;
    m_sHourUnit = hour;
    m_sMinuteUnit = minute;
    m_sSecondUnit = second;
    m_nTotalSeconds = totalSeconds;
    m_nLeftSeconds = leftSeconds;
    m_sCallbackName = callbackName;
    checkUnit();
}

void lua_ProgressWithClock::checkUnit() {
    updateDisplay();
    // Dropping the old schedule first makes a second setClock start a full new second instead of
    // joining the running one.
    unschedule(schedule_selector(lua_ProgressWithClock::updateOnSecond));
    schedule(schedule_selector(lua_ProgressWithClock::updateOnSecond), 1.0f);
}

void lua_ProgressWithClock::updateOnSecond(float) {
    --m_nLeftSeconds;
    updateDisplay();
    // A clock set with 0 seconds left shows as full at once but calls back on its first tick, when
    // the count is -1.
    if (m_nLeftSeconds > 0) return;
    // Unscheduled before the callback, so a callback that calls setClock keeps its new schedule.
    unschedule(schedule_selector(lua_ProgressWithClock::updateOnSecond));
    luaCallBack();
}

void lua_ProgressWithClock::stopClock() {
    unschedule(schedule_selector(lua_ProgressWithClock::updateOnSecond));
    m_nLeftSeconds = 0;
}

void lua_ProgressWithClock::updateDisplay() {
    runProgress();
    setClockString();
}

void lua_ProgressWithClock::runProgress() {
    // A clock without a length has no elapsed share until it runs out.
    float percent = 100;
    // With 60 seconds in total and 45 left, 1 - 45/60 gives 25 percent.
    if (m_nLeftSeconds > 0)
        percent =
            m_nTotalSeconds > 0
                ? (1.f - static_cast<float>(m_nLeftSeconds) / static_cast<float>(m_nTotalSeconds)) * 100.f
                : 0.f;
    setPercentage(percent);
}

// Each remainder drops the larger units: 93784 gives 1 day, 2 hours, 3 minutes and 4 seconds.
void lua_ProgressWithClock::scalerSeccondToDay(int seconds, int& days, int& hours, int& minutes, int& secs) {
    days = seconds / 86400;
    hours = (seconds % 86400) / 3600;
    minutes = (seconds % 3600) / 60;
    secs = seconds % 60;
}

void lua_ProgressWithClock::setClockString() {
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    scalerSeccondToDay(m_nLeftSeconds > 0 ? m_nLeftSeconds : 0, days, hours, minutes, seconds);
    // snprintf cuts text that does not fit in these 32 bytes and still ends it with a null.
    char text[32];
    if (days > 0)
        std::snprintf(text, sizeof text, "%d%s%d%s", days, m_sDayUnit.c_str(), hours, m_sHourUnit.c_str());
    else if (hours > 0)
        std::snprintf(text, sizeof text, "%d%s%d%s", hours, m_sHourUnit.c_str(), minutes,
                      m_sMinuteUnit.c_str());
    else
        std::snprintf(text, sizeof text, "%d%s%d%s", minutes, m_sMinuteUnit.c_str(), seconds,
                      m_sSecondUnit.c_str());
    m_sClockString = text;
    // The text child is a script label: its own setString shows the text.
    engine::Node* label = getChildByTag(kTextChildTag);
    lua_State* L = lua_TouchInterface::luaState();
    if (!label || !L) return;
    // The height is saved so that settop clears whatever is left, whichever of the checks below
    // fails.
    const int top = lua_gettop(L);
    label->pushObject(L);
    if (lua_isuserdata(L, -1)) {
        lua_getfield(L, -1, "setString");
        if (lua_isfunction(L, -1)) {
            lua_insert(L, -2); // setString, label
            lua_pushstring(L, text);
            klua_callk(L, 2, 0);
        }
    }
    lua_settop(L, top);
}

void lua_ProgressWithClock::luaCallBack() {
    lua_State* L = lua_TouchInterface::luaState();
    if (m_sCallbackName.empty() || !L) return;
    const int top = lua_gettop(L);
    // A negative result means there is nothing to call; otherwise it is the number of arguments
    // already pushed.
    const int self = lua_TouchInterface::pushTouchFunction(L, this, m_sCallbackName.c_str());
    if (self >= 0) klua_callk(L, self, 0);
    lua_settop(L, top);
}

int lua_ProgressWithClock::pushMeToLua(lua_State* L) {
    Lunar<lua_ProgressWithClock>::push(L, this, false);
    return 1;
}

int lua_ProgressWithClock::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_ProgressWithClock::setClock(lua_State* L) {
    auto text = [L](int i) { return std::string(lua_type(L, i) == LUA_TSTRING ? lua_tostring(L, i) : ""); };
    // Fractions are cut off by the cast, so 59.9 counts as 59, and a unit name that is not a
    // string becomes an empty text.
    setClock(text(1), text(2), text(3), text(4), static_cast<int>(luaL_checknumber(L, 5)),
             static_cast<int>(luaL_checknumber(L, 6)), text(7));
    return 0;
}

int lua_ProgressWithClock::stopClock(lua_State*) {
    stopClock();
    return 0;
}

int lua_ProgressWithClock::getLeftTime(lua_State* L) {
    lua_pushnumber(L, m_nLeftSeconds);
    return 1;
}
