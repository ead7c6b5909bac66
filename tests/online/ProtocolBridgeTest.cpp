/*
 * Runs Lua scripts against the shared user and analytics objects, with fake plugins registered in
 * the plugin manager. Script calls pass through a shared object to the plugins it loaded, and a
 * login result travels back to a Lua listener; local mode needs no plugin. The fakes write what
 * they receive into one global list and the listener writes into the Lua table seen, so the tests
 * can compare both content and order. The shared objects and the manager are process-wide, so each
 * test ends them before the next one starts.
 */
#include "engine/plugin/PluginManager.h"
#include "src/binding/ScriptClassEntry.h"
#include "src/binding/ScriptGlobalEntry.h"
#include "src/core/util/qelUtil.h"
#include "src/online/OnlineSubsystem.h"
#include "src/online/device/lua_ProtocolAnalytics.h"
#include "src/online/device/lua_ProtocolUser.h"
#include "src/online/device/lua_ZRNDevice.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Global and not a member of the fixture, because the plugins belong to the manager and their
// destructors may still write here while it shuts down.
std::vector<std::string> g_calls;

class FakeUser : public engine::UserPlugin {
public:
    void configDeveloperInfo(const std::map<std::string, std::string>& info) override {
        g_calls.push_back("config " + info.at("appKey"));
    }
    void login() override {
        logged_ = true;
        g_calls.push_back("login");
        // The flag is set before the result is announced, so a listener that asks isLogined during
        // the callback gets true. The result comes from inside login, so a listener has to be set
        // beforehand to hear it.
        notifyActionResult(7, R"({"user":"liubei"})");
    }
    void logout() override {
        logged_ = false;
        g_calls.push_back("logout");
    }
    bool isLogined() override { return logged_; }
    std::string getSessionID() override { return "plugin-session"; }
    void submitExtendData(const std::string& key, const std::string& json) override {
        g_calls.push_back("extend " + key + " " + json);
    }

private:
    bool logged_ = false;
};

class FakeAnalytics : public engine::AnalyticsPlugin {
public:
    explicit FakeAnalytics(std::string tag) : tag_(std::move(tag)) {}
    // Leaves a trace of unloading, so a test can tell a plugin that was released from one that was
    // kept.
    ~FakeAnalytics() override { g_calls.push_back(tag_ + " unloaded"); }
    void startSession(const std::string& key) override { note("startSession " + key); }
    void stopSession() override { note("stopSession"); }
    void setSessionContinueMillis(long millis) override { note("millis " + std::to_string(millis)); }
    void setCaptureUncaughtException(bool capture) override {
        note(capture ? "capture true" : "capture false");
    }
    void logError(const std::string& id, const std::string& message) override {
        note("error " + id + " " + message);
    }
    void logEvent(const std::string& id, const std::map<std::string, std::string>& params,
                  long value) override {
        std::string text = "event " + id;
        for (const auto& [key, v] : params)
            text += " " + key + "=" + v;
        note(text + " " + std::to_string(value));
    }
    void logTimedEventBegin(const std::string& id) override { note("begin " + id); }
    void logTimedEventEnd(const std::string& id) override { note("end " + id); }
    void startLevel(const std::string& name) override { note("start " + name); }
    void finishLevel(const std::string& name) override { note("finish " + name); }
    void failLevel(const std::string& name) override { note("fail " + name); }
    void login(const std::string& json) override { note("login " + json); }

private:
    void note(const std::string& text) { g_calls.push_back(tag_ + " " + text); }
    std::string tag_;
};

class ProtocolBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_ZRNDevice::registerGlobals(L);
        const ScriptClassEntry classes[] = {lunarClass<lua_ProtocolAnalytics>(),
                                            lunarClass<lua_ProtocolUser>()};
        registerScriptClasses(L, classes);
        const ScriptGlobalEntry globals[] = {{"ProtocolUser_shared", lua_ProtocolUser::shared},
                                             {"ProtocolAnalytics_shared", lua_ProtocolAnalytics::shared}};
        registerScriptGlobals(L, globals);
        // Each result becomes one line: whether self is the listener, then the code, uuid,
        // sessionid, nikename in brackets and user. Absent fields show as nil, and the brackets
        // make an empty nikename visible.
        run(R"(seen = {}
            listener = {}
            function listener:onResult(code, message)
                seen[#seen + 1] = tostring(self == listener) .. ' ' .. code .. ' ' .. tostring(message.uuid) .. ' '
                    .. tostring(message.sessionid) .. ' [' .. tostring(message.nikename) .. '] ' .. tostring(message.user)
            end
            user = ProtocolUser_shared())");
    }
    void TearDown() override {
        run("ProtocolUser_shared():purge()");
        // The check avoids making an analytics object just to purge it. Both purges are scripts,
        // so they have to run before lua_close.
        if (lua_ProtocolAnalytics::getInstance() != nullptr) run("ProtocolAnalytics_shared():purge()");
        lua_close(L);
        engine::PluginManager::end();
    }

    void run(const std::string& chunk) {
        // A failed ASSERT_EQ leaves run but not the test that called it, so the checks after a
        // script error still execute.
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    std::string eval(const std::string& chunk) {
        // The chunk has to be an expression, since it is wrapped in tostring. A script error does
        // not fail the test here; its message is returned as the result and shows up in the
        // caller's comparison.
        if (luaL_dostring(L, ("return tostring(" + chunk + ")").c_str()) != LUA_OK)
            return lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(ProtocolBridgeTest, LocalModeLogsInOfflineWithTheDeviceUuid) {
    EXPECT_EQ(eval("user:loadSDK('local')"), "true");
    EXPECT_EQ(eval("user:setActionListener(listener, 'onResult')"), "true");
    EXPECT_EQ(eval("user:isLogined()"), "false");
    run("user:login()");
    // Delivered before login returned, with code 0.
    const std::string uuid = lua_ZRNDevice::getDeviceUUID();
    EXPECT_EQ(eval("seen[1]"), "true 0 " + uuid + " " + uuid + " [] nil");
    EXPECT_EQ(eval("#seen"), "1");
    EXPECT_EQ(eval("user:isLogined()"), "true");
    EXPECT_EQ(eval("user:getSessionID()"), uuid);
    run("user:logout()");
    EXPECT_EQ(eval("user:isLogined()"), "false");
}

TEST_F(ProtocolBridgeTest, AListenerWithoutTheFunctionIsSetButHearsNothing) {
    EXPECT_EQ(eval("user:loadSDK('local')"), "true");
    EXPECT_EQ(eval("user:setActionListener({}, 'onResult')"), "true");
    run("user:login()");
    EXPECT_EQ(eval("#seen"), "0");
    // The function name is required. The listener does have onResult, so the silent login that
    // follows shows that the refused call did not install it.
    EXPECT_EQ(eval("user:setActionListener(listener)"), "false");
    run("user:login()");
    EXPECT_EQ(eval("#seen"), "0");
}

TEST_F(ProtocolBridgeTest, WrongArgumentsAndUnknownPluginsAnswerFalseOrEmpty) {
    EXPECT_EQ(eval("user:loadSDK()"), "false");
    EXPECT_EQ(eval("user:loadSDK(5)"), "false");
    EXPECT_EQ(eval("user:loadSDK('NoSuchPlugin')"), "false");
    EXPECT_EQ(eval("user:isLogined()"), "false");
    EXPECT_EQ(eval("user:getSessionID()"), "");
    // With no plugin loaded these calls must do nothing and also raise no Lua error, because run
    // fails on one.
    run("user:login() user:logout() user:submitExtendData('k', {a = 1}) user:configDeveloperInfo({appKey = "
        "'x'})");
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ProtocolBridgeTest, APluginLogsInAndItsResultReachesTheListener) {
    engine::PluginManager::getInstance()->registerFactory("UserFake",
                                                          [] { return std::make_unique<FakeUser>(); });
    engine::PluginManager::getInstance()->registerFactory(
        "NotAUser", [] { return std::make_unique<FakeAnalytics>("x"); });
    // The factory is registered but makes an analytics plugin, so finding the name is not enough
    // and the type is refused. The list compared at the end has no "x unloaded", so the refused
    // plugin is not destroyed by then.
    EXPECT_EQ(eval("user:loadSDK('NotAUser')"), "false");
    EXPECT_EQ(eval("user:loadSDK('UserFake')"), "true");
    run("user:configDeveloperInfo({appKey = 'k1'})");
    EXPECT_EQ(eval("user:setActionListener(listener, 'onResult')"), "true");
    run("user:login()");
    EXPECT_EQ(eval("seen[1]"), "true 7 nil nil [nil] liubei");
    EXPECT_EQ(eval("user:isLogined()"), "true");
    EXPECT_EQ(eval("user:getSessionID()"), "plugin-session");
    run("user:submitExtendData('role', {level = '3'}) user:logout()");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"config k1", "login", R"(extend role {"level":"3"})", "logout"}));
}

TEST_F(ProtocolBridgeTest, PurgeEndsTheInstanceAndTheNextSharedCallMakesANewOne) {
    run("user:loadSDK('local') user:login()");
    lua_ProtocolUser* first = lua_ProtocolUser::getInstance();
    ASSERT_NE(first, nullptr);
    run("user:purge()");
    EXPECT_EQ(lua_ProtocolUser::getInstance(), nullptr);
    // The Lua variable still refers to the purged object and has to be fetched again. The new
    // instance keeps neither the loaded SDK nor the login.
    run("user = ProtocolUser_shared()");
    EXPECT_EQ(eval("user:isLogined()"), "false");
    EXPECT_EQ(eval("user:getSessionID()"), "");
}

TEST_F(ProtocolBridgeTest, AnalyticsCallsReachBothPluginsInOrder) {
    auto* manager = engine::PluginManager::getInstance();
    manager->registerFactory("AnalyticsUmeng", [] { return std::make_unique<FakeAnalytics>("umeng"); });
    manager->registerFactory("AnalyticsLumo", [] { return std::make_unique<FakeAnalytics>("lumo"); });
    // Fractions are cut off: 1500.7 becomes 1500 and 3.9 becomes 3. The string 'false' is not a
    // boolean and the number 4 is not an event id, so neither call reaches a plugin.
    // logEvent('tap') goes out without parameters and with the value 0.
    run(R"(a = ProtocolAnalytics_shared()
        a:startSession('key') a:setSessionContinueMillis(1500.7) a:setCaptureUncaughtException('false')
        a:setCaptureUncaughtException(false) a:logEvent('buy', {item = 'sword'}, 3.9) a:logEvent('tap')
        a:logEvent(4) a:failLevel('2-1') a:purge())");
    // Each call reaches umeng before lumo. The purge unloads both in the same order, within the
    // script and not first in TearDown.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{
                  "umeng startSession key", "lumo startSession key", "umeng millis 1500", "lumo millis 1500",
                  "umeng capture false", "lumo capture false", "umeng event buy item=sword 3",
                  "lumo event buy item=sword 3", "umeng event tap 0", "lumo event tap 0", "umeng fail 2-1",
                  "lumo fail 2-1", "umeng unloaded", "lumo unloaded"}));
    EXPECT_EQ(lua_ProtocolAnalytics::getInstance(), nullptr);
}

TEST_F(ProtocolBridgeTest, AMissingAnalyticsPluginIsSkipped) {
    engine::PluginManager::getInstance()->registerFactory(
        "AnalyticsLumo", [] { return std::make_unique<FakeAnalytics>("lumo"); });
    run("a = ProtocolAnalytics_shared() a:startLevel('1-1') a:logError('e', 'msg') a:login({id = '9'})");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"lumo start 1-1", "lumo error e msg", R"(lumo login {"id":"9"})"}));
}

TEST_F(ProtocolBridgeTest, AScriptMadeAnalyticsObjectLeavesThePluginsToTheInstance) {
    engine::PluginManager::getInstance()->registerFactory(
        "AnalyticsLumo", [] { return std::make_unique<FakeAnalytics>("lumo"); });
    // The shared object is made first and holds the plugins. Releasing a second object must not
    // unload them, or "lumo unloaded" would appear ahead of the level start.
    run("a = ProtocolAnalytics_shared() local own = ProtocolAnalytics() own:release() a:startLevel('1-1')");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"lumo start 1-1"}));
}

TEST_F(ProtocolBridgeTest, TheFrameworkExitLogsTheUserOut) {
    // SetUp does not run the startup steps, so the test runs the ones for this place itself to
    // connect qelUtil's exit with the user's logout. The exit right after them comes before any
    // login and must do no harm.
    for (const StartupStep& step : onlineSubsystem().steps)
        if (step.place == StartupPlace::BeforeScriptStates) step.run(nullptr);
    qelUtil::exitSDK();
    run("user:loadSDK('local') user:login()");
    EXPECT_EQ(eval("user:isLogined()"), "true");
    qelUtil::exitSDK();
    EXPECT_EQ(eval("user:isLogined()"), "false");
    // The hook is static in qelUtil and would otherwise stay set for the tests that follow.
    qelUtil::setExitSdkLogout(nullptr);
}
