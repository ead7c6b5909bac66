/*
 * Gives a test its own asset folder and a hand-driven time source, and holds the bank texts that
 * tests write into that folder. A derived fixture runs this SetUp before it writes files, and this
 * TearDown after it has released its system, because the folder and the clock go away here.
 */
#pragma once

#include "platform/studio/Bank.h"
#include "platform/studio/EventDescription.h"
#include "platform/studio/EventInstance.h"
#include "platform/studio/System.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A folder of bank files for one test and a studio clock that moves only
// when the test moves it.
class StudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        m_root = std::filesystem::temp_directory_path() /
                 ("vek2_audio_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root / "banks");
        studio::setAssetRoot(m_root.string());
        // The lambda reads a member of this fixture, so it must be unset before the fixture is
        // destroyed.
        studio::setTimeSource([this] { return m_seconds.load(); });
    }
    void TearDown() override {
        studio::setTimeSource(nullptr);
        studio::setAssetRoot("");
        studio::setAssetReader(nullptr);
        std::filesystem::remove_all(m_root);
    }

    void writeFile(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Its folder must exist already.
        std::ofstream(m_root / name, std::ios::binary) << text;
    }
    void advanceMs(double ms) { m_seconds = m_seconds.load() + ms / 1000.0; }
    static std::string asset(const std::string& name) { return "file:///android_asset/" + name; }

    std::filesystem::path m_root;
    std::atomic<double> m_seconds{100.0};
};

// Banks of the tests: a master bank, its strings bank and a battle bank.
inline const char* kMasterBank =
    "studio-bank 1\n"
    "event {00000000-0000-0000-0000-000000000001} 100 once event:/UI/UI_Select\n"
    "event {00000000-0000-0000-0000-000000000002} 60000 loop event:/Music/Title\n"
    "event {00000000-0000-0000-0000-000000000003} 0 once event:/UI/Blip\n";
// The id ending in 9 is also the battle bank's event, so its path resolves before that event is
// loaded.
inline const char* kStringsBank = "studio-bank 1\n"
                                  "string {00000000-0000-0000-0000-000000000001} event:/UI/UI_Select\n"
                                  "string {00000000-0000-0000-0000-000000000009} event:/Battle/Hit\n";
inline const char* kBattleBank = "studio-bank 1\n"
                                 "event {00000000-0000-0000-0000-000000000009} 40 once event:/Battle/Hit\n";
