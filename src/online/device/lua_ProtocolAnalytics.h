#pragma once

#include "engine/base/Object.h"
#include "engine/plugin/AnalyticsPlugin.h"
#include "src/binding/Lunar.h"
#include "src/binding/ObjectEntries.h"

#include <functional>

// Script class ProtocolAnalytics: forwards every call to the analytics
// plugins "AnalyticsUmeng" and then "AnalyticsLumo", skipping one that is
// missing. One instance per process, made by "ProtocolAnalytics_shared" and
// deleted by its "purge", which unloads both plugins.
class lua_ProtocolAnalytics : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_ProtocolAnalytics>::RegType methods[];
    static constexpr const char* kFirstPlugin = "AnalyticsUmeng";
    static constexpr const char* kSecondPlugin = "AnalyticsLumo";

    static lua_ProtocolAnalytics* getInstance();
    // Script global "ProtocolAnalytics_shared".
    static int shared(lua_State* L);

    // The shared global makes the instance; an object a script makes
    // itself is its own, released by the script.
    explicit lua_ProtocolAnalytics(lua_State* L);
    ~lua_ProtocolAnalytics() override;

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);

    int purge(lua_State* L);
    int startSession(lua_State* L);
    int stopSession(lua_State* L);
    int setSessionContinueMillis(lua_State* L);
    int logError(lua_State* L);
    int logEvent(lua_State* L);
    int logTimedEventBegin(lua_State* L);
    int logTimedEventEnd(lua_State* L);
    int setCaptureUncaughtException(lua_State* L);
    int startLevel(lua_State* L);
    int finishLevel(lua_State* L);
    int failLevel(lua_State* L);
    int login(lua_State* L);

private:
    void forEach(const std::function<void(engine::AnalyticsPlugin&)>& call);
    // Forwards the one string argument to the plugin operation.
    int forwardString(lua_State* L, void (engine::AnalyticsPlugin::*operation)(const std::string&));

    engine::AnalyticsPlugin* first_ = nullptr;
    engine::AnalyticsPlugin* second_ = nullptr;
};
