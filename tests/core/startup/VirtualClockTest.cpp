// The shell's virtual clock: its wall clock starts at the real time of the
// launch (or at a fixed time) and advances with the virtual frames.

#include "src/core/ShellExports.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "src/core/lua/LuaState.h"
#include "src/core/util/qelUtil.h"

#include "../ShellRun.h"
#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The launch is left to the test through start(), so a test can read the real clock just before
// it. TZ is set to UTC for the run, which lets the date fields be compared with fixed numbers on a
// machine in another zone.
class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs that overlap out of the same folder.
        m_root =
            fs::temp_directory_path() / ("vek2_clock_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        testfiles::writeFile(m_root / "package" / "version.ini", "1.0\n");
        testfiles::writeFile(m_root / "package" / "sc" / "game.lua", "started = true\n");
        for (const char* dir : {"files", "external", "storage", "cache"})
            fs::create_directories(m_root / dir);
        // The text is copied into m_tz because the setenv() call below may invalidate the pointer
        // from getenv(). m_hadTz tells a variable that was unset from one that was set but empty,
        // so TearDown can put back the right one.
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz) m_tz = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        // The shell stops first, while its time zone and its folders are still in place.
        m_shell.stop();
        if (m_hadTz)
            ::setenv("TZ", m_tz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        fs::remove_all(m_root);
    }
    void start() { m_shell.start(m_root, m_root / "package"); }
    static std::vector<long> dateTime() {
        lua_getglobal(g_pLuaState, "ZRN_GetDateTime");
        // The seven results end up on top of the stack with the first at index -7 and the last at
        // -1, so the loop reads them in the order returned. The pop leaves the stack as it was.
        lua_call(g_pLuaState, 0, 7);
        std::vector<long> fields;
        for (int i = -7; i < 0; ++i)
            fields.push_back(static_cast<long>(lua_tointeger(g_pLuaState, i)));
        lua_pop(g_pLuaState, 7);
        return fields;
    }

    fs::path m_root;
    ShellRun m_shell;
    bool m_hadTz = false;
    std::string m_tz;
};

TEST_F(VirtualClockTest, WallClockStartsAtTheRealTimeOfTheLaunch) {
    const double before = engine::SystemClock().wallMilliseconds();
    start();
    const double after = engine::SystemClock().wallMilliseconds();
    // No frame has run yet, so this value is the base taken during the launch and must lie between
    // the two real readings.
    const double launched = qelUtil::getCurrentTime();
    EXPECT_GE(launched, before);
    EXPECT_LE(launched, after);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // With TZ at UTC, the shell's local date and gmtime_r() agree. Both count the year from 1900.
    gmtime_r(&now, &local);
    EXPECT_EQ(dateTime()[0], local.tm_year);
    // Then it advances by the virtual time only.
    ShellRun::frames(3);
    // Three frames at 60 a second are 50 ms, however long they really took.
    EXPECT_DOUBLE_EQ(qelUtil::getCurrentTime() - launched, 3 * 1000.0 / 60);
}

TEST_F(VirtualClockTest, AFixedStartRepeatsTheSameDateEveryRun) {
    start();
    vek2_setVirtualWallClock(1425200707); // Sunday 1 March 2015, 09:05:07 UTC
    // The year counts from 1900 (2015 gives 115), the month from 0 (March is 2), and weekday 0 is
    // Sunday.
    EXPECT_EQ(dateTime(), (std::vector<long>{115, 2, 1, 0, 9, 5, 7}));
    vek2_advanceVirtualClock(2.5);
    // 7 s plus 2.5 s is 9.5 s; the field drops the half second, while the milliseconds below keep
    // it.
    EXPECT_EQ(dateTime()[6], 9);
    EXPECT_DOUBLE_EQ(qelUtil::getCurrentTime(), 1425200709500.0);
}

TEST_F(VirtualClockTest, TimeSinceTheLastTouchIsExactOnTheRealClock) {
    start();
    ShellRun::frames(3);
    engine::Director* director = engine::Director::sharedDirector();
    for (double sinceTouch : {0.25, 1.0, 61.5}) {
        vek2_touch(VEK2_TOUCH_BEGAN, 1, 100, 100);
        vek2_touch(VEK2_TOUCH_ENDED, 1, 100, 100);
        vek2_advanceVirtualClock(sinceTouch);
        // A wait of 0.25 s must read as 250 ms. The tolerance of a thousandth of a millisecond
        // leaves room for rounding in a double and little else.
        EXPECT_NEAR(engine::Director::qelGetCurrentTime() - director->getLastTouchTime(), sinceTouch * 1000,
                    1e-3);
    }
}

} // namespace
