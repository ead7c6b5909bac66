// Script callback actions and script timers on the virtual clock: the
// scheduler is stepped by hand, and the director's pause around callbacks.
#include "UiFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/director/Scheduler.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/ShareCallFuncCallback.h"
#include "src/ui/lua_CallFunc.h"
#include "src/ui/lua_CallFuncO.h"
#include "src/ui/lua_Schedule.h"
#include "src/ui/qelScriptRef.h"

#include <string>
#include <vector>

namespace {

// Runs script callback actions and timers by hand and reads the results back from Lua globals. The
// fixture registers the three bindings, collects assert messages in a vector and gives scripts a
// note function that appends to a global log. Timer tests then step the scheduler through advance,
// while the CallFunc tests hand their action to runOnce, which steps the action manager alone. The
// scheduler, autorelease pool, script engine manager and director are shared by the whole process,
// so the destructor resets them before the next test.
class ScriptTimersTest : public UiFixture {
protected:
    ScriptTimersTest() {
        Lunar<lua_Schedule>::Register_noGc(L);
        Lunar<lua_CallFunc>::Register_noGc(L);
        Lunar<lua_CallFuncO>::Register_noGc(L);
        // The hook captures this, so it must not outlive the fixture; the destructor replaces it
        // with an empty one. Tests compare the whole vector, so an unexpected extra assert fails
        // them as well as a missing one.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                asserts.emplace_back(message);
                return true;
            });
        // Callbacks log into the global "log" as text.
        run("log = '' function note(...) local t = {} for i, v in ipairs({...}) do t[i] = tostring(v) end "
            "log = log .. table.concat(t, ',') .. ';' end");
    }
    // Runs before the base fixture's destructor, so timers and pooled objects go while the base
    // part still exists. The resume covers a test that ends with the director paused.
    ~ScriptTimersTest() override {
        scheduler()->unscheduleAll();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::ScriptEngineManager::sharedManager()->setAssertHook({});
        engine::Director::sharedDirector()->resume();
    }
    static engine::Scheduler* scheduler() { return engine::Director::sharedDirector()->getScheduler(); }
    // Steps the virtual clock n times by dt.
    static void advance(float dt, int n = 1) {
        for (int i = 0; i < n; ++i)
            scheduler()->update(dt);
    }
    // Runs the action once on a fresh node (an instant action runs whole on
    // its first step).
    static void runOnce(engine::Action* action) {
        auto* node = engine::Node::create();
        node->onEnter();
        node->runAction(action);
        // Steps the action manager directly, not through the scheduler, so no timer advances and
        // the action also runs while the director is paused.
        engine::Director::sharedDirector()->getActionManager()->update(0.0f);
        node->onExit();
    }
    std::vector<std::string> asserts;
};

TEST_F(ScriptTimersTest, RepeatingTimerCallsTheGlobalAtItsIntervalUntilStopped) {
    run("n = 0 function tick(dt) n = n + 1 end timer = Schedule():schedule('tick', 0.5)");
    advance(0.25, 3);
    EXPECT_EQ(global("n"), "1");
    // Eight steps of 0.25 make 2.0 s, so the timer has fired at 0.5, 1.0, 1.5 and 2.0. A timer
    // that ignored its first step would stand at 3 here.
    advance(0.25, 5);
    EXPECT_EQ(global("n"), "4");
    run("timer:stop()");
    advance(0.5, 4);
    EXPECT_EQ(global("n"), "4");
}

TEST_F(ScriptTimersTest, PausedTimerOfATableWaitsForResume) {
    // The last argument, true, creates the timer paused.
    run("t = {n = 0} function t.tick(self, dt) self.n = self.n + 1 note(self == t, dt) end "
        "timer = Schedule():schedule(t, 'tick', 0.5, true)");
    advance(0.5, 4);
    EXPECT_EQ(global("log"), "");
    run("timer:resume()");
    // The 2 s stepped while paused are not made up: two steps of 0.5 give exactly two calls.
    advance(0.5, 2);
    EXPECT_EQ(global("log"), "true,0.5;true,0.5;");
    run("timer:pause()");
    advance(0.5, 2);
    EXPECT_EQ(global("log"), "true,0.5;true,0.5;");
}

TEST_F(ScriptTimersTest, OnceTimerFiresOnceAfterItsDelayWithTheArgument) {
    run("t = {} d = {} function t.fire(self, dt, arg) note(self == t, dt, arg == d) end "
        "Schedule():scheduleOnce(t, 'fire', 2, d)");
    advance(0.5, 3);
    EXPECT_EQ(global("log"), "");
    // The delay of 2 s is reached on the first of these six steps (1.5 + 0.5); the other five show
    // that the timer does not repeat. The callback receives the whole 2 s waited, not the 0.5 of
    // the last step.
    advance(0.5, 6);
    EXPECT_EQ(global("log"), "true,2,true;");
    // Without a delay it fires on the next tick, and a number names the global.
    run("log = '' _G['7'] = function(dt) note('seven') end Schedule():scheduleOnce(7)");
    advance(0.1, 3);
    EXPECT_EQ(global("log"), "seven;");
}

TEST_F(ScriptTimersTest, OnceTimerRefusesANameThatIsNotText) {
    struct Case {
        const char* call;
        const char* result;
    };
    // A full userdata is not taken as the target: it is the name.
    const Case cases[] = {
        {"Schedule():scheduleOnce(Schedule(), 'fire')", "nil"},
        {"Schedule():scheduleOnce({}, {})", "nil"},
        {"Schedule():scheduleOnce(true)", "nil"},
    };
    for (const Case& c : cases) {
        // Each case must yield exactly one assert, so those of the case before are dropped.
        asserts.clear();
        run((std::string("result = tostring(") + c.call + ")").c_str());
        EXPECT_EQ(global("result"), c.result) << c.call;
        EXPECT_EQ(asserts, std::vector<std::string>{"callBackFunc must string type"}) << c.call;
    }
}

TEST_F(ScriptTimersTest, PerFrameUpdateCallsTheTargetsUpdateUntilStopped) {
    run("t = {n = 0} function t:update(dt) self.n = self.n + 1 note(dt) end "
        "timer = Schedule():scheduleUpdate(t)");
    advance(0.125, 3);
    EXPECT_EQ(global("log"), "0.125;0.125;0.125;");
    run("timer:stop()");
    advance(0.125, 3);
    // The counter lives in the table, so it is copied to a global where the test can read it.
    run("count = t.n");
    EXPECT_EQ(global("count"), "3");
    run("bad = tostring(Schedule():scheduleUpdate('update'))");
    EXPECT_EQ(global("bad"), "nil");
    EXPECT_EQ(asserts, std::vector<std::string>{"first argument to scheduleUpdate should be lua object!"});
}

TEST_F(ScriptTimersTest, ErrorInATimerCallbackDoesNotStopTheTimer) {
    run("n = 0 function tick() n = n + 1 error('boom') end Schedule():schedule('tick', 1)");
    // An error message left on the stack would raise the top by one for each failing call.
    const int top = lua_gettop(L);
    advance(1, 3);
    EXPECT_EQ(global("n"), "3");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptTimersTest, StoppedTimerDropsItsTarget) {
    // The local ends with the block and the weak table does not keep its values, so only the
    // timer's own reference can hold the target.
    run("weak = setmetatable({}, {__mode = 'v'}) do local t = {update = function() end} weak[1] = t "
        "timer = Schedule():scheduleUpdate(t) end");
    run("collectgarbage() alive = tostring(weak[1] ~= nil)");
    EXPECT_EQ(global("alive"), "true");
    // With the timer stopped, nothing refers to the target any more and the same collection now
    // takes it.
    run("timer:stop() timer = nil collectgarbage() alive = tostring(weak[1] ~= nil)");
    EXPECT_EQ(global("alive"), "false");
}

TEST_F(ScriptTimersTest, CallFuncCallsTheMethodWithTheStoredArgument) {
    struct Case {
        const char* create;
        const char* log;
    };
    // Numbers are not stored as arguments; a named global is looked up when
    // the action runs.
    const Case cases[] = {
        {"CallFunc():create('obj', 'hit')", "true,;"},
        {"CallFunc():create(obj, 'hit', 5)", "true,;"},
        {"CallFunc():create(obj, 'hit', 'text')", "true,text;"},
        {"CallFunc():create(obj, 'hit', obj)", "true,table;"},
        {"CallFunc():create('missing', 'hit')", ""},
        {"CallFunc():create(obj, 'absent')", ""},
        {"CallFunc():create(obj)", ""},
    };
    // Tables are logged as the word table because their address varies. The note function walks
    // its arguments with ipairs, which ends at the first nil, so "true,;" means that a missing or
    // refused argument arrives as an empty string; nil would log "true;".
    run("obj = {} function obj.hit(self, arg) note(self == obj, type(arg) == 'table' and 'table' or arg) "
        "end");
    for (const Case& c : cases) {
        run((std::string("log = '' action = ") + c.create).c_str());
        lua_getglobal(L, "action");
        auto* action = static_cast<engine::Action*>(static_cast<engine::Object*>(lua_getLunarObject(L, -1)));
        lua_pop(L, 1);
        // Measured before the action runs, so the cases whose object or method is not found must
        // also leave the Lua stack balanced.
        const int top = lua_gettop(L);
        runOnce(action);
        EXPECT_EQ(global("log"), c.log) << c.create;
        EXPECT_EQ(lua_gettop(L), top) << c.create;
        EXPECT_FALSE(engine::Director::sharedDirector()->isPaused()) << c.create;
    }
}

TEST_F(ScriptTimersTest, DirectorIsPausedOnlyDuringTheCallbackUnlessItAsksForAPause) {
    run("obj = {}");
    // The script sees the director through two small functions.
    lua_pushcfunction(L, [](lua_State* L) -> int {
        lua_pushboolean(L, engine::Director::sharedDirector()->isPaused());
        return 1;
    });
    lua_setglobal(L, "isPaused");
    lua_pushcfunction(L, [](lua_State*) -> int {
        engine::Director::sharedDirector()->pause();
        return 0;
    });
    lua_setglobal(L, "pauseDirector");
    run("function obj.look() note(isPaused()) end function obj.stay() pauseDirector() end");
    auto runScript = [this](const char* code) {
        run((std::string("action = ") + code).c_str());
        lua_getglobal(L, "action");
        auto* action = static_cast<engine::Action*>(static_cast<engine::Object*>(lua_getLunarObject(L, -1)));
        lua_pop(L, 1);
        runOnce(action);
    };
    engine::Director* director = engine::Director::sharedDirector();
    runScript("CallFunc():create(obj, 'look')");
    EXPECT_EQ(global("log"), "true;");
    EXPECT_FALSE(director->isPaused());
    // This callback pauses the director itself, and that request must survive the end of the
    // callback instead of being undone along with the pause made around it.
    runScript("CallFunc():create(obj, 'stay')");
    EXPECT_TRUE(director->isPaused());
    // A director paused before the callback stays paused after it.
    runScript("CallFunc():create(obj, 'look')");
    EXPECT_TRUE(director->isPaused());
    director->resume();
}

TEST_F(ScriptTimersTest, ScriptMadeCallbackActionsAreAutoreleased) {
    // The tag is an integer, so 7.9 loses its fraction on the way in.
    run("a = CallFunc() b = CallFuncO() c = Schedule() b:setTag(7.9) tag = b:getTag()");
    EXPECT_EQ(global("tag"), "7");
    // The pool's end of frame frees what no one retained.
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    for (const char* name : {"a", "b", "c"}) {
        run((std::string("ok = tostring(pcall(function() return ") + name + ":getTag() end))").c_str());
        // For c the answer is taken from a call to pause, which replaces the getTag result above.
        if (std::string(name) == "c") run("ok = tostring(pcall(function() return c:pause() end))");
        EXPECT_EQ(global("ok"), "false") << name;
    }
}

TEST_F(ScriptTimersTest, SharedCallbackCallsTheNamedGlobalOrRefusesNoName) {
    lua_State* main = g_pLuaState;
    // The shared callback is given no state and works on the global one, so the fixture's state
    // stands in for it during the calls.
    g_pLuaState = L;
    // Lua looks up isPausedNow only when shared is called, so it may be registered afterwards.
    run("function shared() note('shared', isPausedNow()) end");
    lua_pushcfunction(L, [](lua_State* L) -> int {
        lua_pushboolean(L, engine::Director::sharedDirector()->isPaused());
        return 1;
    });
    lua_setglobal(L, "isPausedNow");
    auto* callback = new ShareCallFuncCallback();
    callback->callfuncO(engine::String::create("shared"));
    callback->callfuncO(engine::String::create("absent"));
    callback->callfuncO(nullptr);
    callback->release();
    g_pLuaState = main;
    EXPECT_EQ(global("log"), "shared,true;");
    // Of the three calls, one reaches a function and logs, and just one asserts.
    EXPECT_EQ(asserts, std::vector<std::string>{""});
    EXPECT_FALSE(engine::Director::sharedDirector()->isPaused());
}

TEST_F(ScriptTimersTest, ReferencesOfAClosedStateAreNotFreed) {
    run("t = {update = function() end} timer = Schedule():scheduleUpdate(t)");
    // L itself stays usable after this call: the script below still runs on it.
    qelScriptState::stateClosing(L);
    // Stepping and stopping after the close reach into no state.
    advance(0.1);
    run("timer:stop()");
    EXPECT_EQ(global("log"), "");
}

} // namespace
