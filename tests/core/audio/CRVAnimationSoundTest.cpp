/*
 * Checks how sounds tied to animation frames are read from XML, kept in frame order and started as
 * an action's clock moves. The fixture writes a table into a temporary package, loads it into the
 * shared manager and binds a player to one animation. Tests then choose an action with its length
 * in frames and call update with elapsed seconds and a frame rate, and the effects that start show
 * up in the recording player. The last test works on ActSound alone, without manager or player.
 */
#include "AudioTestSupport.h"

#include "src/core/audio/CRVAnimationSoundManager.h"
#include "src/core/audio/CRVAnimationSoundPlayer.h"

namespace {

// The actions have distinct jobs: attack has a unit on frame 0, run has three close together, walk
// has a single one for wrapping, and broken has units that each lack a usable frame or a sound.
const char* kSoundConfig =
    "<?xml version=\"1.0\"?>"
    "<animations>"
    "<Guanyu>"
    "<attack><Sound frame=\"0\" sound=\"event:/A0\"/><Sound frame=\"30\" sound=\"event:/A30\"/></attack>"
    "<run><Sound frame=\"5\" sound=\"event:/R5\"/><Sound frame=\"6\" sound=\"event:/R6\"/>"
    "<Sound frame=\"7\" sound=\"event:/R7\"/></run>"
    "<walk><Sound frame=\"10\" sound=\"event:/W10\"/></walk>"
    "<broken><Sound sound=\"event:/NoFrame\"/><Sound frame=\"x\" sound=\"event:/Bad\"/><Sound "
    "frame=\"2\"/></broken>"
    "</Guanyu>"
    "</animations>";

class AnimationSoundTest : public RecordingFacadeFixture {
protected:
    // The order matters: the file must exist before the manager loads it, and the table must be
    // loaded before m_sounds looks up its animation.
    void SetUp() override {
        RecordingFacadeFixture::SetUp();
        m_package.write("banks/sound_config.xml", kSoundConfig);
        ASSERT_TRUE(CRVAnimationSoundManager::share()->loadAnimationSound("banks/sound_config.xml"));
        m_sounds.loadAnimationAnimationSound("Guanyu");
    }
    void TearDown() override {
        // The manager is shared, so its table would otherwise carry over into the next test.
        CRVAnimationSoundManager::purge();
        RecordingFacadeFixture::TearDown();
    }
    std::vector<std::string>& calls() { return m_player->calls; }

    TempPackage m_package;
    CRVAnimationSoundPlayer m_sounds;
};

TEST_F(AnimationSoundTest, FrameZeroPlaysOnTheFirstUpdate) {
    m_sounds.setCurrentAction("attack", 60);
    m_sounds.update(0.0f, 60.0f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"playEffect event:/A0"}));
}

// The clock counts seconds and the rate turns them into frames. The unit at frame 30 is due after
// 0.5 s at 60 frames per second and after 1 s at 30; at 15 the clock ends at 1.5 s, which is frame
// 22.5, so it stays silent.
TEST_F(AnimationSoundTest, FrameTimingFollowsTheRate) {
    const struct {
        float rate;
        float first;
        float second;
        bool afterFirst;
        bool afterSecond;
    } kCases[] = {
        {60.0f, 0.5f, 0.0f, true, true},
        {30.0f, 0.5f, 0.5f, false, true},
        {15.0f, 1.0f, 0.5f, false, false},
    };
    for (const auto& c : kCases) {
        calls().clear();
        // Choosing the action again restarts its clock and its units, even though it is already
        // the current one.
        m_sounds.setCurrentAction("attack", 120);
        m_sounds.update(0.0f, c.rate); // frame 0
        m_sounds.update(c.first, c.rate);
        // The frame 0 effect is the first call, so a size of 2 means that the unit at frame 30 has
        // started too.
        EXPECT_EQ(calls().size() == 2, c.afterFirst) << c.rate;
        m_sounds.update(c.second, c.rate);
        EXPECT_EQ(calls().size() == 2, c.afterSecond) << c.rate;
    }
}

TEST_F(AnimationSoundTest, ActionWrapsAfterItsLength) {
    m_sounds.setCurrentAction("walk", 20); // 1/3 s at 60 frames per second
    m_sounds.update(0.2f, 60.0f);          // frame 12: the unit at 10 plays
    m_sounds.update(0.15f, 60.0f);         // frame 21: wraps, clock ~0.0167 s
    EXPECT_EQ(calls().size(), 1u);
    m_sounds.update(0.1f, 60.0f); // frame ~7: not yet
    EXPECT_EQ(calls().size(), 1u);
    m_sounds.update(0.1f, 60.0f); // frame ~13: the next cycle's unit
    EXPECT_EQ(calls().size(), 2u);
    // Effects of earlier cycles stay in the list after a wrap, so both starts are still there.
    EXPECT_EQ(m_sounds.getStartedEffects().size(), 2u);
}

// An update starts at most one unit even when several are due. The others are not lost: updates
// with no elapsed time start them one by one, in frame order.
TEST_F(AnimationSoundTest, OneUnitStartsPerCall) {
    m_sounds.setCurrentAction("run", 100);
    m_sounds.update(0.5f, 60.0f); // frame 30 passes all three units
    EXPECT_EQ(calls().size(), 1u);
    m_sounds.update(0.0f, 60.0f);
    m_sounds.update(0.0f, 60.0f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"playEffect event:/R5", "playEffect event:/R6",
                                                 "playEffect event:/R7"}));
}

TEST_F(AnimationSoundTest, UnknownActionOrZeroLengthStaysSilent) {
    m_sounds.setCurrentAction("jump", 30);
    m_sounds.update(1.0f, 60.0f);
    m_sounds.setCurrentAction("attack", 0);
    m_sounds.update(1.0f, 60.0f);
    EXPECT_TRUE(calls().empty());
    // This player was not bound to an animation, so it has no units to start even for an action
    // name that the table knows.
    CRVAnimationSoundPlayer unbound;
    unbound.setCurrentAction("attack", 30);
    unbound.update(1.0f, 60.0f);
    EXPECT_TRUE(calls().empty());
}

// Effects are kept per action. Switching from attack to walk leaves id 1 out of reach, and the
// three calls act on id 2 alone.
TEST_F(AnimationSoundTest, PauseTouchesOnlyTheCurrentActionsEffects) {
    m_sounds.setCurrentAction("attack", 60);
    m_sounds.update(0.0f, 60.0f); // id 1
    m_sounds.setCurrentAction("walk", 60);
    m_sounds.update(0.5f, 60.0f); // id 2
    calls().clear();
    m_sounds.pause();
    m_sounds.resume();
    m_sounds.stop();
    EXPECT_EQ(calls(), (std::vector<std::string>{"pauseEffect 2", "resumeEffect 2", "stopEffect 2"}));
}

// The broken action is still listed, but without units: its first has no frame, its second has a
// frame that is no number, and its third has no sound.
TEST_F(AnimationSoundTest, UnitsWithoutFrameOrSoundAreLeftOut) {
    const auto& actions = CRVAnimationSoundManager::share()->getAnimationSound("Guanyu")->actions;
    EXPECT_TRUE(actions.at("broken").units.empty());
    EXPECT_EQ(actions.at("run").units.size(), 3u);
}

// The player is not bound again after the reload, so it has to cope with a unit list that became
// shorter than its position in it.
TEST_F(AnimationSoundTest, ReloadingTheTableKeepsPlayersSafe) {
    m_sounds.setCurrentAction("run", 100);
    m_sounds.update(0.5f, 60.0f); // R5
    m_package.write(
        "banks/sound_config.xml",
        "<animations><Guanyu><run><Sound frame=\"0\" sound=\"event:/New\"/></run></Guanyu></animations>");
    ASSERT_TRUE(CRVAnimationSoundManager::share()->loadAnimationSound("banks/sound_config.xml"));
    m_sounds.update(0.0f, 60.0f); // next unit position 1 is past the new single unit
    // The clock reaches 2.5 s, which is frame 150 of an action of 100 frames. The wrap sends the
    // position back to 0, where the new unit stands.
    m_sounds.update(2.0f, 60.0f); // wraps
    m_sounds.update(0.0f, 60.0f);
    EXPECT_EQ(calls().back(), "playEffect event:/New");
}

// Units stay sorted by frame whatever the order of adding, and a frame holds one unit: adding at
// 10 again leaves the frames as they are and replaces sound a with d.
TEST(ActSound, AddSoundUnitKeepsFrameOrder) {
    const struct {
        int frame;
        const char* sound;
        std::vector<int> frames;
    } kSteps[] = {
        {10, "a", {10}},        {5, "b", {5, 10}},          {20, "c", {5, 10, 20}},
        {10, "d", {5, 10, 20}}, {15, "e", {5, 10, 15, 20}},
    };
    ActSound action;
    for (const auto& step : kSteps) {
        action.addSoundUnit(step.frame, step.sound);
        std::vector<int> frames;
        for (const auto& unit : action.units)
            frames.push_back(unit.frame);
        EXPECT_EQ(frames, step.frames) << step.frame;
    }
    EXPECT_EQ(action.units[1].sound, "d");
    // The unit at 5 stays where it is and a unit with the same sound b appears at 30, giving
    // frames 5, 10, 15, 20 and 30. The removal below then takes away the one at 5.
    action.changeFrame(5, 30);
    EXPECT_EQ(action.units.front().sound, "b");
    EXPECT_EQ(action.units.back().frame, 30);
    EXPECT_EQ(action.units.back().sound, "b");
    action.removeSoundUnit(5);
    action.changeSound(30, "z");
    EXPECT_EQ(action.units.front().frame, 10);
    EXPECT_EQ(action.units.back().sound, "z");
}

} // namespace
