#pragma once

#include "src/ui/lua_ProgressTimer.h"

#include <string>

// Script class ProgressWithClock: a progress timer that counts seconds down
// once a second, fills with the elapsed share, shows the time left in its
// text child (tag 1) as two units (days and hours, hours and minutes, or
// minutes and seconds) and calls a Lua function when it reaches zero.
class lua_ProgressWithClock : public lua_ProgressTimer {
public:
    static constexpr int kTextChildTag = 1;

    static const char className[];
    static Lunar<lua_ProgressWithClock>::RegType methods[];

    lua_ProgressWithClock() = default;
    explicit lua_ProgressWithClock(lua_State* L);

    // Stores everything, shows the time and (re)starts the count.
    void setClock(const std::string& day, const std::string& hour, const std::string& minute,
                  const std::string& second, int totalSeconds, int leftSeconds,
                  const std::string& callbackName);
    // Stops counting and clears the time left; no display, no callback.
    void stopClock();
    int getLeftSeconds() const { return m_nLeftSeconds; }
    // The last text shown ("%d%s%d%s").
    const std::string& getClockString() const { return m_sClockString; }
    // (days, hours, minutes, seconds) of a number of seconds.
    static void scalerSeccondToDay(int seconds, int& days, int& hours, int& minutes, int& secs);

    void updateOnSecond(float dt);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    int getObject(lua_State* L) override;

    int setClock(lua_State* L);
    int stopClock(lua_State* L);
    int getLeftTime(lua_State* L);

private:
    void checkUnit();
    void updateDisplay();
    void runProgress();
    void setClockString();
    void luaCallBack();

    std::string m_sDayUnit, m_sHourUnit, m_sMinuteUnit, m_sSecondUnit;
    int m_nTotalSeconds = 0;
    std::string m_sCallbackName;
    std::string m_sClockString;
    int m_nLeftSeconds = 0;
};
