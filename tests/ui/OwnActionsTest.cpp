// The system's own actions: shake, glow, content size, sound fades and
// recovery, stepped by hand, and their script wrappers' argument checks.
#include "UiFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/audio/SimpleAudioPlayer.h"
#include "engine/base/Assert.h"
#include "src/binding/LunarUserdata.h"
#include "src/ui/ContentSizeBy.h"
#include "src/ui/NodeInfo.h"
#include "src/ui/Recovery.h"
#include "src/ui/SoundFadeBy.h"
#include "src/ui/SoundFadeTo.h"
#include "src/ui/lua_ContentSizeTo.h"
#include "src/ui/lua_Glow.h"
#include "src/ui/lua_Shake.h"
#include "src/ui/lua_SoundFadeBy.h"
#include "src/ui/lua_SoundFadeTo.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Point;
using engine::Size;

namespace {

// A script sprite that remembers its glow switch.
class GlowProbe : public lua_Sprite {
public:
    // Only records the value, so a test reads back the last switch the action made.
    void setGlow(bool on) override { glow = on; }
    bool glow = false;
};

// Gives each test a live node, the script wrappers registered in Lua, and a list of the assert
// messages raised. Tests either step an action through the shared action manager with start() and
// update(), or call startWithTarget() and update() themselves to pick an exact fraction of the
// duration.
class OwnActionsTest : public UiFixture {
protected:
    OwnActionsTest() {
        Lunar<lua_Shake>::Register_noGc(L);
        Lunar<lua_Glow>::Register_noGc(L);
        Lunar<lua_ContentSizeTo>::Register_noGc(L);
        Lunar<lua_SoundFadeBy>::Register_noGc(L);
        Lunar<lua_SoundFadeTo>::Register_noGc(L);
        // The player is shared, so it is ended here and again in the destructor to keep one test's
        // volumes out of the next.
        engine::SimpleAudioPlayer::end();
        // The hook captures this fixture, so the destructor has to replace it before the fixture
        // is gone; a later assert would otherwise write into a dead object.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                asserts.emplace_back(message);
                return true;
            });
        node = engine::Node::create();
        // The fixture holds its own reference for the whole test, which the destructor gives back
        // last, after the node has left and been cleaned up.
        node->retain();
        node->onEnter();
    }
    ~OwnActionsTest() override {
        node->onExit();
        node->cleanup();
        node->release();
        engine::SimpleAudioPlayer::end();
        engine::ScriptEngineManager::sharedManager()->setAssertHook({});
    }
    // Starts the action on the target and takes its first step, which only
    // begins the clock.
    static void start(engine::Action* action, engine::Node* target) {
        target->runAction(action);
        actions()->update(0);
    }
    static engine::ActionManager* actions() { return engine::Director::sharedDirector()->getActionManager(); }
    // Runs the code and returns its error message, or an empty string on success.
    std::string scriptError(const char* code) {
        if (luaL_dostring(L, code) == LUA_OK) return "";
        // The text must be copied before the pop, because Lua owns the characters only while the
        // value is on the stack.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }

    engine::Node* node = nullptr;
    std::vector<std::string> asserts;
};

TEST_F(OwnActionsTest, ShakeStaysWithinAmplitudeTimesStepAndReturnsOnStop) {
    node->setPosition(Point(100, 50));
    start(lua_Shake::create(1, 10, 0), node);
    // 59 steps of 1/60 make about 0.983 s, so the one-second shake is still running throughout the
    // loop.
    for (int i = 0; i < 59; ++i) {
        actions()->update(1.0f / 60);
        // The offset is bounded by amplitude times step length, here 10 / 60 or about 0.167. The
        // small extra allows for float rounding.
        EXPECT_LE(std::fabs(node->getPosition().x - 100), 10.0f / 60 + 1e-4f);
        EXPECT_EQ(node->getPosition().y, 50);
    }
    // Its end stops it, which puts the node back.
    actions()->update(1.0f / 30);
    // The last step of 1/30 brings the time to about 1.017 s, past the duration.
    EXPECT_EQ(actions()->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->getPosition(), Point(100, 50));

    // A fixed origin holds wherever the node was.
    start(lua_Shake::createEx(0.5f, 6, 6, 20, 30), node);
    actions()->update(1.0f / 60);
    // The shake is centred on (20, 30) although the node stood at (100, 50); the bound is 6 / 60 =
    // 0.1.
    EXPECT_LE(std::fabs(node->getPosition().x - 20), 0.1f + 1e-4f);
    EXPECT_LE(std::fabs(node->getPosition().y - 30), 0.1f + 1e-4f);
    actions()->update(1);
    EXPECT_EQ(node->getPosition(), Point(20, 30));
}

TEST_F(OwnActionsTest, GlowIsDarkInTheFirstHalfOfEachPeriodAndOffAtTheEnd) {
    auto* sprite = new GlowProbe();
    sprite->autorelease();
    Glow* glow = Glow::create(1, 2);
    glow->startWithTarget(sprite);
    struct Case {
        float t;
        bool lit;
    };
    // Two glows in the duration make periods of 0.5, each lit only after its first 0.25. So 0.25
    // is still dark, 0.3 is lit, 0.5 starts the next period dark, and 0.8 is 0.3 into it and lit.
    const Case cases[] = {{0, false},    {0.2f, false}, {0.25f, false}, {0.3f, true}, {0.45f, true},
                          {0.5f, false}, {0.7f, false}, {0.8f, true},   {0.95f, true}};
    for (const Case& c : cases) {
        glow->update(c.t);
        EXPECT_EQ(sprite->glow, c.lit) << c.t;
    }
    // The last case left the sprite lit, so the check below proves that the end switches it off.
    // The first step only starts the clock, and the second covers the whole duration.
    glow->step(0);
    glow->step(1);
    EXPECT_TRUE(glow->isDone());
    EXPECT_FALSE(sprite->glow);

    // Times 0 keeps it off.
    Glow* never = Glow::create(1, 0);
    never->startWithTarget(sprite);
    // With the two periods above, 0.9 would be 0.4 into the second one and lit.
    never->update(0.9f);
    EXPECT_FALSE(sprite->glow);
}

TEST_F(OwnActionsTest, GlowOnANodeThatIsNotAScriptSpriteIsRefusedOncePerRun) {
    start(Glow::create(1, 4), node);
    // 70 steps of 1/60 last about 1.17 s, longer than the action. The many updates may leave only
    // one message, and the action must still finish and be removed.
    for (int i = 0; i < 70; ++i)
        actions()->update(1.0f / 60);
    EXPECT_EQ(asserts, std::vector<std::string>{"lua_Sprite only."});
    EXPECT_EQ(actions()->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(OwnActionsTest, ContentSizeMovesFromTheStartSize) {
    node->setContentSize(Size(10, 20));
    auto* to = ContentSizeTo::create(2, Size(30, 60));
    to->startWithTarget(node);
    to->update(0.5f);
    // Halfway from (10, 20) to (30, 60).
    EXPECT_EQ(node->getContentSize(), Size(20, 40));
    auto* by = ContentSizeBy::create(1, Size(4, -8));
    by->startWithTarget(node);
    by->update(1);
    // The change is added to the size at the start of this action, (20, 40), not to the node's
    // first size.
    EXPECT_EQ(node->getContentSize(), Size(24, 32));
    auto* back = static_cast<ContentSizeBy*>(by->reverse());
    EXPECT_EQ(back->getDelta(), Size(-4, 8));
}

TEST_F(OwnActionsTest, SoundFadesWriteTheirChannelWithinZeroAndOne) {
    engine::SimpleAudioPlayer* player = engine::SimpleAudioPlayer::sharedEngine();
    player->setBackgroundMusicVolume(1.0f);
    // The last argument picks the channel: false fades the music, true the effects. Halfway from
    // 1.0 to 0.2 is 0.6.
    auto* to = SoundFadeTo::create(2, 0.2f, false);
    to->startWithTarget(node);
    to->update(0.5f);
    EXPECT_NEAR(player->getBackgroundMusicVolume(), 0.6f, 1e-5f);

    player->setEffectsVolume(0.8f);
    auto* by = SoundFadeBy::create(1, 0.5f, true);
    by->startWithTarget(node);
    by->update(1);
    // 0.8 + 0.5 would be 1.3, so the volume is held at 1. The music keeps its 0.6, since the other
    // channel was chosen.
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 1.0f);
    EXPECT_NEAR(player->getBackgroundMusicVolume(), 0.6f, 1e-5f);

    // A negative duration sets the volume at once and ends on its first step.
    auto* now = SoundFadeTo::create(-1, 0.3f, false);
    // Checked before the action is started: create() itself has already set the volume.
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.3f);
    start(now, node);
    EXPECT_EQ(actions()->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.3f);
}

TEST_F(OwnActionsTest, RecoveryRecordsOnItsFirstRunAndRestoresOnLaterRuns) {
    auto* sprite = new GlowProbe();
    sprite->autorelease();
    sprite->onEnter();
    sprite->setScale(2);
    sprite->setColor(engine::Color3B(10, 20, 30));
    Recovery* recovery = Recovery::action();
    // The same action object is run twice, and its snapshot lives in it, so the test keeps a
    // reference across the runs.
    recovery->retain();
    start(recovery, sprite);
    sprite->setScale(5);
    sprite->setColor(engine::Color3B(200, 200, 200));
    // The second run puts back scale 2 and the first colour, undoing the changes made in between.
    start(recovery, sprite);
    EXPECT_EQ(sprite->getScaleX(), 2);
    EXPECT_EQ(sprite->getColor().r, 10);
    EXPECT_EQ(sprite->getColor().b, 30);

    // A copy starts without a snapshot: its first run records.
    auto* copy = static_cast<Recovery*>(recovery->copy());
    // Had the copy taken over the snapshot, it would bring back scale 2; ending at 3 shows that it
    // recorded its own.
    sprite->setScale(3);
    start(copy, sprite);
    sprite->setScale(4);
    start(copy, sprite);
    EXPECT_EQ(sprite->getScaleX(), 3);
    copy->release();
    // There is no reverse, so callers get null and must check for it.
    EXPECT_EQ(recovery->reverse(), nullptr);
    recovery->release();
    sprite->onExit();
}

TEST_F(OwnActionsTest, SnapshotOfANodeThatIsGoneRestoresNothing) {
    auto* info = NodeInfo::create();
    auto* gone = new engine::Node();
    gone->setScale(2);
    info->getFrom(gone);
    EXPECT_EQ(info->getNode(), gone);
    // This drops the only reference and destroys the node, which shows that the snapshot does not
    // keep it alive.
    gone->release();
    EXPECT_EQ(info->getNode(), nullptr);
    // There is nothing to compare afterwards; the call has to return without touching the
    // destroyed node.
    info->setTo();
}

TEST_F(OwnActionsTest, ScriptWrappersRefuseAWrongArgumentCount) {
    struct Case {
        const char* code;
        bool fails;
    };
    // Both forms, the constructor call and create(), check the count. The sound fades accept two
    // arguments, leaving out the channel. The last case has the right count but a string where a
    // number belongs.
    const Case cases[] = {
        {"a = Shake():create(1, 2, 3)", false},
        {"a = Shake():create(1, 2)", true},
        {"a = Shake(1, 2)", true},
        {"a = Shake(1, 2, 3)", false},
        {"a = Glow():create(1, 3)", false},
        {"a = Glow():create(1)", true},
        {"a = ContentSizeTo():create(1, 2)", true},
        {"a = ContentSizeTo(1, 2, 3, 4)", true},
        {"a = SoundFadeBy():create(1, 0.5)", false},
        {"a = SoundFadeTo():create(1)", true},
        {"a = Shake():create(1, 2, 'x')", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!scriptError(c.code).empty(), c.fails) << c.code;
    // luaL_dostring uses the code itself as the chunk name, which is why it appears in the
    // message.
    EXPECT_EQ(scriptError("Shake():create(1, 2)"),
              "[string \"Shake():create(1, 2)\"]:1: create: expected 3 arguments, got 2");
}

TEST_F(OwnActionsTest, ScriptReversesFollowTheirWrappers) {
    // Starts above 0, so that the fade down to 0 is a visible change.
    engine::SimpleAudioPlayer::sharedEngine()->setEffectsVolume(0.4f);
    run("g = Glow():create(2, 3):reverse() c = ContentSizeTo():create(1, 30, 40):reverse() "
        "f = SoundFadeTo():create(1, 0.9, true):reverse() b = SoundFadeBy():create(1, 0.25, true):reverse()");
    lua_getglobal(L, "f");
    auto* fade = static_cast<SoundFadeTo*>(static_cast<engine::Object*>(lua_getLunarObject(L, -1)));
    lua_pop(L, 1);
    // Before any run, the fade back goes to 0.
    fade->startWithTarget(node);
    fade->update(1);
    EXPECT_FLOAT_EQ(engine::SimpleAudioPlayer::sharedEngine()->getEffectsVolume(), 0);
    lua_getglobal(L, "c");
    auto* size = static_cast<ContentSizeTo*>(static_cast<engine::Object*>(lua_getLunarObject(L, -1)));
    lua_pop(L, 1);
    // The reverse keeps the same end size, as no run has recorded a start size.
    EXPECT_EQ(size->getEndSize(), Size(30, 40));
    lua_getglobal(L, "g");
    auto* glow = static_cast<Glow*>(static_cast<engine::Object*>(lua_getLunarObject(L, -1)));
    lua_pop(L, 1);
    // A reversed glow keeps its count and duration.
    EXPECT_EQ(glow->getTimes(), 3u);
    EXPECT_EQ(glow->getDuration(), 2);
}

} // namespace
