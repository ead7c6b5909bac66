/*
 * Passes analytics calls from Lua on to two plugins. A script method checks its argument types,
 * copies the values out of the Lua stack and lets forEach run the same call on each plugin that
 * was found; a call with unfit required arguments ends without reaching a plugin. The plugins are
 * looked up once, in the constructor, and the process-wide g_instance decides in the destructor
 * whether they are unloaded. The methods read their first script argument at index 1.
 */
#include "src/online/device/lua_ProtocolAnalytics.h"

#include "engine/plugin/PluginManager.h"
#include "src/core/util/qelUtil.h"

#include <map>

namespace {

// Set by shared() alone; an object that a script constructs itself does not show up here.
lua_ProtocolAnalytics* g_instance = nullptr;

engine::AnalyticsPlugin* loadAnalytics(const char* name) {
    // A plugin that is missing or of another kind becomes null through the cast, and forEach then
    // skips it.
    return dynamic_cast<engine::AnalyticsPlugin*>(engine::PluginManager::getInstance()->loadPlugin(name));
}

} // namespace

const char lua_ProtocolAnalytics::className[] = "ProtocolAnalytics";

// The null pair ends the table, so new methods go above it.
Lunar<lua_ProtocolAnalytics>::RegType lua_ProtocolAnalytics::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"purge", &lua_ProtocolAnalytics::purge},
    {"startSession", &lua_ProtocolAnalytics::startSession},
    {"stopSession", &lua_ProtocolAnalytics::stopSession},
    {"setSessionContinueMillis", &lua_ProtocolAnalytics::setSessionContinueMillis},
    {"logError", &lua_ProtocolAnalytics::logError},
    {"logEvent", &lua_ProtocolAnalytics::logEvent},
    {"logTimedEventBegin", &lua_ProtocolAnalytics::logTimedEventBegin},
    {"logTimedEventEnd", &lua_ProtocolAnalytics::logTimedEventEnd},
    {"setCaptureUncaughtException", &lua_ProtocolAnalytics::setCaptureUncaughtException},
    {"startLevel", &lua_ProtocolAnalytics::startLevel},
    {"finishLevel", &lua_ProtocolAnalytics::finishLevel},
    {"failLevel", &lua_ProtocolAnalytics::failLevel},
    {"login", &lua_ProtocolAnalytics::login},
    {nullptr, nullptr},
};

lua_ProtocolAnalytics::lua_ProtocolAnalytics(lua_State*)
    : first_(loadAnalytics(kFirstPlugin)), second_(loadAnalytics(kSecondPlugin)) {}

// The plugins are the manager's, shared by every bridge object: an object a
// script made itself leaves them to the instance while one exists.
lua_ProtocolAnalytics::~lua_ProtocolAnalytics() {
    // Clearing the own entry first makes the next test true only for another object. A script's
    // object that dies while the instance exists returns there; the instance itself goes on and
    // unloads the plugins.
    if (g_instance == this) g_instance = nullptr;
    if (g_instance != nullptr) return;
    engine::PluginManager::getInstance()->unloadPlugin(kFirstPlugin);
    engine::PluginManager::getInstance()->unloadPlugin(kSecondPlugin);
}

lua_ProtocolAnalytics* lua_ProtocolAnalytics::getInstance() {
    return g_instance;
}

int lua_ProtocolAnalytics::shared(lua_State* L) {
    // The first call makes the instance and later calls push the same one. After a purge the next
    // call makes a new one, which loads the plugins again.
    if (g_instance == nullptr) g_instance = new lua_ProtocolAnalytics(L);
    return g_instance->pushMeToLua(L);
}

int lua_ProtocolAnalytics::pushMeToLua(lua_State* L) {
    Lunar<lua_ProtocolAnalytics>::push(L, this, false);
    return 1;
}

int lua_ProtocolAnalytics::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

// The calls run before forEach returns, which is why the callers' lambdas may capture their locals
// by reference.
void lua_ProtocolAnalytics::forEach(const std::function<void(engine::AnalyticsPlugin&)>& call) {
    if (first_ != nullptr) call(*first_);
    if (second_ != nullptr) call(*second_);
}

int lua_ProtocolAnalytics::forwardString(lua_State* L,
                                         void (engine::AnalyticsPlugin::*operation)(const std::string&)) {
    // A number is refused too, although lua_tostring would convert it.
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    const std::string text = lua_tostring(L, 1);
    forEach([&](engine::AnalyticsPlugin& plugin) { (plugin.*operation)(text); });
    return 0;
}

int lua_ProtocolAnalytics::purge(lua_State*) {
    // The entry is cleared before the release, so getInstance no longer answers an object that may
    // be deleted. Nothing may use this object's members after the release.
    if (g_instance == this) g_instance = nullptr;
    release();
    return 0;
}

int lua_ProtocolAnalytics::startSession(lua_State* L) {
    return forwardString(L, &engine::AnalyticsPlugin::startSession);
}

int lua_ProtocolAnalytics::stopSession(lua_State*) {
    forEach([](engine::AnalyticsPlugin& plugin) { plugin.stopSession(); });
    return 0;
}

int lua_ProtocolAnalytics::setSessionContinueMillis(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER) return 0;
    // The cast drops the fraction: 1500.9 becomes 1500.
    const long millis = static_cast<long>(lua_tonumber(L, 1));
    forEach([&](engine::AnalyticsPlugin& plugin) { plugin.setSessionContinueMillis(millis); });
    return 0;
}

int lua_ProtocolAnalytics::logError(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string id = lua_tostring(L, 1);
    const std::string message = lua_tostring(L, 2);
    forEach([&](engine::AnalyticsPlugin& plugin) { plugin.logError(id, message); });
    return 0;
}

// Only the id is required. logEvent("buy") sends an empty map and the value 0; logEvent("buy", {a
// = "1"}, 3.7) sends the one pair and the value 3.
int lua_ProtocolAnalytics::logEvent(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    const std::string id = lua_tostring(L, 1);
    std::map<std::string, std::string> params;
    if (lua_istable(L, 2)) qelUtil::luaTableToMap(L, 2, params);
    const long value = lua_type(L, 3) == LUA_TNUMBER ? static_cast<long>(lua_tonumber(L, 3)) : 0;
    forEach([&](engine::AnalyticsPlugin& plugin) { plugin.logEvent(id, params, value); });
    return 0;
}

int lua_ProtocolAnalytics::logTimedEventBegin(lua_State* L) {
    return forwardString(L, &engine::AnalyticsPlugin::logTimedEventBegin);
}

int lua_ProtocolAnalytics::logTimedEventEnd(lua_State* L) {
    return forwardString(L, &engine::AnalyticsPlugin::logTimedEventEnd);
}

int lua_ProtocolAnalytics::setCaptureUncaughtException(lua_State* L) {
    // Only a real boolean is taken, since lua_toboolean counts each value except nil and false as
    // true, even the number 0.
    if (lua_type(L, 1) != LUA_TBOOLEAN) return 0;
    const bool capture = lua_toboolean(L, 1) != 0;
    forEach([&](engine::AnalyticsPlugin& plugin) { plugin.setCaptureUncaughtException(capture); });
    return 0;
}

int lua_ProtocolAnalytics::startLevel(lua_State* L) {
    return forwardString(L, &engine::AnalyticsPlugin::startLevel);
}

int lua_ProtocolAnalytics::finishLevel(lua_State* L) {
    return forwardString(L, &engine::AnalyticsPlugin::finishLevel);
}

int lua_ProtocolAnalytics::failLevel(lua_State* L) {
    return forwardString(L, &engine::AnalyticsPlugin::failLevel);
}

// The table is turned into JSON once, so both plugins get the same text.
int lua_ProtocolAnalytics::login(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    const std::string json = qelUtil::luaTableToJsonStr(L, 1);
    forEach([&](engine::AnalyticsPlugin& plugin) { plugin.login(json); });
    return 0;
}
