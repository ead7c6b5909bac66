#include "platform/jni/NativeExceptionBridge.h"

#include "engine/base/PlatformLog.h"
#include "platform/crash/ExceptionHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NativeExceptionBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = engine::PlatformLog::setSink([this](int priority, const char* tag, const char* text) {
            if (std::string(tag) == "NATIVE_EXCEPTION_HANDLER" && priority == engine::PlatformLog::Error)
                m_lines.push_back(text);
        });
    }
    void TearDown() override {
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
    native_exception::release();
    EXPECT_EQ(crash::ExceptionHandler::current(), nullptr);
}

TEST_F(NativeExceptionBridgeTest, CrashWithoutJavaEnvironmentIsLoggedAndAnswersFalse) {
    crash::MinidumpDescriptor descriptor("/tmp/reports");
    descriptor.updatePath();
    EXPECT_FALSE(native_exception::breakpad_callback(descriptor, nullptr, true));
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0], std::string("Dump path: ") + descriptor.path() + "\n");
    EXPECT_EQ(m_lines[1], "Failed to get the environment");
    EXPECT_FALSE(native_exception::isBound());
}

} // namespace
