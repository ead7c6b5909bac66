/*
 * Drives the shared SimpleAudioPlayer against a silent backend that records the calls it gets as
 * text. The tests compare what the player reports with the exact calls that reached the backend,
 * so a request the player should swallow shows up as a missing entry. Player state is shared by
 * the whole process, so the fixture ends the player before and after each test.
 */
#include "engine/audio/SimpleAudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::SimpleAudioPlayer;
using State = SimpleAudioPlayer::EffectState;

class SimpleAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimpleAudioPlayer::setBackend(&m_backend);
        // end() clears what an earlier user of the player left behind. It may reach the new
        // backend, so the record is emptied after it.
        SimpleAudioPlayer::end();
        m_backend.clearCalls();
    }
    void TearDown() override {
        // The backend is a member and dies with the fixture, so the player is ended while it still
        // exists and then made to forget the pointer.
        SimpleAudioPlayer::end();
        SimpleAudioPlayer::setBackend(nullptr);
    }
    // Asks for the player on each use, so no pointer is kept across an end().
    SimpleAudioPlayer* player() { return SimpleAudioPlayer::sharedEngine(); }

    engine::SilentAudioBackend m_backend;
};

TEST_F(SimpleAudioPlayerTest, VolumesAreClampedToZeroToOne) {
    // NaN compares false with everything, so a clamp made of plain comparisons can let it through;
    // here it must become 0.
    const struct {
        float in, out;
    } kCases[] = {
        {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {7.0f, 1.0f}, {std::nanf(""), 0.0f},
    };
    for (const auto& c : kCases) {
        player()->setEffectsVolume(c.in);
        player()->setBackgroundMusicVolume(c.in);
        EXPECT_EQ(player()->getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(player()->getBackgroundMusicVolume(), c.out) << c.in;
    }
    // The last case left both volumes at 0, so a reading of 1 can only come from the reset in
    // end().
    SimpleAudioPlayer::end();
    EXPECT_EQ(player()->getEffectsVolume(), 1.0f);
    EXPECT_EQ(player()->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(SimpleAudioPlayerTest, EffectIdsStayUniqueAcrossEnd) {
    const unsigned first = player()->playEffect("sound/a.ogg");
    const unsigned second = player()->playEffect("sound/b.ogg");
    // 0 is the answer for "nothing was played", as the null and empty names below show, so a real
    // effect must never get it.
    EXPECT_NE(first, 0u);
    EXPECT_EQ(second, first + 1);
    SimpleAudioPlayer::end();
    // Numbering goes on after end(). An id kept from before can therefore not name a newer effect.
    EXPECT_GT(player()->playEffect("sound/a.ogg"), second);
    EXPECT_EQ(player()->playEffect(nullptr), 0u);
    EXPECT_EQ(player()->playEffect(""), 0u);
}

TEST_F(SimpleAudioPlayerTest, OneShotEffectsEndAtOnceAndLoopsUntilStopped) {
    const unsigned once = player()->playEffect("sound/hit.ogg");
    const unsigned loop = player()->playEffect("sound/rain.ogg", true);
    // With this backend a one-shot is over as soon as it is played, so only the loop can be
    // paused, resumed and stopped.
    EXPECT_EQ(player()->getEffectState(once), State::None);
    EXPECT_EQ(player()->getEffectState(loop), State::Playing);

    player()->pauseAllEffects();
    EXPECT_EQ(player()->getEffectState(loop), State::Paused);
    player()->resumeEffect(loop);
    EXPECT_EQ(player()->getEffectState(loop), State::Playing);
    player()->stopEffect(loop);
    EXPECT_EQ(player()->getEffectState(loop), State::None);
    EXPECT_EQ(player()->getEffectCount(), 0u);

    // The list must match in full and in order: pauseAllEffects() sends one pause for the loop and
    // none for the finished one-shot. The ids are put in at run time because they depend on what
    // was played before. The 1.00 is the default volume.
    EXPECT_THAT(m_backend.calls(),
                ::testing::ElementsAre("playEffect " + std::to_string(once) + " sound/hit.ogg once 1.00",
                                       "playEffect " + std::to_string(loop) + " sound/rain.ogg loop 1.00",
                                       "pauseEffect " + std::to_string(loop),
                                       "resumeEffect " + std::to_string(loop),
                                       "stopEffect " + std::to_string(loop)));
}

// One item of each kind (music, a looping effect, a preloaded file) is set up first, so each check
// would fail if end() missed that kind.
TEST_F(SimpleAudioPlayerTest, EndStopsEverything) {
    player()->playBackgroundMusic("music/title.ogg", true);
    const unsigned loop = player()->playEffect("sound/rain.ogg", true);
    player()->preloadEffect("sound/hit.ogg");
    SimpleAudioPlayer::end();
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    EXPECT_EQ(player()->getEffectState(loop), State::None);
    EXPECT_FALSE(player()->isEffectPreloaded("sound/hit.ogg"));
}

TEST_F(SimpleAudioPlayerTest, MusicFollowsPlayPauseResumeAndStop) {
    EXPECT_FALSE(player()->willPlayBackgroundMusic());
    player()->pauseBackgroundMusic(); // nothing to pause
    player()->playBackgroundMusic("music/title.ogg", true);
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    player()->pauseBackgroundMusic();
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    // Paused music is not playing but still counts as going to play; only the stop below ends
    // both.
    EXPECT_TRUE(player()->willPlayBackgroundMusic());
    player()->resumeBackgroundMusic();
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    player()->stopBackgroundMusic();
    EXPECT_FALSE(player()->willPlayBackgroundMusic());
    // Stopping keeps the file name, and the rewind that follows starts the music again.
    EXPECT_EQ(player()->getBackgroundMusic(), "music/title.ogg");
    player()->rewindBackgroundMusic();
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    // The record begins with playMusic: the pause made while nothing played never reached the
    // backend.
    EXPECT_THAT(m_backend.calls(), ::testing::ElementsAre("playMusic music/title.ogg loop", "pauseMusic",
                                                          "resumeMusic", "stopMusic", "rewindMusic"));
}

TEST_F(SimpleAudioPlayerTest, PreloadAndUnloadEffects) {
    player()->preloadEffect("sound/a.ogg");
    player()->preloadEffect("sound/b.ogg");
    player()->unloadEffect("sound/a.ogg");
    player()->unloadEffect("sound/never.ogg");
    EXPECT_FALSE(player()->isEffectPreloaded("sound/a.ogg"));
    EXPECT_TRUE(player()->isEffectPreloaded("sound/b.ogg"));
    player()->unloadAllEffects();
    EXPECT_FALSE(player()->isEffectPreloaded("sound/b.ogg"));
    // Unloading a file that was never preloaded sends nothing, and unloadAllEffects() sends a call
    // only for b, the one still loaded.
    EXPECT_THAT(m_backend.calls(),
                ::testing::ElementsAre("preloadEffect sound/a.ogg", "preloadEffect sound/b.ogg",
                                       "unloadEffect sound/a.ogg", "unloadEffect sound/b.ogg"));
}

TEST_F(SimpleAudioPlayerTest, FacadeObjectsShareOnePlayer) {
    const unsigned loop = player()->playEffect("sound/rain.ogg", true);
    {
        // Creating and destroying another facade object must not stop the loop, since the state
        // belongs to the shared player.
        SimpleAudioPlayer facade; // as a script-made facade subclass would be
        EXPECT_EQ(facade.getEffectState(loop), State::Playing);
    }
    EXPECT_EQ(player()->getEffectState(loop), State::Playing);
}

} // namespace
