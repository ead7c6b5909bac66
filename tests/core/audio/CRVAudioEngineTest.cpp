/*
 * Checks the audio facade between its callers and the installed player, first directly and then
 * through the script globals. Calls pass from a Lua chunk to a global, on to the facade and into
 * the recording player, and the answers come back as Lua results. The tests also fix what happens
 * without a player and who owns a player when another one replaces it.
 */
#include "AudioTestSupport.h"

#include "src/core/audio/lua_audioGlobals.h"

#include <lua.hpp>

namespace {

// With no player installed, queries answer zero or false and update does nothing. The test relies
// on earlier tests having ended the facade, since the shared instance would otherwise still hold
// their player.
TEST(CRVAudioEngine, WithoutPlayerDoesNothingAndAnswersZero) {
    CRVAudioEngine* audio = CRVAudioEngine::sharedEngine();
    EXPECT_EQ(audio->getAudioPlayer(), nullptr);
    EXPECT_EQ(audio->playEffect("event:/UI/UI_Select", false), 0u);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    audio->update(0);
    CRVAudioEngine::end();
}

// The facade drops the loop flag: a request with true is recorded as playEffect, where a looping
// one would read playEffectLoop.
TEST_F(RecordingFacadeFixture, PlayEffectNeverLoops) {
    CRVAudioEngine* audio = CRVAudioEngine::sharedEngine();
    EXPECT_EQ(audio->playEffect("event:/A", true), 1u);
    EXPECT_EQ(audio->playEffect("event:/A", false), 2u);
    EXPECT_EQ(m_player->calls, (std::vector<std::string>{"playEffect event:/A", "playEffect event:/A"}));
}

TEST_F(RecordingFacadeFixture, InstallingAnotherPlayerReleasesTheFirst) {
    const int destroyed = RecordingPlayer::s_destroyed;
    CRVAudioEngine::sharedEngine()->setAudioPlayer(m_player); // the same one stays
    EXPECT_EQ(RecordingPlayer::s_destroyed, destroyed);
    // Installing the same player again leaves one reference, so it is neither released too early
    // nor held twice.
    EXPECT_EQ(m_player->retainCount(), 1u);
    auto* second = new RecordingPlayer();
    CRVAudioEngine::sharedEngine()->setAudioPlayer(second);
    second->release();
    EXPECT_EQ(RecordingPlayer::s_destroyed, destroyed + 1);
    // The first player is destroyed by now, so the fixture's pointer moves to the one that the
    // facade holds.
    m_player = second;
}

class AudioGlobalsTest : public RecordingFacadeFixture {
protected:
    void SetUp() override {
        RecordingFacadeFixture::SetUp();
        // No standard libraries are opened, so chunks can use the registered audio globals but not
        // functions such as assert.
        L = luaL_newstate();
        registerAudioGlobals(L);
    }
    void TearDown() override {
        lua_close(L);
        RecordingFacadeFixture::TearDown();
    }
    // Runs the chunk; answers its results joined by commas.
    std::string run(const char* chunk) {
        // Results are counted from the stack height before the call, so the helper also works when
        // something already lies on the stack.
        const int base = lua_gettop(L);
        EXPECT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
        std::string out;
        for (int i = base + 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += ",";
            out += luaL_tolstring(L, i, nullptr);
            // luaL_tolstring pushes its text. Without this pop the stack would grow with each pass
            // and the loop would treat the texts as further results.
            lua_pop(L, 1);
        }
        lua_settop(L, base);
        return out;
    }
    lua_State* L = nullptr;
};

// Getters answer true first and the volume second. The 0.5 is the recording player's fixed answer
// and not the value set just before; the music volume is 0 because that player does not override
// its getter.
TEST_F(AudioGlobalsTest, EachGlobalAnswersTrueAndGettersTheVolume) {
    const struct {
        const char* chunk;
        const char* results;
    } kCases[] = {
        {"return playSoundEffect('event:/Nowhere')", "true"},
        {"return playSoundEffect()", "true"},
        {"return loadBackgroundMusic('event:/Music/Title')", "true"},
        {"return playBackgroundMusic('event:/Music/Title')", "true"},
        {"return stopBackgroundMusic()", "true"},
        {"return pauseBackgroundMusic()", "true"},
        {"return resumeBackgroundMusic()", "true"},
        {"return unloadBackgroundMusic('event:/Music/Title')", "true"},
        {"return unloadAllBackgroundMusic()", "true"},
        {"return setBackgroundMusicVolume(0.5)", "true"},
        {"return setEffectsVolume(0.5)", "true"},
        {"return getEffectsVolume()", "true,0.5"},
        {"return getBackgroundMusicVolume()", "true,0"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(run(c.chunk), c.results) << c.chunk;
    EXPECT_EQ(m_player->calls[0], "playEffect event:/Nowhere");
    // The second entry is already the music call, which shows that playSoundEffect without a path
    // does not reach the player. Without a loop argument, the music is requested as not looping.
    EXPECT_EQ(m_player->calls[1], "playMusic event:/Music/Title");
}

} // namespace
