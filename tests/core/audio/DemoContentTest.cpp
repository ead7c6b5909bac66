/*
 * Runs the audio managers against the demo package's own banks and tables and checks that music
 * and effects start without a line in the log. The fixture loads the sound table, the bank table
 * and the master banks, then makes the studio the audio engine's player. One test goes in through
 * a Lua chunk, the other through the tables of one animation. The managers are process-wide
 * singletons, so the teardown purges them before the next test sets them up again.
 */
#include "AudioTestSupport.h"

#include "src/core/audio/CRVAnimationBankManager.h"
#include "src/core/audio/CRVAnimationSoundManager.h"
#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/audio/CRVAudioFiles.h"
#include "src/core/audio/CRVBankResourceManager.h"
#include "src/core/audio/CRVFMODStudio.h"
#include "src/core/audio/lua_audioGlobals.h"

#include "engine/base/Log.h"
#include "platform/studio/EventInstance.h"
#include "platform/studio/System.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

// The demo package's banks and sound tables, brought up the way the launch does.
class DemoContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        TempPackage::usePackage(std::string(VEK2_SOURCE_DIR) + "/content/demo");
        // The hook captures this fixture, so TearDown has to put the previous one back. A lone
        // newline is dropped because it would make m_log non-empty without any message.
        m_previousHook = engine::setLogHook([this](const char* text) {
            if (std::string(text) != "\n") m_log.push_back(text);
        });
        ASSERT_TRUE(CRVAnimationSoundManager::share()->loadAnimationSound("banks/sound_config.xml"));
        ASSERT_TRUE(CRVAnimationBankManager::share()->loadAnimationBank("banks/bank_config.xml"));
        ASSERT_TRUE(
            CRVFMODStudio::share()->initMasterFile("banks/MasterBank.bank", "banks/MasterBank.strings.bank"));
        CRVAudioEngine::sharedEngine()->setAudioPlayer(CRVFMODStudio::share());
    }
    void TearDown() override {
        // The engine ends first because it was given the studio as its player.
        CRVAudioEngine::end();
        CRVBankResourceManager::purge();
        CRVFMODStudio::purge();
        CRVAnimationBankManager::purge();
        CRVAnimationSoundManager::purge();
        engine::setLogHook(m_previousHook);
        TempPackage::usePackage("");
    }

    std::vector<std::string> m_log;
    engine::LogHook m_previousHook;
};

TEST_F(DemoContentTest, TitleMusicPlaysFromTheScript) {
    lua_State* L = luaL_newstate();
    registerAudioGlobals(L);
    ASSERT_EQ(luaL_dostring(
                  L, "loadBackgroundMusic('event:/Music/Title') playBackgroundMusic('event:/Music/Title')"),
              0);
    lua_close(L);
    studio::EventInstance* music = CRVFMODStudio::share()->getCurrentMusic();
    ASSERT_NE(music, nullptr);
    // A started instance does not report PLAYING until the studio has worked through its commands,
    // so the flush must come before the state is read.
    CRVAudioEngine::sharedEngine()->update(0);
    ASSERT_EQ(CRVFMODStudio::share()->getMusicSystem()->flushCommands(), studio::OK);
    studio::PlaybackState state = studio::PLAYBACK_STOPPED;
    EXPECT_EQ(music->getPlaybackState(&state), studio::OK);
    EXPECT_EQ(state, studio::PLAYBACK_PLAYING);
    EXPECT_NE(CRVAudioEngine::sharedEngine()->playEffect("event:/UI/UI_Select", false),
              CRVFMODStudio::kNoEffect);
    // The streamed front() is evaluated only when the check fails, which is when m_log has an
    // element.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(DemoContentTest, AnimationBanksBringTheirSounds) {
    EXPECT_EQ(CRVAudioEngine::sharedEngine()->playEffect("event:/Battle/Sword_Swing", false),
              CRVFMODStudio::kNoEffect);
    // The refused play above may have logged something; the last check is about what happens once
    // the banks are loaded.
    m_log.clear();
    for (const std::string& bank : CRVAnimationBankManager::share()->getAnimationBank("Guanyu")->banks)
        CRVBankResourceManager::share()->load("Guanyu", bank, CRVBankResourceManager::EFFECT);
    const auto& attack = CRVAnimationSoundManager::share()->getAnimationSound("Guanyu")->actions.at("attack");
    ASSERT_EQ(attack.units.size(), 1u);
    EXPECT_NE(CRVAudioEngine::sharedEngine()->playEffect(attack.units[0].sound.c_str(), false),
              CRVFMODStudio::kNoEffect);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

} // namespace
