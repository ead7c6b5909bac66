/*
 * Drives the utility functions that are registered as Lua globals from short Lua chunks, with a
 * new Lua state for each test. Results are mostly checked by asserts inside the chunk, whose error
 * message run reports, while log output is collected in lines and compared in C++. Files for the
 * decoder go to the test's temporary folder and are removed when the fixture is destroyed.
 */
#include "src/core/util/lua_qelUtil.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <lua.hpp>

extern "C" {
#include <lua-cjson.h>
}

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A Lua state with cjson and the utility globals; engine-log lines captured.
class lua_qelUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        // The last argument also makes cjson a global. The call leaves the module on the stack,
        // hence the pop.
        luaL_requiref(L, "cjson", luaopen_cjson, 1);
        lua_pop(L, 1);
        lua_qelUtil::registerGlobals(L);
        previous = engine::setLogHook([this](const char* text) {
            // A line end passed on its own is dropped, so lines holds just the messages.
            if (std::string(text) != "\n") lines.emplace_back(text);
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is.
        engine::setLogHook(previous);
        lua_close(L);
    }

    // A failed ASSERT returns from run only; the calling test goes on.
    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1); }
    std::string file(const std::string& name, const std::string& bytes) {
        std::string path = ::testing::TempDir() + name;
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        paths.push_back(path);
        return path;
    }
    ~lua_qelUtilTest() override {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }

    lua_State* L = nullptr;
    engine::LogHook previous;
    std::vector<std::string> lines;
    std::vector<std::string> paths;
};

} // namespace

TEST_F(lua_qelUtilTest, StopwatchGlobals) {
    engine::ManualClock clock;
    engine::Clock::setCurrent(&clock);
    run("qelUtil_useTimePush()");
    clock.advance(0.125);
    // 0.125 s is 125 ms, and 0.125 is exact in binary, so == can be used.
    run("assert(qelUtil_useTimePop() == 125)");
    engine::Clock::setCurrent(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "CUITravern:onShow( 125.000");
}

TEST_F(lua_qelUtilTest, LogWritesOnlyStringsAndNumbers) {
    // The table and nil leave no line. '%s%s' must come out unchanged, which shows that the text
    // is not taken as a format.
    run("qelUtil_log('hello') qelUtil_log(42) qelUtil_log({}) qelUtil_log(nil) qelUtil_log('%s%s')");
    EXPECT_EQ(lines, (std::vector<std::string>{"hello", "42", "%s%s"}));
}

TEST_F(lua_qelUtilTest, JsonDecodeByFile) {
    // 25 bytes of JSON, a zero byte and 7 more bytes make 33. The explicit length keeps the zero
    // in the file, and decoding must end there.
    std::string good = file("qelutil_good.json", std::string("{\"name\":\"army\",\"level\":3}\0garbage", 33));
    lua_pushstring(L, good.c_str());
    lua_setglobal(L, "good");
    run("local t = qetUtil_jsonDecodeByFile(good) assert(t.name == 'army' and t.level == 3)");
    // select('#') counts the returned values: 0 means nothing came back, where a returned nil
    // would count as 1.
    run("assert(select('#', qetUtil_jsonDecodeByFile('/no/such/file.json')) == 0)");
    run("assert(select('#', qetUtil_jsonDecodeByFile({})) == 0)");

    std::string bad = file("qelutil_bad.json", "{broken");
    lua_pushstring(L, bad.c_str());
    lua_setglobal(L, "bad");
    // run cannot be used here, as it expects the chunk to succeed.
    EXPECT_NE(luaL_dostring(L, "qetUtil_jsonDecodeByFile(bad)"), 0)
        << "the decoder's error reaches the script";
}
