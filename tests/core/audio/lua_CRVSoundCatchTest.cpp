/*
 * Checks how the sound catalogue is read from its XML, which file each lookup ends up playing, and
 * how the same catalogue behaves when driven from Lua. The fixture writes a catalogue and some
 * empty sound files into a temporary package, and puts a recording backend and a manual clock
 * under the audio player. Tests then ask for an entry, play it and compare the returned id or the
 * recorded calls. The catalogue is a shared object, so it is purged around each test.
 */
#include "AudioTestSupport.h"

#include "src/core/audio/lua_CRVSoundCatch.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SimpleAudioPlayer.h"
#include "engine/base/Clock.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// Soldier holds its sections in full. Archer names it as text, Rider does so for a single section,
// and Ghost names an element that does not exist. Shout and Echo share one file, which the repeat
// guard test relies on.
const char* kCatalogue =
    "<sounds>"
    "<Public><CustomSound><ClickWake>click.ogg</ClickWake><Thunder_Use>thunder.ogg</Thunder_Use></"
    "CustomSound></Public>"
    "<Soldier>"
    "<EventSound><attack>a_begin.ogg</attack><attack_Start>a_start.ogg</attack_Start>"
    "<attack_End>a_end.ogg</attack_End><hit_End_x>weird.ogg</hit_End_x></EventSound>"
    "<FightSound><Normal>n.ogg</Normal><Metal>m.ogg</Metal><Wood>w.ogg</Wood></FightSound>"
    "<CustomSound><Shout>shout.ogg</Shout><Echo>shout.ogg</Echo><Other>other.ogg</Other></CustomSound>"
    "</Soldier>"
    "<Archer>Soldier</Archer>"
    "<Rider><EventSound>SharedEvents</EventSound></Rider>"
    "<SharedEvents><charge>charge.ogg</charge></SharedEvents>"
    "<Ghost>NoSuchItem</Ghost>"
    "</sounds>";

class SoundCatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_package.write("map/sound.dwq", kCatalogue);
        for (const char* file : {"click.ogg", "n.ogg", "m.ogg", "shout.ogg", "other.ogg", "a_end.ogg"})
            m_package.write(std::string("sound/") + file, "");
        engine::SimpleAudioPlayer::setBackend(&m_backend);
        engine::Clock::setCurrent(&m_clock);
        lua_CRVSoundCatch::purge();
        // Drops whatever the backend recorded while it was being installed, so that a test sees
        // its own calls.
        m_backend.clearCalls();
    }
    void TearDown() override {
        // The catalogue goes first, then the clock and the backend are unset, because both are
        // members of this fixture and die with it.
        lua_CRVSoundCatch::purge();
        engine::Clock::setCurrent(nullptr);
        engine::SimpleAudioPlayer::setBackend(nullptr);
    }
    lua_CRVSoundCatch* catalogue() { return lua_CRVSoundCatch::share(); }
    CRVSound* soldier() { return catalogue()->getCRVSound("Soldier"); }
    std::string soundPath(const std::string& file) { return (m_package.root() / "sound" / file).string(); }
    // The files the simple audio player was asked to play, in order.
    std::vector<std::string> played() {
        std::vector<std::string> files;
        for (const std::string& call : m_backend.calls()) {
            // The prefix is 11 characters long, so the search from there finds the space after the
            // first argument, and the path runs from it to the next space. "playEffect 3
            // click.ogg" gives "click.ogg"; a path containing a space would be cut short.
            if (call.rfind("playEffect ", 0) != 0) continue;
            const auto path = call.substr(call.find(' ', 11) + 1);
            files.push_back(path.substr(0, path.find(' ')));
        }
        return files;
    }

    TempPackage m_package;
    engine::SilentAudioBackend m_backend;
    engine::ManualClock m_clock{1000.0};
};

TEST_F(SoundCatchTest, EventNamesSplitAtTheFirstUnderscore) {
    ASSERT_NE(soldier(), nullptr);
    // The plain name and its _Start form share the begin list, in file order. For hit_End_x the
    // part after the first underscore is "End_x", which is not "End", so the sound counts as a
    // begin sound of "hit".
    EXPECT_EQ(soldier()->m_beginEventSounds.at("attack"),
              (CRVSound::SoundList{"a_begin.ogg", "a_start.ogg"}));
    EXPECT_EQ(soldier()->m_endEventSounds.at("attack"), (CRVSound::SoundList{"a_end.ogg"}));
    EXPECT_EQ(soldier()->m_beginEventSounds.at("hit"), (CRVSound::SoundList{"weird.ogg"}));
    EXPECT_EQ(soldier()->m_endEventSounds.count("hit"), 0u);
}

TEST_F(SoundCatchTest, TextStandsForTheRootElementOfThatName) {
    CRVSound* archer = catalogue()->getCRVSound("Archer");
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->m_customSounds.at("Shout"), (CRVSound::SoundList{"shout.ogg"}));
    CRVSound* rider = catalogue()->getCRVSound("Rider");
    EXPECT_EQ(rider->m_beginEventSounds.at("charge"), (CRVSound::SoundList{"charge.ogg"}));
    CRVSound* ghost = catalogue()->getCRVSound("Ghost"); // no such element: stays itself
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->m_customSounds.empty());
    EXPECT_EQ(catalogue()->getCRVSound("Nobody"), nullptr);
}

TEST_F(SoundCatchTest, FightSoundsByMaterial) {
    // A null file means that nothing may play and the id must be 0. Soldier has no Rock or Ghost
    // entry, and the bare numbers have no sound either.
    const struct {
        int material;
        const char* file;
    } kCases[] = {
        {CRVSound::Normal, "n.ogg"},
        {CRVSound::Rock, nullptr},
        {CRVSound::Metal, "m.ogg"},
        {CRVSound::Ghost, nullptr},
        {0, nullptr},
        {7, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : kCases) {
        // Leaves this case's call alone in the record. The clock stands still throughout, but no
        // file comes up twice, so the repeat guard does not interfere.
        m_backend.clearCalls();
        const unsigned id = soldier()->playFightSound(c.material);
        EXPECT_EQ(id != 0, c.file != nullptr) << c.material;
        if (c.file) {
            EXPECT_THAT(played(), ElementsAre(soundPath(c.file)));
        }
    }
    EXPECT_EQ(catalogue()->getPublic()->playFightSound(CRVSound::Normal), 0u); // no fight section
}

TEST_F(SoundCatchTest, SameFileWaitsFiftyMilliseconds) {
    EXPECT_NE(soldier()->playCustomSound("Shout"), 0u);
    EXPECT_NE(soldier()->playCustomSound("Other"), 0u); // another file, same millisecond
    // Exactly 50 ms is still too early; 51 ms is enough. The refused plays in between do not
    // restart the wait, or Echo would be refused again 1 ms later.
    m_clock.advance(0.050);
    EXPECT_EQ(soldier()->playCustomSound("Shout"), 0u);
    EXPECT_EQ(soldier()->playCustomSound("Echo"), 0u); // the guard is per file
    m_clock.advance(0.001);
    EXPECT_NE(soldier()->playCustomSound("Echo"), 0u);
    EXPECT_THAT(played(),
                ElementsAre(soundPath("shout.ogg"), soundPath("other.ogg"), soundPath("shout.ogg")));
}

TEST_F(SoundCatchTest, GuardDoesNotStickWhenTheDayTickWraps) {
    // The millisecond tick of the time of day wraps every 2^20 seconds; the
    // guard runs on the monotonic clock instead.
    m_clock.set(1048575.99);
    EXPECT_NE(soldier()->playCustomSound("Shout"), 0u);
    // 510 ms after the first play, but across 2^20 = 1048576 seconds. A wrapped tick would fall
    // back to 500 ms, far below the first value, and the sound would seem to be still waiting.
    m_clock.set(1048576.5);
    EXPECT_NE(soldier()->playCustomSound("Shout"), 0u);
}

TEST_F(SoundCatchTest, SwitchOffSilencesEntriesButNotDirectPlays) {
    const unsigned loop = engine::SimpleAudioPlayer::sharedEngine()->playEffect("sound/rain.ogg", true);
    // Switching off also stops effects already running, even the looping one started directly on
    // the player.
    catalogue()->setSoundSwitch(false);
    EXPECT_EQ(engine::SimpleAudioPlayer::sharedEngine()->getEffectState(loop),
              engine::SimpleAudioPlayer::EffectState::None);
    EXPECT_EQ(soldier()->playEventSound("attack", true), 0u);
    EXPECT_EQ(soldier()->playFightSound(CRVSound::Normal), 0u);
    EXPECT_EQ(catalogue()->getPublic()->playCustomSound("ClickWake"), 0u);
    m_backend.clearCalls();
    // This call goes past the switch and hands the path on as given, without the package's sound
    // folder.
    catalogue()->playTheEffect("direct.ogg");
    EXPECT_THAT(played(), ElementsAre("direct.ogg"));
}

TEST_F(SoundCatchTest, EmptyKeysPlayNothing) {
    EXPECT_EQ(soldier()->playEventSound("", false), 0u);
    EXPECT_EQ(soldier()->playCustomSound(""), 0u);
    EXPECT_EQ(soldier()->playEventSound("jump", false), 0u);
    // The same entry does play for a known key, so the zeros above come from the keys.
    EXPECT_NE(soldier()->playEventSound("attack", true), 0u);
}

TEST_F(SoundCatchTest, MissingCatalogueHasNoEntries) {
    // SetUp has purged the catalogue, so the first share() after this has no file to read.
    std::filesystem::remove(m_package.root() / "map/sound.dwq");
    EXPECT_EQ(catalogue()->getPublic(), nullptr);
}

class SoundCatchScriptTest : public SoundCatchTest {
protected:
    void SetUp() override {
        SoundCatchTest::SetUp();
        L = luaL_newstate();
        Lunar<lua_CRVSoundCatch>::Register_noGc(L);
    }
    void TearDown() override {
        // The Lua state closes while the catalogue its scripts may refer to still exists.
        lua_close(L);
        SoundCatchTest::TearDown();
    }
    double number(const char* chunk) {
        EXPECT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
        const double value = lua_tonumber(L, -1);
        // Empties the stack so that results do not pile up over several calls.
        lua_settop(L, 0);
        return value;
    }
    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1); }
    lua_State* L = nullptr;
};

TEST_F(SoundCatchScriptTest, VolumesClampAndReadBack) {
    run("catch = CRVSoundCatch()");
    EXPECT_EQ(number("return catch:luaEffectVolume(3)"), 1.0);
    EXPECT_EQ(number("return catch:luaEffectVolume(-2)"), 0.0);
    // Without an argument the call reads the volume, here the 0 that -2 was clamped to.
    EXPECT_EQ(number("return catch:luaEffectVolume()"), 0.0);
    EXPECT_FLOAT_EQ(number("return catch:luaMusicVolume(0.25)"), 0.25);
    EXPECT_FLOAT_EQ(number("return catch:luaMusicVolume()"), 0.25);
}

TEST_F(SoundCatchScriptTest, ConstructedCatalogueBecomesTheSharedOne) {
    lua_CRVSoundCatch* first = catalogue();
    run("catch = CRVSoundCatch.new()");
    // Compares addresses and nothing more; the old object is not used after the script has made
    // its own.
    EXPECT_NE(catalogue(), first);
    run("catch:luaPlayPublicEffect('ClickWake') catch:luaPlayPublicEffect() "
        "catch:luaPlayEffect('fx/boom.ogg')");
    run("catch:luaPlayMusic('music/title.ogg', true) catch:luaPlayEffect()");
    // Of the three effect calls with and without arguments in the first chunk, and the one in the
    // second, the empty ones play nothing. The public effect is looked up in the package's sound
    // folder, while luaPlayEffect passes its path on unchanged. Music is not a playEffect call, so
    // it is checked separately.
    EXPECT_THAT(played(), ElementsAre(soundPath("click.ogg"), "fx/boom.ogg"));
    EXPECT_EQ(engine::SimpleAudioPlayer::sharedEngine()->getBackgroundMusic(), "music/title.ogg");
}

} // namespace
