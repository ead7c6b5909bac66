/*
 * Runs short Lua chunks against the system library and lets assert() inside them do most of the
 * checking, so what is tested is what a script sees: argument conversion, the number and order of
 * results, and defaults. Each test gets its own Lua state, but the clock, the TZ variable and the
 * word filter belong to the whole process. Tests that change one of those restore it before they
 * end.
 */
#include "src/core/system/lua_system.h"

#include "src/core/config/ZRN_FilterKeyWords.h"

#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A private Lua state with the system library registered.
class lua_systemScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_system::initLua(L);
    }
    void TearDown() override { lua_close(L); }

    // The ASSERT leaves only this helper, not the test that called it. A failed chunk is recorded
    // and the test goes on, so the restoring lines after a run() are still reached.
    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1); }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(lua_systemScriptTest, RegistersEverySystemGlobal) {
    const char* const names[] = {
        "ZRN_GetPathWithFileName",
        "ZRN_GetSaveFilePath",
        "ZRN_GetSetFilePath",
        "ZRN_GetPlatformString",
        "ZRN_CopyFile",
        "ZRN_GetDateTime",
        "ZRN_GetTicketCount",
        "ZRN_ExecExecute",
        "ZRN_IsFileExist",
        "ZRN_IsXmlValid",
        "ZRN_HotUpdate",
        "ZRN_SetConsoleColor",
        "ZRN_UncompressAssets",
        "ZRN_DumpTextureInfo",
        "ZRN_GetCurrentTime",
        "ZRN_CheckNickName",
        "ZRN_CheckStringLegal",
        "ZRN_GetDownloadPath",
        "ZRN_GetAssetsPath",
        "ZRN_GetExternalStorageDirectory",
        "ZRN_GetUtf8Len",
        "ZRN_GetUtf8WordLen",
        "ZRN_DeleteDownloadPath",
        "ZRN_ShowUmengFeedback",
        "ZRN_CloseGame",
    };
    // Guards the list itself: a name dropped from it by mistake would otherwise go untested in
    // silence.
    EXPECT_EQ(std::size(names), 25u);
    for (const char* name : names) {
        lua_getglobal(L, name);
        // A global that was not registered is nil, which also fails this check.
        EXPECT_TRUE(lua_iscfunction(L, -1)) << name;
        lua_pop(L, 1);
    }
}

TEST_F(lua_systemScriptTest, PlatformIsUnknown) {
    // The spelling, without a final n, is part of the value and is compared exactly.
    run("assert(ZRN_GetPlatformString() == 'unknow')");
    EXPECT_EQ(lua_system::s_nPlatformType, 0);
}

TEST_F(lua_systemScriptTest, DateTimeFieldsInOrder) {
    const char* previous = std::getenv("TZ");
    // Copied at once, since setenv() may invalidate the pointer from getenv().
    std::string saved = previous ? previous : "";
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm when{};
    when.tm_year = 115;
    when.tm_mon = 2;
    when.tm_mday = 1;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    engine::ManualClock clock;
    // timegm() reads the fields as UTC, to match the TZ set above. The extra 250 ms must not
    // disturb the seconds field.
    clock.setWallBase(static_cast<double>(timegm(&when)) * 1000.0 + 250.0);
    engine::Clock::setCurrent(&clock);

    // Only milliseconds reach the library, so the weekday t[4] has to be worked out from them; 1
    // March 2015 was a Sunday, hence 0. The length check catches a missing or an extra result.
    run("local t = {ZRN_GetDateTime()} assert(#t == 7)"
        " assert(t[1] == 115 and t[2] == 2 and t[3] == 1 and t[4] == 0, 'date')"
        " assert(t[5] == 9 and t[6] == 5 and t[7] == 7, 'time')");

    engine::Clock::setCurrent(nullptr);
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(lua_systemScriptTest, TextMeasuresAndNames) {
    // The doubled backslashes pass decimal escapes on to Lua, which builds the bytes: 228, 184,
    // 173 is E4 B8 AD, one CJK character. Two of these and "abc" make a width of 2 * 2 + 3 = 7.
    run("assert(ZRN_GetUtf8Len('\\228\\184\\173\\230\\150\\135abc') == 7)");
    run("assert(ZRN_GetUtf8WordLen('\\228\\184\\173\\230\\150\\135abc') == 5)");
    run("assert(ZRN_GetUtf8WordLen(12345) == 5, 'a number is read as its text')");
    run("assert(ZRN_CheckNickName('Abc09') == true)");
    run("assert(ZRN_CheckNickName('a b') == false)");
    run("assert(ZRN_CheckNickName('') == false)");
}

TEST_F(lua_systemScriptTest, ClocksAndNoOps) {
    engine::ManualClock clock;
    clock.setWallBase(5000.0);
    // The clock stands at 5000 + 2.5 ms. The tick count drops the half millisecond, the current
    // time keeps it.
    clock.set(0.0025);
    engine::Clock::setCurrent(&clock);
    run("assert(ZRN_GetTicketCount() == 5002)");
    run("assert(ZRN_GetCurrentTime() == 5002.5)");
    engine::Clock::setCurrent(nullptr);
    // select('#', ...) counts the values returned, so both functions must return nothing at all,
    // not even a nil.
    run("assert(select('#', ZRN_ExecExecute('rm -rf /')) == 0)");
    run("assert(select('#', ZRN_SetConsoleColor(3)) == 0)");
}

TEST_F(lua_systemScriptTest, StringCheckUsesTheGivenLengthClampedToTheText) {
    // The filter is shared by the process; the purge at the end keeps this word out of later
    // tests.
    ZRN_FilterKeyWords::share()->addDictWord("bad", 3);
    run("assert(ZRN_CheckStringLegal('fine') == true)");
    run("assert(ZRN_CheckStringLegal('so bad') == false, 'whole text plus two')");
    // With a length of 2 only "ba" is looked at, which does not match the three-letter word.
    run("assert(ZRN_CheckStringLegal('bad', 2) == true, 'only the given length is checked')");
    run("assert(ZRN_CheckStringLegal('bad', 100000) == false, 'a long length is clamped')");
    // A negative length leaves no text to look at, and that answers false, not true.
    run("assert(ZRN_CheckStringLegal('bad', -5) == false, 'nothing to check is not legal')");
    ZRN_FilterKeyWords::purge();
}

TEST_F(lua_systemScriptTest, PathsComeFromTheFileUtilities) {
    std::string writable = engine::FileUtils::sharedFileUtils()->getWritablePath();
    // Handing the path over as a global avoids having to quote it inside the chunk.
    lua_pushstring(L, writable.c_str());
    lua_setglobal(L, "writable");
    run("assert(ZRN_GetSetFilePath() == writable)");
    // An absolute path comes back unchanged.
    run("assert(ZRN_GetPathWithFileName('/abs/file.txt') == '/abs/file.txt')");
    // sub(-7) takes the last seven characters, the length of 'assets/', so the check does not
    // depend on where the folder lies.
    run("assert(ZRN_GetExternalStorageDirectory():sub(-7) == 'assets/')");
    run("local p = ZRN_GetSaveFilePath() assert(p:sub(-5) == 'conf/')");
}
