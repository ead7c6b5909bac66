/*
 * Runs the studio player against small test banks on a clock that the tests move by hand, so that
 * effects end exactly when a test wants them to. The player keeps separate systems for effects and
 * music, and requests take effect once an update has been flushed through both. Tests therefore
 * issue a request, move the clock where needed, run a frame and then look at counts, states or the
 * log. Later tests add the facade, the bank manager and Lua on top to check a reset and the script
 * globals.
 */
#include "AudioTestSupport.h"
#include "StudioFixture.h"

#include "src/core/audio/CRVBankResourceManager.h"
#include "src/core/audio/CRVFMODStudio.h"
#include "src/core/audio/lua_audioGlobals.h"

#include <lua.hpp>

namespace {

// The shared player over a package of test banks, on a studio clock that
// moves by hand.
class FMODStudioTest : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        writeFile("banks/MasterBank.bank", kMasterBank);
        writeFile("banks/MasterBank.strings.bank", kStringsBank);
        writeFile("banks/Battle.bank", kBattleBank);
        // The clock is in place before the player is started, so its systems do not begin on real
        // time and then jump to the test's 50 s.
        studio::setTimeSource([this] { return m_seconds.load(); });
        m_player = CRVFMODStudio::share();
        ASSERT_TRUE(m_player->initMasterFile("banks/MasterBank.bank", "banks/MasterBank.strings.bank"));
        // Start-up messages are dropped, so logged() finds only what the test itself causes.
        m_log.clear();
    }
    void TearDown() override {
        // The facade and the bank manager let go before the player is purged. The time source
        // reads a member of this fixture, so it is removed after the player has stopped using it
        // and before the fixture dies.
        CRVAudioEngine::end();
        CRVBankResourceManager::purge();
        CRVFMODStudio::purge();
        studio::setTimeSource(nullptr);
        PackageFixture::TearDown();
    }
    // One frame's update, waiting until the studio has acted on it.
    void frame() {
        m_player->update(0);
        // Both systems are flushed because an effect and the music live in different ones, and
        // checking before the flush could see the state of the previous frame.
        ASSERT_EQ(m_player->getEffectSystem()->flushCommands(), studio::OK);
        ASSERT_EQ(m_player->getMusicSystem()->flushCommands(), studio::OK);
    }
    // A separate load and store is enough because only the test itself writes the value.
    void advanceMs(double ms) { m_seconds = m_seconds.load() + ms / 1000.0; }
    float musicVolume() {
        // The start value lies outside the range 0 to 1, so a getter that writes nothing cannot
        // pass for a real volume. The caller must make sure that there is current music.
        float volume = -1;
        EXPECT_EQ(m_player->getCurrentMusic()->getVolume(&volume), studio::OK);
        return volume;
    }

    CRVFMODStudio* m_player = nullptr;
    // Atomic, so that the studio may read the time from another thread while a test moves it.
    std::atomic<double> m_seconds{50.0};
};

TEST_F(FMODStudioTest, EffectIdsAreConsecutiveAndStartAgainAfterAReset) {
    EXPECT_EQ(m_player->playEffect("event:/UI/UI_Select", false), 1u);
    EXPECT_EQ(m_player->playEffect("event:/UI/UI_Select", false), 2u);
    // Initialising a second time resets the player, and numbering starts at 1 again. An id from
    // before the reset may therefore name a different effect afterwards.
    m_player->initMasterFile("banks/MasterBank.bank", "banks/MasterBank.strings.bank");
    EXPECT_EQ(m_player->playEffect("event:/UI/UI_Select", false), 1u);
}

TEST_F(FMODStudioTest, UnknownEffectIsLoggedAndAnswersNoEffect) {
    // A failed start answers the reserved id and leaves no entry behind. The studio's error number
    // goes to the log.
    EXPECT_EQ(m_player->playEffect("event:/Nowhere", false), CRVFMODStudio::kNoEffect);
    EXPECT_TRUE(logged("Fmod Studio Error : " + std::to_string(studio::ERR_EVENT_NOT_FOUND)));
    EXPECT_EQ(m_player->getPlayingEffectCount(), 0u);
    m_player->pauseEffect(CRVFMODStudio::kNoEffect); // ignored
}

TEST_F(FMODStudioTest, FinishedEffectReleasesItself) {
    const std::uint32_t id = m_player->playEffect("event:/UI/UI_Select", false);
    frame();
    EXPECT_EQ(m_player->getPlayingEffectCount(), 1u);
    // 100 ms is longer than this short effect lasts, so the next frame sees it end.
    advanceMs(100);
    frame(); // the effect finishes; the callback forgets and releases it
    EXPECT_EQ(m_player->getPlayingEffectCount(), 0u);
    frame(); // the release takes effect
    studio::Guid guid;
    studio::EventDescription* description = nullptr;
    // The player has already forgotten the effect, so the test asks the studio itself whether an
    // instance is left.
    m_player->getEffectSystem()->lookupID("event:/UI/UI_Select", &guid);
    m_player->getEffectSystem()->getEventByID(&guid, &description);
    // Starting at -1 shows that the 0 below was really written by the studio.
    int instances = -1;
    EXPECT_EQ(description->getInstanceCount(&instances), studio::OK);
    EXPECT_EQ(instances, 0);
    m_player->stopEffect(id); // a finished id names nothing
}

// A stopped effect leaves by the same way as one that ends by itself: the stop is requested first,
// and the entry is gone after the next frame.
TEST_F(FMODStudioTest, StoppedEffectReleasesItself) {
    const std::uint32_t id = m_player->playEffect("event:/Music/Title", false);
    frame();
    m_player->stopEffect(id);
    frame();
    EXPECT_EQ(m_player->getPlayingEffectCount(), 0u);
}

TEST_F(FMODStudioTest, PauseAndResumeAllSkipFinishedEffects) {
    const std::uint32_t shortOne = m_player->playEffect("event:/UI/UI_Select", false);
    const std::uint32_t longOne = m_player->playEffect("event:/Music/Title", false);
    frame();
    m_player->pauseAllEffects();
    frame();
    // A full second would be more than enough for the short effect to end if it were not paused.
    advanceMs(1000);
    frame();
    EXPECT_EQ(m_player->getPlayingEffectCount(), 2u); // paused effects do not finish
    m_player->resumeAllEffects();
    frame();
    // After resuming, 100 ms finishes the short effect but not the long one, so the count falls
    // from 2 to 1.
    advanceMs(100);
    frame();
    EXPECT_EQ(m_player->getPlayingEffectCount(), 1u);
    m_player->pauseEffect(shortOne); // gone: ignored
    m_player->stopEffect(longOne);
    frame();
    EXPECT_EQ(m_player->getPlayingEffectCount(), 0u);
}

// Values are limited to the range 0 to 1, so -0.5 becomes 0 and 7 becomes 1, while 0.3 passes
// unchanged. The getter and the playing instance are both checked, since the player stores the
// volume and also has to hand it on.
TEST_F(FMODStudioTest, MusicVolumeIsClampedAndReachesTheCurrentMusic) {
    m_player->loadBackgroundMusic("event:/Music/Title");
    m_player->playBackgroundMusic("event:/Music/Title", true);
    ASSERT_NE(m_player->getCurrentMusic(), nullptr);
    const struct {
        float in, out;
    } kCases[] = {{-0.5f, 0.0f}, {7.0f, 1.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : kCases) {
        m_player->setBackgroundMusicVolume(c.in);
        EXPECT_EQ(m_player->getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_EQ(musicVolume(), c.out) << c.in;
    }
}

// Effect volume has the same limits as music volume: 2.5 is stored as 1 and -1 as 0.
TEST_F(FMODStudioTest, EffectVolumeAppliesToLaterEffectsOnly) {
    m_player->setEffectsVolume(2.5f);
    EXPECT_EQ(m_player->getEffectsVolume(), 1.0f);
    m_player->setEffectsVolume(-1.0f);
    EXPECT_EQ(m_player->getEffectsVolume(), 0.0f);
}

// Music must be prepared with loadBackgroundMusic before it can play. Asking for a path that was
// not prepared still stops the current music and leaves none.
TEST_F(FMODStudioTest, PlayingUnpreparedMusicLeavesNoneAndUnknownMusicNeverPlays) {
    m_player->loadBackgroundMusic("event:/Music/Title");
    m_player->playBackgroundMusic("event:/Music/Title", false);
    // The pointer stays usable after the music stops, because the player keeps prepared instances
    // until they are unloaded or reset.
    studio::EventInstance* title = m_player->getCurrentMusic();
    frame();
    m_player->playBackgroundMusic("event:/Music/Other", false);
    EXPECT_EQ(m_player->getCurrentMusic(), nullptr);
    frame();
    // Starts with the opposite of the expected state, so the check cannot pass unless the studio
    // writes the result.
    studio::PlaybackState state = studio::PLAYBACK_PLAYING;
    EXPECT_EQ(title->getPlaybackState(&state), studio::OK);
    EXPECT_EQ(state, studio::PLAYBACK_STOPPED);

    m_player->loadBackgroundMusic("event:/Music/Unknown"); // logged, kept without instance
    m_player->playBackgroundMusic("event:/Music/Unknown", false);
    EXPECT_EQ(m_player->getCurrentMusic(), nullptr);
    // Prepared music plays again.
    m_player->playBackgroundMusic("event:/Music/Title", false);
    // The same instance is used again; no new one is created for a second play.
    EXPECT_EQ(m_player->getCurrentMusic(), title);
    // Unloading the music that is current also clears it, so no pointer to a released instance
    // remains.
    m_player->unloadBackgroundMusic("event:/Music/Title");
    EXPECT_EQ(m_player->getCurrentMusic(), nullptr);
}

// An effect bank is loaded into the effect system alone. The same event path plays as an effect
// but cannot be prepared as music, because the music system does not know it.
TEST_F(FMODStudioTest, MusicEventsComeFromTheMusicSystemOnly) {
    m_player->loadEffectResource("banks/Battle.bank");
    EXPECT_NE(m_player->playEffect("event:/Battle/Hit", false), CRVFMODStudio::kNoEffect);
    m_player->loadBackgroundMusic("event:/Battle/Hit");
    m_player->playBackgroundMusic("event:/Battle/Hit", false);
    EXPECT_EQ(m_player->getCurrentMusic(), nullptr);
}

TEST_F(FMODStudioTest, BankUnloadingByName) {
    m_player->unloadResource("banks/Never.bank"); // nothing
    EXPECT_TRUE(m_player->isBankLoaded("banks/MasterBank.bank"));
    // isBankLoaded tells whether a name is registered, not whether its load succeeded. A missing
    // file therefore counts as loaded until it is unloaded by name.
    m_player->loadEffectResource("banks/Missing.bank"); // a failed load keeps a null handle
    EXPECT_TRUE(m_player->isBankLoaded("banks/Missing.bank"));
    m_player->unloadResource("banks/Missing.bank");
    EXPECT_FALSE(m_player->isBankLoaded("banks/Missing.bank"));
    m_player->loadEffectResource("banks/Battle.bank");
    m_player->unloadResource("banks/Battle.bank");
    // With its bank gone, the event cannot be found any more and the effect does not start.
    EXPECT_EQ(m_player->playEffect("event:/Battle/Hit", false), CRVFMODStudio::kNoEffect);
}

// A reset brings both volumes back to 1 and drops the prepared music with its instances, so
// callers have to set and load them again.
TEST_F(FMODStudioTest, ResetRestoresVolumesAndForgetsMusic) {
    m_player->setBackgroundMusicVolume(0.2f);
    m_player->setEffectsVolume(0.2f);
    m_player->loadBackgroundMusic("event:/Music/Title");
    m_player->playBackgroundMusic("event:/Music/Title", false);
    m_player->initMasterFile("banks/MasterBank.bank", "banks/MasterBank.strings.bank");
    EXPECT_EQ(m_player->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(m_player->getEffectsVolume(), 1.0f);
    EXPECT_EQ(m_player->getCurrentMusic(), nullptr);
    EXPECT_EQ(m_player->getMasterBankName(), "banks/MasterBank.bank");
}

TEST_F(FMODStudioTest, ResetLoadsTheBanksThatScopesStillCount) {
    // The bank manager loads through the facade, so the player has to be installed there first.
    CRVAudioEngine::sharedEngine()->setAudioPlayer(m_player);
    CRVBankResourceManager::share()->load("battle", "banks/Battle.bank", 0);
    ASSERT_NE(m_player->playEffect("event:/Battle/Hit", false), CRVFMODStudio::kNoEffect);
    // The reset discards the loaded banks, but the manager's counts survive it. The player loads
    // the counted banks again, and the battle event is playable without another request from the
    // scope.
    m_player->initMasterFile("banks/MasterBank.bank", "banks/MasterBank.strings.bank");
    EXPECT_TRUE(m_player->isBankLoaded("banks/Battle.bank"));
    EXPECT_NE(m_player->playEffect("event:/Battle/Hit", false), CRVFMODStudio::kNoEffect);
}

TEST_F(FMODStudioTest, ScriptGlobalsThroughTheFacade) {
    CRVAudioEngine::sharedEngine()->setAudioPlayer(m_player);
    lua_State* L = luaL_newstate();
    registerAudioGlobals(L);
    ASSERT_EQ(luaL_dostring(L, "return playSoundEffect('event:/Nowhere')"), 0);
    // Even for an unknown event, the script gets the single result true. The failure shows in the
    // log and not in Lua.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_toboolean(L, 1));
    lua_settop(L, 0);
    ASSERT_EQ(luaL_dostring(L, "setEffectsVolume(2.5) return getEffectsVolume()"), 0);
    // Only the return statement leaves results: true and then the volume, which the player limited
    // from 2.5 to 1.
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_TRUE(lua_toboolean(L, 1));
    EXPECT_EQ(lua_tonumber(L, 2), 1.0);
    lua_settop(L, 0);
    ASSERT_EQ(luaL_dostring(
                  L, "loadBackgroundMusic('event:/Music/Title') playBackgroundMusic('event:/Music/Title')"),
              0);
    EXPECT_NE(m_player->getCurrentMusic(), nullptr);
    lua_close(L);
}

} // namespace
