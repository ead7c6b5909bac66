/*
 * Checks how the bridge installs, replaces and releases the crash handler, and what its callback
 * logs when no Java environment is there. Two log outputs are watched apart from each other: the
 * ordinary sink, which works under a lock, and a raw descriptor for use inside a crash. The last
 * test faults in a forked child while the log's lock is held and expects the report on the raw
 * descriptor all the same.
 */
#include "platform/jni/NativeExceptionBridge.h"

#include "engine/base/PlatformLog.h"
#include "platform/crash/ExceptionHandler.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class NativeExceptionBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown() has to put the previous one back before
        // the object goes away.
        m_previous = engine::PlatformLog::setSink([this](int priority, const char* tag, const char* text) {
            if (std::string(tag) == "NATIVE_EXCEPTION_HANDLER" && priority == engine::PlatformLog::Error)
                m_lines.push_back(text);
        });
    }
    void TearDown() override {
        // The handler is process-wide; left installed, it would still be current in the next test.
        // This runs after tests that have already released it, so a repeated release must do no
        // harm.
        native_exception::release();
        engine::PlatformLog::setSink(m_previous);
    }
    std::vector<std::string> m_lines;
    engine::PlatformLog::Sink m_previous;
};

TEST_F(NativeExceptionBridgeTest, ReleaseWithoutInstallationDoesNothing) {
    native_exception::release();
    EXPECT_FALSE(native_exception::isInstalled());
    EXPECT_EQ(crash::ExceptionHandler::current(), nullptr);
}

TEST_F(NativeExceptionBridgeTest, SettingTheFolderTwiceLeavesOneHandlerOnTheSecondFolder) {
    native_exception::setReportsDirectory("/tmp/first");
    crash::ExceptionHandler* first = crash::ExceptionHandler::current();
    native_exception::setReportsDirectory("/tmp/second");
    ASSERT_NE(crash::ExceptionHandler::current(), nullptr);
    EXPECT_STREQ(crash::ExceptionHandler::current()->descriptor().directory(), "/tmp/second");
    EXPECT_STREQ(native_exception::reportsDirectory(), "/tmp/second");
    (void)first;
    // One release is enough, however often the folder was set.
    native_exception::release();
    EXPECT_EQ(crash::ExceptionHandler::current(), nullptr);
}

// The lines the callback writes from inside a crash handler.
class SignalSafeLines {
public:
    SignalSafeLines() {
        EXPECT_EQ(::pipe(m_fds), 0);
        m_previous = engine::PlatformLog::setSignalSafeDescriptor(m_fds[1]);
    }
    // Puts the earlier descriptor back, so that later tests do not log into this pipe.
    ~SignalSafeLines() {
        engine::PlatformLog::setSignalSafeDescriptor(m_previous);
        ::close(m_fds[0]);
        if (m_fds[1] >= 0) ::close(m_fds[1]);
    }
    // Call this once, after the last line is logged: closing the write end is what lets the loop
    // see the end. Nobody reads while the lines are written, so they must fit into the pipe's
    // buffer.
    std::string read() {
        ::close(m_fds[1]);
        // Marks the end as closed; a second close in the destructor could hit an unrelated file
        // that got the same number.
        m_fds[1] = -1;
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(m_fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    int m_fds[2] = {-1, -1};
    int m_previous = 2;
};

TEST_F(NativeExceptionBridgeTest, CrashWithoutJavaEnvironmentIsLoggedAndAnswersFalse) {
    crash::MinidumpDescriptor descriptor("/tmp/reports");
    descriptor.updatePath();
    SignalSafeLines lines;
    // The callback is called directly, without a crash; true says that the dump was written. The
    // answer is false even so, because there is no Java environment to tell.
    EXPECT_FALSE(native_exception::breakpad_callback(descriptor, nullptr, true));
    EXPECT_EQ(lines.read(), std::string("E/NATIVE_EXCEPTION_HANDLER: Dump path: ") + descriptor.path() +
                                "\n\nE/NATIVE_EXCEPTION_HANDLER: Failed to get the environment\n");
    EXPECT_TRUE(m_lines.empty()); // nothing went through the locked sink
    EXPECT_FALSE(native_exception::isBound());
}

// A sink whose copy faults: the platform log copies its sink under its lock,
// so the crash happens while the crashing thread holds that lock.
bool g_faultOnCopy = false;
// Harmless until the flag is set. It declares a copy constructor and therefore has no implicit
// move, so even moving it into place runs the copy.
struct FaultingSink {
    FaultingSink() = default;
    FaultingSink(const FaultingSink&) {
        if (g_faultOnCopy) {
            volatile uintptr_t address = 16;
            *reinterpret_cast<volatile int*>(address) = 1;
        }
    }
    void operator()(int, const char*, const char*) const {}
};

TEST(NativeExceptionBridgeCrash, ACrashInsideThePlatformLogIsStillReported) {
    const std::string folder = "/tmp/vek2_bridge_crash_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        engine::PlatformLog::setSignalSafeDescriptor(fds[1]);
        native_exception::setReportsDirectory(folder.c_str());
        engine::PlatformLog::setSink(FaultingSink());
        // Set only after the sink is installed, as installing copies it too and would fault too
        // early. The descriptor and the handler must be in place by now as well.
        g_faultOnCopy = true;
        engine::PlatformLog::write(engine::PlatformLog::Debug, "test", "faults while locked");
        ::_exit(0);
    }
    ::close(fds[1]);
    // A handler that takes the log's lock again never returns: give up after
    // a bounded wait.
    int status = 0;
    bool ended = false;
    // At most 400 waits of 50 ms, about 20 seconds. With WNOHANG, waitpid() answers 0 while the
    // child still runs and its pid once it has ended.
    for (int i = 0; i < 400 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) ::usleep(50 * 1000);
    }
    // Killing a hung child also closes its write end, without which the read loop below would
    // never finish.
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(ended) << "the crash handler hung";
    // Exit code 0 would mean that the log call returned without faulting. Death by signal and a
    // failing exit code both count as a crash.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(text.find("Dump path: " + folder + "/"), std::string::npos) << text;
    EXPECT_NE(text.find("Failed to get the environment"), std::string::npos) << text;
}

} // namespace
