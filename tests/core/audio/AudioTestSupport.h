/*
 * Lets audio tests run without sound or real assets: a recorder stands in for the audio player,
 * and a temporary folder stands in for the package. A request made through the facade reaches the
 * recorder, which adds a line of text such as "playEffect event:/A" to a list that tests compare
 * in order. The facade, the package root and the log hook are shared by the whole process, so the
 * helpers set them for one test and put them back or clear them afterwards. A fixture can combine
 * the parts, for example the recording facade with a package as a member.
 */
#pragma once

#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/audio/CRVAudioFiles.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// A player that writes down what the facade asks of it.
class RecordingPlayer : public CRVAudioPlayerInterface {
public:
    // Counts destructions across all instances and is not reset between tests, so a test compares
    // it with a value it read beforehand.
    static inline int s_destroyed = 0;
    ~RecordingPlayer() override { ++s_destroyed; }

    void loadEffectResource(const char* bank) override { note("loadEffect", bank); }
    void loadBackgroundResource(const char* bank) override { note("loadBackground", bank); }
    void unloadResource(const char* bank) override { note("unload", bank); }
    void unloadAllResource() override { calls.push_back("unloadAll"); }
    void playBackgroundMusic(const char* path, bool loop) override {
        note(loop ? "playMusicLoop" : "playMusic", path);
    }
    std::uint32_t playEffect(const char* path, bool loop) override {
        note(loop ? "playEffectLoop" : "playEffect", path);
        // Ids start at 1, which keeps them apart from the 0 that the facade answers when it has no
        // player.
        return ++lastId;
    }
    void pauseEffect(std::uint32_t id) override { note("pauseEffect", std::to_string(id)); }
    void resumeEffect(std::uint32_t id) override { note("resumeEffect", std::to_string(id)); }
    void stopEffect(std::uint32_t id) override { note("stopEffect", std::to_string(id)); }
    // A fixed answer that no setter changes, so a test can tell that the value came from the
    // player.
    float getEffectsVolume() override { return 0.5f; }

    std::vector<std::string> calls;
    std::uint32_t lastId = 0;

private:
    void note(const std::string& what, const std::string& arg) { calls.push_back(what + " " + arg); }
};

// Installs a fresh recording player in the facade for one test.
class RecordingFacadeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_player = new RecordingPlayer();
        CRVAudioEngine::sharedEngine()->setAudioPlayer(m_player);
        // Drops the reference from new. The facade's own reference keeps m_player valid until the
        // facade ends or gets another player.
        m_player->release(); // the facade holds it
    }
    void TearDown() override { CRVAudioEngine::end(); }

    RecordingPlayer* m_player = nullptr;
};

// A package folder of its own, the package root while it lives.
class TempPackage {
public:
    TempPackage() {
        // With the process id, the serial keeps folders apart both within one run and between test
        // processes running at once.
        static int s_serial = 0;
        m_root = std::filesystem::temp_directory_path() /
                 ("vek2_core_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++s_serial));
        std::filesystem::create_directories(m_root);
        usePackage(m_root.string());
    }
    ~TempPackage() {
        // The root is reset before the folder goes, so the file utilities do not keep pointing at
        // a deleted folder.
        usePackage("");
        std::filesystem::remove_all(m_root);
    }
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;

    void write(const std::string& name, const std::string& text) const {
        const auto path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::filesystem::path& root() const { return m_root; }

    static void usePackage(const std::string& folder) {
        engine::FileUtils::sharedFileUtils()->setPackagePath(folder);
        // Lookups cached under the previous root must not answer for the new one.
        engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    }

private:
    std::filesystem::path m_root;
};

// A package for one test, and the engine log captured.
class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousHook = engine::setLogHook([this](const char* text) {
            // A lone line break arrives as a text of its own and is skipped, so m_log holds just
            // the messages.
            if (std::string(text) != "\n") m_log.push_back(text);
        });
    }
    // The hook captures this fixture, so it has to be replaced before the fixture is destroyed.
    void TearDown() override { engine::setLogHook(m_previousHook); }
    void writeFile(const std::string& name, const std::string& text) { m_package.write(name, text); }
    bool logged(const std::string& line) const {
        for (const auto& l : m_log)
            if (l == line) return true;
        return false;
    }

    TempPackage m_package;
    std::vector<std::string> m_log;
    engine::LogHook m_previousHook;
};
