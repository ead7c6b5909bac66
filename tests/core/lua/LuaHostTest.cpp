/*
 * Runs small Lua scripts in the host's global main state and checks what comes back on the stack,
 * in the error handler and in the logs. Protected calls go through klua_callk, which looks up
 * KDebug.SystemErrorLog at the first call in a state and uses that result from then on, so a test
 * has to install its handler before any such call. Error texts are collected in a Lua table, while
 * the fixture captures platform and engine log lines. Most tests also compare the stack top before
 * and after, because a leftover value would pile up over thousands of callbacks.
 */
#include "src/core/log/HXLogManager.h"
#include "src/core/lua/FailedCheck.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/lua/lua_GameFrame.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/PlatformLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Tag and text are copied into strings, so an entry stays valid after the sink call that delivered
// it.
struct LogEntry {
    int priority;
    std::string tag, text;
};

class LuaHostTest : public ::testing::Test {
protected:
    // Sink and hook are in place before the state starts, so lines logged during start-up are
    // captured as well. L is a plain copy of the global pointer: a test that closes the state has
    // to set it again.
    void SetUp() override {
        m_previousSink =
            engine::PlatformLog::setSink([this](int priority, const char* tag, const char* text) {
                m_platform.push_back({priority, tag, text});
            });
        m_previousHook = engine::setLogHook([this](const char* text) { m_engineLog += text; });
        lua_GameFrame::init();
        L = g_pLuaState;
    }
    // The state closes while the captures still work, and the old hook and sink come back last
    // because the installed ones refer to this fixture. close() also runs after a test that has
    // already closed the state.
    void TearDown() override {
        lua_managerEx::close();
        engine::ScriptEngineManager::purgeSharedManager();
        engine::setLogHook(m_previousHook);
        engine::PlatformLog::setSink(m_previousSink);
    }
    // A failed ASSERT leaves this helper but not the calling test, which carries on with its next
    // line.
    void run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), LUA_OK) << lua_tostring(L, -1); }
    // Installs a handler that collects the texts it receives in `errors`.
    void installCollectingHandler() {
        // The returned text replaces the error value on the caller's stack, so the prefix
        // "handled: " shows that the handler ran.
        run("errors = {} KDebug = { SystemErrorLog = function(e) errors[#errors + 1] = tostring(e) return "
            "'handled: ' .. tostring(e) end }");
    }
    int errorCount() {
        lua_getglobal(L, "errors");
        // The raw length of a missing table is 0, so this also works when no handler was
        // installed.
        const int n = static_cast<int>(lua_rawlen(L, -1));
        lua_pop(L, 1);
        return n;
    }
    // Indices start at 1, as in Lua, and the errors table must exist. The text is copied before
    // the pop, since Lua may free the string once it is off the stack.
    std::string errorAt(int i) {
        lua_getglobal(L, "errors");
        lua_rawgeti(L, -1, i);
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 2);
        return text;
    }
    bool platformHas(int priority, const std::string& text) const {
        for (const LogEntry& e : m_platform)
            if (e.priority == priority && e.text.find(text) != std::string::npos) return true;
        return false;
    }

    lua_State* L = nullptr;
    std::vector<LogEntry> m_platform;
    std::string m_engineLog;
    engine::PlatformLog::Sink m_previousSink;
    engine::LogHook m_previousHook;
};

TEST_F(LuaHostTest, MainStateHasStandardLibrariesJsonAndBit) {
    run("assert(string and table and math and coroutine and io and os)");
    run("result = cjson.encode({1, 2, 3}) .. ' ' .. cjson.decode('{\"a\":5}').a");
    run("assert(bit.band(0xff, 0x0f) == 15 and bit.bor(1, 2) == 3 and bit.lshift(1, 4) == 16)");
    lua_getglobal(L, "result");
    EXPECT_STREQ(lua_tostring(L, -1), "[1,2,3] 5");
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, ScriptErrorReachesTheHandlerOnceAndTheStatusTellsTheCaller) {
    installCollectingHandler();
    run("function broken() error('boom') end");
    const int top = lua_gettop(L);
    lua_getglobal(L, "broken");
    // Failure changes the number of values left: two results were asked for, but the caller has
    // one value to pop.
    const int status = klua_callk(L, 0, 2);
    EXPECT_NE(status, LUA_OK);
    // One error value in place of the two results.
    ASSERT_EQ(lua_gettop(L), top + 1);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("handled: "), std::string::npos);
    lua_pop(L, 1);
    ASSERT_EQ(errorCount(), 1);
    EXPECT_NE(errorAt(1).find("boom"), std::string::npos);
}

TEST_F(LuaHostTest, SuccessfulCallLeavesItsResults) {
    run("function pair(a) return a + 1, a + 2 end");
    const int top = lua_gettop(L);
    lua_getglobal(L, "pair");
    lua_pushinteger(L, 10);
    ASSERT_EQ(klua_callk(L, 1, 2), LUA_OK);
    ASSERT_EQ(lua_gettop(L), top + 2);
    // Results lie in order with the last on top, so -2 is the first one: 10 + 1.
    EXPECT_EQ(lua_tointeger(L, -2), 11);
    EXPECT_EQ(lua_tointeger(L, -1), 12);
    lua_pop(L, 2);
}

TEST_F(LuaHostTest, HandlerDefinedAfterTheFirstCallIsNotSeenUntilTheNextState) {
    run("function broken() error('late') end");
    lua_getglobal(L, "broken");
    // This first call finds no handler and remembers that. The handler installed afterwards is
    // therefore not called by the second failure.
    ASSERT_NE(klua_callk(L, 0, 0), LUA_OK);
    lua_pop(L, 1);
    installCollectingHandler();
    lua_getglobal(L, "broken");
    ASSERT_NE(klua_callk(L, 0, 0), LUA_OK);
    lua_pop(L, 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(LuaHostTest, NewStateLooksTheHandlerUpAgainAndNeverUsesTheOldReference) {
    installCollectingHandler();
    // No protected call has run yet, so there is no handler reference and the text is dropped.
    printToSystemErrorLog("first state");
    lua_getglobal(L, "errors");
    lua_pop(L, 1);
    ASSERT_EQ(errorCount(), 0); // the handler is looked up by the first protected call
    run("function noop() end");
    lua_getglobal(L, "noop");
    ASSERT_EQ(klua_callk(L, 0, 0), LUA_OK);
    printToSystemErrorLog("first state");
    ASSERT_EQ(errorCount(), 1);

    // A reference belongs to the registry of its own state. Kept across the close, the old number
    // could name some unrelated value in the new state.
    lua_managerEx::close();
    lua_GameFrame::init();
    L = g_pLuaState;
    // No handler in the new state: the sink drops its text.
    printToSystemErrorLog("dropped");
    run("function noop() end");
    lua_getglobal(L, "noop");
    ASSERT_EQ(klua_callk(L, 0, 0), LUA_OK);
    printToSystemErrorLog("dropped");
    lua_getglobal(L, "errors");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    // Zero means that no handler is held.
    EXPECT_EQ(g_refErrorHandle, 0);
}

TEST_F(LuaHostTest, ErrorInsideTheHandlerIsContained) {
    run("KDebug = { SystemErrorLog = function(e) error('handler fails too') end }");
    run("function broken() error('boom') end");
    const int top = lua_gettop(L);
    lua_getglobal(L, "broken");
    // The failure inside the handler ends up as an ordinary error status with one value to pop.
    EXPECT_NE(klua_callk(L, 0, 0), LUA_OK);
    lua_pop(L, 1);
    // Calls the failing handler directly, and must clean up whatever that leaves on the stack.
    printToSystemErrorLog("text");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaHostTest, GlobalTableFunctionAnswersMissingAndLeavesTheStack) {
    run("Game = { name = 'g' } function Game:title(x) return self.name .. '!' end");
    const int top = lua_gettop(L);
    // -1 stands for a missing table as well as a missing function, which keeps it apart from Lua's
    // own status codes, and nothing is pushed in either case.
    EXPECT_EQ(lua_callGlobalTableFunction(L, "Missing", "title", 1), -1);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_callGlobalTableFunction(L, "Game", "missing", 1), -1);
    EXPECT_EQ(lua_gettop(L), top);
    // The table is passed as self, so the method can read its name field. The last argument is the
    // number of results to leave.
    ASSERT_EQ(lua_callGlobalTableFunction(L, "Game", "title", 1), 0);
    ASSERT_EQ(lua_gettop(L), top + 1);
    EXPECT_STREQ(lua_tostring(L, -1), "g!");
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, GlobalTableFunctionErrorLeavesNothingForTheCallerToPop) {
    installCollectingHandler();
    run("Game = {} function Game:fail() error('bad') end");
    const int top = lua_gettop(L);
    // Two results were requested, but on an error this helper removes the error value itself. That
    // differs from klua_callk, where the caller has to pop it.
    EXPECT_GT(lua_callGlobalTableFunction(L, "Game", "fail", 2), 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(errorCount(), 1);
}

TEST_F(LuaHostTest, NumberFromTableOrDefault) {
    run("t = { speed = 2.5 }");
    const int top = lua_gettop(L);
    lua_getglobal(L, "t");
    EXPECT_DOUBLE_EQ(lua_toNumberFromTable(L, "speed", 7, -1), 2.5);
    EXPECT_DOUBLE_EQ(lua_toNumberFromTable(L, "missing", 7, -1), 7.0);
    // One value above the old top is the table itself, so both lookups cleaned up after
    // themselves.
    EXPECT_EQ(lua_gettop(L), top + 1);
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, WithoutHandlerTheErrorValueStaysAsRaised) {
    // Level 0 stops Lua from putting the script position in front of the text, so it can be
    // compared exactly.
    run("function broken() error('plain', 0) end");
    lua_getglobal(L, "broken");
    EXPECT_EQ(klua_callk(L, 0, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "plain");
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, CallsStillUseTheHandlerWhenTheStackWasEmptiedBelowThem) {
    installCollectingHandler();
    run("function broken() error('boom') end");
    // Removes everything from the stack, including anything kept there since start-up. A handler
    // found by a fixed stack position would now be lost, so it has to be fetched by reference in
    // each call.
    lua_settop(L, 0);
    for (int i = 0; i < 2; ++i) {
        lua_getglobal(L, "broken");
        EXPECT_NE(klua_callk(L, 0, 0), LUA_OK);
        lua_pop(L, 1);
        EXPECT_EQ(lua_gettop(L), 0);
    }
    EXPECT_EQ(errorCount(), 2);
}

TEST_F(LuaHostTest, CallFunctionSkipsMissingGlobals) {
    run("calls = 0 function OnThing() calls = calls + 1 end");
    const int top = lua_gettop(L);
    EXPECT_TRUE(lua_callFunction("OnThing"));
    // A missing global is skipped: the answer is false, and no nil is called or left behind.
    EXPECT_FALSE(lua_callFunction("NotThere"));
    EXPECT_EQ(lua_gettop(L), top);
    lua_getglobal(L, "calls");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, ThousandsOfCallbacksKeepTheStackSize) {
    installCollectingHandler();
    // The sum grows before the error is raised, so counting goes on after a failure: 20000 calls
    // give 20 errors, at 1000, 2000 and so on.
    run("n = 0 function tick(v) n = n + v if n % 1000 == 0 then error('every thousandth') end return n end");
    const int top = lua_gettop(L);
    for (int i = 0; i < 20000; ++i) {
        lua_getglobal(L, "tick");
        lua_pushinteger(L, 1);
        klua_callk(L, 1, 1);
        lua_pop(L, 1); // the result or the error value
    }
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(errorCount(), 20);
}

struct FailedCheckCase {
    const char* message;
    // Whether an "Assert failed: " line is expected in the engine log. The handler and the error
    // log are checked in both cases.
    bool engineLine;
};

class FailedCheckTest : public LuaHostTest, public ::testing::WithParamInterface<FailedCheckCase> {};

TEST_P(FailedCheckTest, ReportsToEngineLogHandlerAndErrorLog) {
    installCollectingHandler();
    run("function noop() end");
    lua_getglobal(L, "noop");
    ASSERT_EQ(klua_callk(L, 0, 0), LUA_OK); // looks the handler up
    const char* message = GetParam().message;
    // Computes the line of the assertion, so the assertion must stay directly below. Even a
    // comment between the two would break the match.
    const int line = __LINE__ + 1;
    ENGINE_ASSERT(false, message);
    EXPECT_EQ(m_engineLog.find("Assert failed: ") != std::string::npos, GetParam().engineLine) << m_engineLog;
    if (GetParam().engineLine) {
        EXPECT_NE(m_engineLog.find(std::string("Assert failed: ") + message), std::string::npos);
    }
    ASSERT_EQ(errorCount(), 1);
    EXPECT_EQ(errorAt(1), message);
    // googletest places the test code in a method called TestBody, and that is the function name
    // the report carries.
    const std::string where = std::string(__FILE__) + " function:TestBody line:" + std::to_string(line);
    EXPECT_TRUE(platformHas(engine::PlatformLog::Error, where)) << where;
}

INSTANTIATE_TEST_SUITE_P(Messages, FailedCheckTest,
                         ::testing::Values(FailedCheckCase{"", false},
                                           FailedCheckCase{"create coroutine failed!", true}));

TEST_F(LuaHostTest, FailedCheckWithoutStateStillLogs) {
    lua_managerEx::close();
    L = nullptr;
    // With no Lua state the handler step has nothing to call, but both logs still get the report.
    ENGINE_ASSERT(false, "no state");
    EXPECT_NE(m_engineLog.find("Assert failed: no state"), std::string::npos);
    EXPECT_TRUE(platformHas(engine::PlatformLog::Error, "function:"));
    printToSystemErrorLog("ignored");
    EXPECT_FALSE(lua_callFunction("anything"));
}

TEST_F(LuaHostTest, PrintWritesEntriesToThePlatformLogAndTabsToTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("vek2_print_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    HXLogManager::purge();
    // The folder is given without a closing slash here, and the file must still land inside it.
    HXLogManager::m_strSaveFilePath = dir.string();
    // Drops entries captured while the state was starting, so what remains comes from print.
    m_platform.clear();
    run("print('a', 2, nil)");
    std::vector<std::string> entries;
    for (const LogEntry& e : m_platform)
        if (e.tag == "lua") entries.push_back(e.text);
    // On the platform log tabs stand between the values, each piece as its own entry. The file
    // differs: there a tab comes before every value, the first included.
    EXPECT_EQ(entries, (std::vector<std::string>{"a", "\t", "2", "\t", "nil", "\n"}));
    std::ifstream in(dir / "VEK2.log");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "\ta\t2\tnil\n");
    // Closes the file before its folder is removed, and leaves no save path behind for later
    // tests.
    HXLogManager::purge();
    HXLogManager::m_strSaveFilePath.clear();
    fs::remove_all(dir);
}

TEST_F(LuaHostTest, PrintFailsLikeStandardLuaWhenTostringGivesNoString) {
    // print converts values through the global tostring, so replacing it with one that returns nil
    // makes print raise an error.
    EXPECT_NE(luaL_dostring(L, "tostring = function() return nil end print(1)"), LUA_OK);
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, CoroutineThreadIsKeptAndUsesTheMainHandler) {
    installCollectingHandler();
    ASSERT_TRUE(createMainThreadCoroutine());
    ASSERT_NE(g_pLuaThread, nullptr);
    // A full collection would free a thread known just by a C pointer, so the calls below show
    // that Lua itself still refers to it.
    lua_gc(L, LUA_GCCOLLECT, 0);
    run("function broken() error('in thread') end");
    // The thread shares its globals with the main state, so a function defined through L is
    // visible here. It has its own stack, though, and the error value is popped from that one.
    lua_getglobal(g_pLuaThread, "broken");
    EXPECT_NE(klua_callk(g_pLuaThread, 0, 0), LUA_OK);
    lua_pop(g_pLuaThread, 1);
    EXPECT_EQ(errorCount(), 1);
}

} // namespace
