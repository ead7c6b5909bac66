/*
 * Sends lines through the engine log hook, the manager and the C entry, then reads the resulting
 * files back and compares the text. Every test gets its own temporary folder, and the manager is
 * purged before and after because its instance and save path are static. Several tests rest on the
 * life of the default file: it is emptied at the start of a run, lines logged before a folder is
 * known are held back, and a manager made again after a purge continues the same file.
 */
#include "src/core/log/HXLogManager.h"

#include "engine/base/Log.h"
#include "engine/base/PlatformLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line feeds as written. A file that cannot be opened gives an empty string, so
// a missing file shows up as a text mismatch.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HXLogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        HXLogManager::purge();
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders.
        m_dir = fs::temp_directory_path() / ("vek2_log_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Assigned after the purge, so the manager that the test creates finds the folder from the
        // beginning.
        HXLogManager::m_strSaveFilePath = m_dir.string() + "/";
        m_previousSink = engine::PlatformLog::setSink([](int, const char*, const char*) {});
    }
    // The hook goes first so that no engine line can bring the manager back after the purge. The
    // log is closed before its folder is deleted.
    void TearDown() override {
        engine::setLogHook({});
        HXLogManager::purge();
        HXLogManager::m_strSaveFilePath.clear();
        engine::PlatformLog::setSink(m_previousSink);
        fs::remove_all(m_dir);
    }
    fs::path defaultFile() const { return m_dir / HXLogManager::kDefaultLogName; }

    fs::path m_dir;
    engine::PlatformLog::Sink m_previousSink;
};

TEST_F(HXLogManagerTest, EngineLogLinesReachTheDefaultFileWithLineFeeds) {
    HXLogManager::installEngineLogHook();
    engine::log("first %d", 1);
    engine::log("second");
    EXPECT_EQ(readFile(defaultFile()), "first 1\nsecond\n");
}

TEST_F(HXLogManagerTest, DefaultFileIsEmptiedAtEveryStart) {
    { std::ofstream(defaultFile()) << "lines of an earlier run\n"; }
    HXLogManager::share()->logMessage("new run");
    // logMessage writes the text as given. The line feeds in the previous test come from the
    // engine hook.
    EXPECT_EQ(readFile(defaultFile()), "new run");
}

TEST_F(HXLogManagerTest, LinesBeforeTheFolderIsSetAreWrittenOnceItIs) {
    HXLogManager::m_strSaveFilePath.clear();
    HXLogManager::installEngineLogHook();
    engine::log("too early");
    HXLogMassage_c("\tprinted early\n");
    // With no folder there is no file yet, so both lines wait in memory. setSaveFilePath then
    // opens the file and writes them in their original order, ahead of "later".
    EXPECT_FALSE(HXLogManager::share()->getDefaultLog()->hasFile());
    HXLogManager::setSaveFilePath(m_dir.string() + "/");
    EXPECT_TRUE(HXLogManager::share()->getDefaultLog()->hasFile());
    engine::log("later");
    EXPECT_EQ(readFile(defaultFile()), "too early\n\tprinted early\nlater\n");
}

TEST_F(HXLogManagerTest, ALogMadeAgainAfterAPurgeKeepsTheRunsLines) {
    HXLogManager::installEngineLogHook();
    engine::log("before the purge");
    // The next engine line makes a new manager, which opens the same file. It must add to the file
    // here, unlike at the start of a run, where old text is removed.
    HXLogManager::purge();
    engine::log("after the purge");
    EXPECT_EQ(readFile(defaultFile()), "before the purge\nafter the purge\n");
}

TEST_F(HXLogManagerTest, PurgesWhileOtherThreadsLogLoseNoLineAndFreeNothingInUse) {
    HXLogManager::installEngineLogHook();
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 300; ++i)
                engine::log("writer-%d-%03d", t, i);
        });
    for (int i = 0; i < 200; ++i)
        HXLogManager::purge();
    for (auto& w : writers)
        w.join();
    std::istringstream lines(readFile(defaultFile()));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        ++count;
    EXPECT_EQ(count, 900);
}

TEST_F(HXLogManagerTest, SecondLogOfTheDefaultNameAnswersNullAndSaysSo) {
    HXLogManager* manager = HXLogManager::share();
    EXPECT_EQ(manager->createLog("VEK2.log", false, true), nullptr);
    // The refusal is reported in the default log, without a line feed.
    EXPECT_EQ(readFile(defaultFile()), "VEK2.log log already exist");
}

TEST_F(HXLogManagerTest, NamedLogWritesItsOwnFile) {
    HXLog* log = HXLogManager::share()->createLog("battle.log", false, true);
    ASSERT_NE(log, nullptr);
    log->logMessage("a");
    log->setEnabled(false);
    log->logMessage("b");
    EXPECT_EQ(readFile(m_dir / "battle.log"), "a");
}

TEST_F(HXLogManagerTest, TimeStampPrecedesEachMessage) {
    HXLog* log = HXLogManager::share()->getDefaultLog();
    log->setTimeStamp(true);
    log->logMessage("stamped");
    const std::string text = readFile(defaultFile());
    // The length is 17: eight for the time, two for the separator and seven for the text. The
    // digits change with the clock, so just the colons and the tail are compared.
    ASSERT_EQ(text.size(), std::string("00:00:00: stamped").size());
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[5], ':');
    EXPECT_EQ(text.substr(8), ": stamped");
}

TEST_F(HXLogManagerTest, LinesFromManyThreadsDoNotInterleave) {
    HXLogManager::installEngineLogHook();
    // Creates the manager before the threads start, so this test is about writing and not about
    // creation.
    HXLogManager::share();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                engine::log("thread-%d-line-%03d", t, i);
        });
    for (auto& th : threads)
        th.join();
    std::istringstream lines(readFile(defaultFile()));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // One digit for the thread and three padded digits for the line make each text 17
        // characters long, so a mixed or torn line shows as a wrong length or count.
        EXPECT_EQ(line.size(), std::string("thread-0-line-000").size()) << line;
    }
    EXPECT_EQ(count, 800);
}

TEST_F(HXLogManagerTest, CEntryWritesThroughTheManager) {
    HXLogMassage_c("\tprinted");
    // The C entry adds no line feed either, so two calls can build one line.
    HXLogMassage_c("\n");
    EXPECT_EQ(readFile(defaultFile()), "\tprinted\n");
}

} // namespace
