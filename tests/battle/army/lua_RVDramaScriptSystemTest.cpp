// The plot runner and its commands, driven by plot files as a game writes
// them.
#include "src/battle/army/lua_RVDramaScriptSystem.h"

#include "ArmyTestSupport.h"
#include "tests/core/resource/TempDir.h"

#include "src/battle/army/BattlePlotServices.h"
#include "src/battle/army/CRVGroupsCreater.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/LayerColor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using army_test::ArmyBattleTest;
using army_test::TextNode;
using Drama = lua_RVDramaScriptSystem;

// Without a node of its own the parent gets a plain one. The new child is handed back so that
// callers can hang further nodes under it; the parent's reference keeps it alive.
engine::Node* child(engine::Node* parent, int tag, engine::Node* node = nullptr) {
    if (!node) node = engine::Node::create();
    parent->addChild(node, 0, tag);
    return node;
}

// Counts the posts of a notification.
class Listener : public engine::Object {
public:
    // The posted object is ignored, but the parameter has to stay for the method to fit
    // callfuncO_selector.
    void heard(engine::Object*) { ++count; }
    int count = 0;
};

// Runs the real drama system against a real Lua state, a shared field and a HUD made of bare
// tagged nodes. A test loads a script, advances the scheduler by hand and then reads Lua globals
// and node visibility to see how far the plot has come.
class DramaScriptSystemTest : public ArmyBattleTest {
protected:
    void SetUp() override {
        // Frame and design size agree, so the scale is 1: FixedHeight keeps the height of 500 and
        // derives the width as 1000 / (500 / 500) = 1000. The camera and puppet tests count on
        // these numbers.
        m_view.setFrameSize(1000, 500);
        m_view.setDesignResolutionSize(1000, 500, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
        ArmyBattleTest::SetUp();
        lua_managerEx::init();
        // The class has to be known to the state before load(), because the plot files call
        // RVDramaScriptSystem() as soon as they run.
        Lunar<Drama>::Register_noGc(g_pLuaState);
        buildHud();
        // The HUD pointer is static, so whatever was there before is kept and put back in
        // TearDown.
        m_pPrevious = lua_RVBattleField::m_pGameUILayer;
        lua_RVBattleField::m_pGameUILayer = m_pHud;
        m_pHud->onEnter();
        lua_RVBattleField::m_pShareBattleField = m_pField;
    }
    void TearDown() override {
        // The drama system goes first, while the HUD and the Lua state it works with still exist.
        Drama::purge();
        m_pHud->onExit();
        lua_RVBattleField::m_pGameUILayer = m_pPrevious;
        m_pHud->release();
        lua_managerEx::close();
        ArmyBattleTest::TearDown();
        // m_view is a member of the fixture, so the director must drop its pointer before the
        // fixture is destroyed.
        engine::Director::sharedDirector()->setOpenGLView(nullptr);
    }

    // Builds the nodes the drama system finds by tag. The skip button, the dialogue boxes and the
    // middle message start hidden, so seeing one of them means that a command showed it; the HUD
    // groups keep a node's default of visible.
    void buildHud() {
        m_pHud = engine::Node::create();
        m_pHud->retain();
        child(m_pHud, Drama::kPlotLayerTag, engine::LayerColor::create());
        child(m_pHud, Drama::kBlackCoverTag, engine::LayerColor::create());
        for (int tag : Drama::kHudGroupTags)
            child(m_pHud, tag);
        engine::Node* frame = child(m_pHud, Drama::kPlotFrameTag);
        child(frame, Drama::kSkipButtonTag)->setVisible(false);
        for (int tag : {Drama::kLeftDialogTag, Drama::kRightDialogTag}) {
            engine::Node* box = child(frame, tag);
            box->setVisible(false);
            child(box, Drama::kPortraitTag);
            child(box, Drama::kSpeakerTag, TextNode::create());
            child(box, Drama::kTextTag, TextNode::create());
        }
        engine::Node* middle = child(frame, Drama::kMiddleMessageTag);
        middle->setVisible(false);
        child(middle, Drama::kMiddleTextTag, TextNode::create());
    }

    // Writes the plot file and loads it as the field does.
    Drama* load(const std::string& script) {
        Drama::share()->loadScript(m_dir.write("drama_test.lua", script));
        return Drama::existing();
    }
    void run(const std::string& plot, bool fromStart = true) {
        Drama::existing()->ExecutePlot(plot, fromStart);
    }
    // Steps the scheduler by hand in frames of dt. The margin of 1e-4 absorbs the rounding of the
    // summed floats: 0.5 s gives 30 frames of 1/60 s, where a sum of 0.49999 would otherwise add
    // one more.
    static void seconds(float s, float dt = 1 / 60.0f) {
        for (float t = 0; t < s - 1e-4f; t += dt)
            engine::Director::sharedDirector()->getScheduler()->update(dt);
    }
    // Follows the rule of a targeted touch: the end is delivered only if the beginning was
    // claimed. A tap that the drama system declines therefore changes nothing in it.
    static void tap() {
        Drama* drama = Drama::existing();
        if (drama->ccTouchBegan(nullptr, nullptr)) drama->ccTouchEnded(nullptr, nullptr);
    }
    engine::Node* frame() const { return m_pHud->getChildByTag(Drama::kPlotFrameTag); }
    // Reads the node's own flag, so a hidden parent would not be noticed.
    bool shown(int tag) const { return frame()->getChildByTag(tag)->isVisible(); }
    bool groupShown(int i) const { return m_pHud->getChildByTag(Drama::kHudGroupTags[i])->isVisible(); }
    // Answers "?" when the label is not a TextNode; the box itself has to exist.
    std::string boxText(int box, int label) const {
        auto* node = dynamic_cast<TextNode*>(frame()->getChildByTag(box)->getChildByTag(label));
        return node ? node->getString() : "?";
    }
    // A global that is unset or not a number reads as 0. The pop leaves the stack as it was found.
    int luaInt(const char* global) const {
        lua_getglobal(g_pLuaState, global);
        const int value = static_cast<int>(lua_tointeger(g_pLuaState, -1));
        lua_pop(g_pLuaState, 1);
        return value;
    }

    engine::GLView m_view;
    engine::Node* m_pHud = nullptr;
    engine::Node* m_pPrevious = nullptr;
    TempDir m_dir;
};

// Each yield hands control back to the runner, and steps tells which one was passed last. The four
// resumes come from the formation's wait, a tap on each dialogue and a delay of 0.5 s, so steps
// reads 1, 2, 3 and 4 in turn.
const char* const kPlot = R"(
drama = RVDramaScriptSystem()
drama:SetGameStartMoitor("level_start")
steps = 0
function level_start()
    drama:BeginPlot()
    coroutine.yield()
    steps = 1
    drama:ShowDialogue("Guan Yu", "Forward!", "", 0)
    coroutine.yield()
    steps = 2
    drama:ShowDialogue("Cao Cao", "Halt.", "", 1)
    coroutine.yield()
    steps = 3
    drama:DelayTimeThenGoNext(0.5)
    coroutine.yield()
    steps = 4
    drama:EndPlot()
end
)";

TEST_F(DramaScriptSystemTest, APlotRunsFromItsStartToItsEndByTapsAndDelays) {
    Drama* drama = load(kPlot);
    ASSERT_NE(drama, nullptr);
    // The counter belongs to a shared object, so the test compares with its value before the plot
    // instead of a fixed number.
    const int canUpdate = CRVGroupsCreater::share()->getCanUpdate();
    ASSERT_EQ(drama->gameStart(), 1);
    // Three frames, enough for the plot to start and reach its first yield but far short of the
    // formation's wait.
    seconds(0.05f);
    EXPECT_FALSE(drama->isIdle());
    EXPECT_TRUE(shown(Drama::kSkipButtonTag));
    EXPECT_FALSE(groupShown(0) || groupShown(1) || groupShown(2)) << "the HUD hides";
    EXPECT_EQ(CRVGroupsCreater::share()->getCanUpdate(), canUpdate - 1) << "no groups spawn meanwhile";
    EXPECT_EQ(luaInt("steps"), 0);
    tap();
    EXPECT_EQ(luaInt("steps"), 0) << "no dialogue waits: the tap passes to the battle";
    // A suspended coroutine that nothing refers to would be collected here, and the later steps
    // could not run. The script keeps no reference to it, so the runner has to.
    ASSERT_EQ(luaL_dostring(g_pLuaState, "collectgarbage() collectgarbage()"), 0); // the waiting plot stays

    seconds(1.6f); // the formation's fade and wait
    EXPECT_EQ(luaInt("steps"), 1);
    EXPECT_TRUE(shown(Drama::kLeftDialogTag));
    EXPECT_FALSE(shown(Drama::kRightDialogTag));
    EXPECT_EQ(boxText(Drama::kLeftDialogTag, Drama::kSpeakerTag), "Guan Yu");
    EXPECT_EQ(boxText(Drama::kLeftDialogTag, Drama::kTextTag), "Forward!");
    // The tap resumes the coroutine within the call; no frame has to pass before steps changes.
    tap();
    EXPECT_EQ(luaInt("steps"), 2);
    EXPECT_TRUE(shown(Drama::kRightDialogTag));
    EXPECT_FALSE(shown(Drama::kLeftDialogTag));
    tap();
    EXPECT_EQ(luaInt("steps"), 3);
    // 0.3 s is still inside the delay of 0.5 s; the next 0.3 s brings the total to 0.6 s and
    // passes it.
    seconds(0.3f);
    EXPECT_EQ(luaInt("steps"), 3);
    seconds(0.3f);
    EXPECT_EQ(luaInt("steps"), 4);
    EXPECT_TRUE(drama->isIdle());
    EXPECT_TRUE(groupShown(0) && groupShown(1) && groupShown(2));
    EXPECT_FALSE(shown(Drama::kSkipButtonTag));
    // Beginning the plot took one from the counter and ending it gives one back. An unbalanced
    // pair would leave the spawning of groups shifted for the rest of the battle.
    EXPECT_EQ(CRVGroupsCreater::share()->getCanUpdate(), canUpdate);
}

// The two functions have the same body, so only their names can account for the different
// treatment. A function renamed in a plot file may thus behave differently.
TEST_F(DramaScriptSystemTest, RoutineAndInstructionPlotsKeepTheBattleGoing) {
    load(R"(
drama = RVDramaScriptSystem()
function tip_routine_normal() coroutine.yield() end
function tip_instruction_normal() coroutine.yield() end
)");
    const int canUpdate = CRVGroupsCreater::share()->getCanUpdate();
    run("tip_routine_normal");
    seconds(0.05f);
    EXPECT_TRUE(Drama::isShowArmyNoSmoke());
    EXPECT_TRUE(Drama::existing()->isIdle()) << "a routine plot does not begin";
    EXPECT_FALSE(shown(Drama::kSkipButtonTag));
    EXPECT_TRUE(groupShown(0) && groupShown(1) && groupShown(2));
    EXPECT_EQ(CRVGroupsCreater::share()->getCanUpdate(), canUpdate);

    // Started while the routine plot still waits at its yield, so this also covers one plot taking
    // over from another.
    run("tip_instruction_normal");
    seconds(0.05f);
    EXPECT_FALSE(Drama::existing()->isIdle());
    EXPECT_FALSE(shown(Drama::kSkipButtonTag)) << "instructions have no skip";
    EXPECT_TRUE(groupShown(0));
    EXPECT_FALSE(groupShown(1) || groupShown(2));
}

// Covers the three ways a boss notification can go: a boss with no registration, one with a plot
// of its own and one that only advances the plot already waiting.
TEST_F(DramaScriptSystemTest, ABossWithoutAPlotEndsItsEntranceAtOnce) {
    load(R"(
drama = RVDramaScriptSystem()
drama:SetEncounterBossMoitor("Lubu", "boss_lubu")
drama:SetEncounterBossMoitor("Lubu", "boss_other")
drama:SetEncounterBossGoNext("Zhangfei")
started = ""
function boss_lubu() started = "boss_lubu"; coroutine.yield(); drama:EndPlot() end
function boss_other() started = "boss_other"; coroutine.yield() end
)");
    // The listener lives on the stack, so it has to be taken off the centre before the test
    // returns; otherwise the centre would keep a dangling pointer.
    Listener listener;
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    centre->addObserver(&listener, callfuncO_selector(Listener::heard), notification::BossPlotEnd, nullptr);
    // Nothing is registered for this name, so the end is posted inside the same call and the count
    // is 1 before any frame runs.
    centre->postNotification(notification::BossPlot, engine::String::create("Dongzhuo"));
    EXPECT_EQ(listener.count, 1);

    centre->postNotification(notification::BossPlot, engine::String::create("Lubu"));
    seconds(0.4f);
    lua_getglobal(g_pLuaState, "started");
    EXPECT_STREQ(lua_tostring(g_pLuaState, -1), "boss_lubu") << "the first registration stays";
    lua_pop(g_pLuaState, 1);
    EXPECT_TRUE(Drama::existing()->isBossPlotRunning());
    // The plot waits at its yield and has not reached EndPlot, so the end of this boss is not
    // announced yet.
    EXPECT_EQ(listener.count, 1);
    centre->postNotification(notification::BossPlot, engine::String::create("Zhangfei"));
    EXPECT_EQ(listener.count, 2) << "a go-next boss advances the plot, which ends and announces the boss";
    EXPECT_TRUE(Drama::existing()->isIdle());
    centre->removeObserver(&listener, notification::BossPlotEnd);
}

// Two pans run in one plot, half a screen one way and a quarter back, and then the plot is
// skipped. The skip function is set to EndPlot, so the skip goes through the ordinary end.
TEST_F(DramaScriptSystemTest, CameraMovesHoldTheCoroutineAndASkipUndoesThem) {
    load(R"(
drama = RVDramaScriptSystem()
steps = 0
function pan()
    drama:SetSkipFunc("EndPlot")
    drama:CameraMoveBy(0.5, 1)
    coroutine.yield()
    steps = 1
    drama:CameraMoveBy(-0.25, 1)
    coroutine.yield()
    steps = 2
end
)");
    CRVCamera* camera = CRVCamera::shareWith(map(), nullptr);
    ASSERT_NE(camera, nullptr);
    const float width = engine::Director::sharedDirector()->getWinSize().width;
    const float x0 = camera->getPositionX();
    run("pan");
    seconds(0.05f);
    Drama* drama = Drama::existing();
    EXPECT_TRUE(drama->isCameraLocked());
    // Asked for in the middle of the first pan. If the request got through, the second pan would
    // start before the first had arrived.
    drama->goNext();
    EXPECT_EQ(luaInt("steps"), 0) << "go-next waits for the camera";
    seconds(1.1f);
    EXPECT_EQ(luaInt("steps"), 1);
    // 1.15 s have passed, so the second pan is under way. The offset already counts its full
    // distance, 0.5 - 0.25 = 0.25, though the camera has not arrived.
    EXPECT_NEAR(drama->getCameraOffset(), 0.25f, 1e-5f);
    seconds(1.1f);
    EXPECT_EQ(luaInt("steps"), 2);
    // Both pans are over: 0.25 of a width of 1000 leaves the camera 250 from where it began.
    EXPECT_NEAR(camera->getPositionX(), x0 + 0.25f * width, 1.0f);
    // No frame runs between the skip and the checks, so the way back is a jump and not another
    // pan.
    drama->SkipCurrentPlot(g_pLuaState);
    EXPECT_NEAR(camera->getPositionX(), x0, 1.0f) << "every move of the plot is undone in one step";
    EXPECT_FALSE(drama->isCameraLocked());
    EXPECT_TRUE(drama->isIdle());
}

// A command with the state expected right after it; canUpdateDelta is the change made by that one
// call.
struct SwitchRow {
    const char* call;
    bool vibrating;
    int canUpdateDelta;
};

// The rows build on each other: the second stops the vibration the first began, and the last two
// expect it to be still off. Keep their order.
TEST_F(DramaScriptSystemTest, SwitchesOfZeroAreOn) {
    load("drama = RVDramaScriptSystem()");
    // The vibration is looked for on the scene, so the field gets two ancestors. They are entered
    // so that actions can run.
    engine::Node* scene = engine::Node::create();
    engine::Node* parallax = engine::Node::create();
    scene->addChild(parallax);
    parallax->addChild(m_pField);
    scene->onEnter();
    const SwitchRow rows[] = {
        {"drama:SetVibration(0)", true, 0},
        {"drama:SetVibration(1)", false, 0},
        {"drama:OpenGroupsCreater(0)", false, 1},
        {"drama:OpenGroupsCreater(1)", false, -1},
    };
    for (const SwitchRow& row : rows) {
        const int before = CRVGroupsCreater::share()->getCanUpdate();
        ASSERT_EQ(luaL_dostring(g_pLuaState, row.call), 0) << row.call;
        EXPECT_EQ(scene->getActionByTag(CRVTMXTiledMap::kVibrationTag) != nullptr, row.vibrating) << row.call;
        EXPECT_EQ(CRVGroupsCreater::share()->getCanUpdate() - before, row.canUpdateDelta) << row.call;
    }
    scene->onExit();
    // The retain carries the field through its removal from the parent, whose reference may be the
    // last, and the autorelease balances it afterwards.
    m_pField->retain();
    m_pField->removeFromParentAndCleanup(false);
    m_pField->autorelease();
}

// One value of side with the boxes it shows. filled names the box that receives the text and is
// also the text itself.
struct DialogueRow {
    int side;
    bool left, right;
    const char* filled;
};

// Side 0 shows the left box and side 1 the right. Side 2 writes into the right box but leaves both
// hidden, and touches are still swallowed.
TEST_F(DramaScriptSystemTest, DialogueSides) {
    load("drama = RVDramaScriptSystem()");
    const DialogueRow rows[] = {
        {0, true, false, "left"}, {1, false, true, "right"}, {2, false, false, "right"}};
    for (const DialogueRow& row : rows) {
        const std::string call = "drama:ShowDialogue('Liu Bei', '" + std::string(row.filled) + "', '', " +
                                 std::to_string(row.side) + ")";
        ASSERT_EQ(luaL_dostring(g_pLuaState, call.c_str()), 0);
        EXPECT_EQ(shown(Drama::kLeftDialogTag), row.left) << row.side;
        EXPECT_EQ(shown(Drama::kRightDialogTag), row.right) << row.side;
        EXPECT_FALSE(shown(Drama::kMiddleMessageTag));
        const int box = std::string(row.filled) == "left" ? Drama::kLeftDialogTag : Drama::kRightDialogTag;
        EXPECT_EQ(boxText(box, Drama::kTextTag), row.filled) << row.side;
        EXPECT_TRUE(Drama::existing()->isSwallowing());
    }
    ASSERT_EQ(luaL_dostring(g_pLuaState, "drama:ShowMessageMiddle('Three days later')"), 0);
    EXPECT_TRUE(shown(Drama::kMiddleMessageTag));
    EXPECT_FALSE(shown(Drama::kLeftDialogTag) || shown(Drama::kRightDialogTag));
    EXPECT_EQ(boxText(Drama::kMiddleMessageTag, Drama::kMiddleTextTag), "Three days later");
}

// Three failures at different stages: a file that does not compile, a file that raises an error
// while it runs, and a plot function that returns without yielding. In each case the system has to
// stay idle.
TEST_F(DramaScriptSystemTest, PlotFileFailuresLeaveNoPlotRunning) {
    for (const char* script : {"this is not lua", "error('boom')"}) {
        Drama* drama = load(script);
        EXPECT_TRUE(checked(script[0] == 't' ? "Lua Load Plot File Error!" : "Plot Script Init Error! "))
            << script;
        EXPECT_TRUE(drama->isIdle());
    }
    // A plot has to yield at least once. One that runs straight through is reported as a failed
    // beginning.
    load("drama = RVDramaScriptSystem()\nfunction no_yield() end");
    run("no_yield");
    seconds(0.05f);
    EXPECT_TRUE(checked("The Plot Begin Error !"));
    EXPECT_TRUE(Drama::existing()->isIdle());
}

} // namespace

namespace {

const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1}
}})";

// Adds a unit record, a loaded script and a running map, so the tests can issue single commands
// from outside a plot.
class DramaPuppetTest : public DramaScriptSystemTest {
protected:
    void SetUp() override {
        DramaScriptSystemTest::SetUp();
        loadUnits(kUnits);
        load("drama = RVDramaScriptSystem()");
        map()->onEnter(); // the puppets' moves run
    }
    void TearDown() override {
        map()->onExit();
        DramaScriptSystemTest::TearDown();
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    static void call(const std::string& code) {
        ASSERT_EQ(luaL_dostring(g_pLuaState, code.c_str()), 0) << code;
    }
    // Turns a percentage of the screen's width into the map's own coordinates. For 50 the screen
    // point is x = 500, which is then converted through the map's transform.
    float mapX(float percent) const {
        return map()->convertToNodeSpace(engine::Point(percent / 100 * win().width, 0)).x;
    }
    static engine::Size win() { return engine::Director::sharedDirector()->getWinSize(); }
};

TEST_F(DramaPuppetTest, PuppetsStandInactiveWhereThePlotPutsThemAndLeaveWithIt) {
    // The unit stands at 50 percent of the width with z-order 7 and is filed under 'guard' on the
    // friendly side, which getPlotNpc reads with false.
    call("drama:AddHero('soldier', 50, 0, 7, 'guard')");
    lua_CRVSpriteAI* guard = Drama::existing()->getPlotNpc("guard", false);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(Drama::existing()->getPlotNpc("guard", true), nullptr) << "the enemy registry is apart";
    EXPECT_EQ(guard->getParent(), map());
    EXPECT_FALSE(guard->getActive());
    EXPECT_NEAR(guard->getPositionX(), mapX(50), 0.5f);
    EXPECT_EQ(guard->getZOrder(), 7);

    // Jumping in: above the destination at the start percent of the height,
    // straight down to the ground over the move time.
    call("drama:CreateNpcAndMoveTo('soldier', 1, 40, 60, 1.0, 'Walk', 'Standby', 3, 'rider', '', 0, true)");
    lua_CRVSpriteAI* rider = Drama::existing()->getPlotNpc("rider", true);
    ASSERT_NE(rider, nullptr);
    EXPECT_NEAR(rider->getPositionX(), mapX(60), 0.5f);
    // The start percentage of 40 is used as a height here: 0.4 * 500 = 200. Half a second later
    // the unit is lower at the same x, and after 1.1 s the fall of 1.0 s is over.
    EXPECT_NEAR(rider->getPositionY(), 0.4f * win().height, 0.5f);
    seconds(0.5f);
    EXPECT_NEAR(rider->getPositionX(), mapX(60), 0.5f);
    EXPECT_LT(rider->getPositionY(), 0.4f * win().height);
    seconds(0.6f);
    EXPECT_NEAR(rider->getPositionY(), 0, 0.5f);

    // The test holds both units itself, so the pointers stay valid for the checks after the
    // removal.
    guard->retain();
    rider->retain();
    Drama::existing()->removePlotNPC();
    EXPECT_EQ(Drama::existing()->getPlotNpc("guard", false), nullptr);
    EXPECT_EQ(guard->getParent(), nullptr) << "puppets without a team go back to the pool";
    EXPECT_EQ(rider->getParent(), nullptr);
    guard->release();
    rider->release();
}

TEST_F(DramaPuppetTest, ABattleThatEndsDuringAPlotLetsGoOfItsPuppets) {
    call("drama:AddHero('soldier', 50, 0, 7, 'guard')");
    lua_CRVSpriteAI* guard = Drama::existing()->getPlotNpc("guard", false);
    ASSERT_NE(guard, nullptr);
    guard->retain();
    // Counted after the test's own retain. A drop of exactly one shows that the registry gave up
    // its reference and nothing else was released.
    const unsigned held = guard->retainCount();
    BattlePlotServices::shared()->resetPlot();
    EXPECT_EQ(Drama::existing()->getPlotNpc("guard", false), nullptr);
    EXPECT_EQ(guard->retainCount(), held - 1) << "the registry let go of its unit";
    guard->release();
}

TEST_F(DramaPuppetTest, CommandsOnMissingPuppetsAndEffectsDoNothing) {
    // The call helper asserts that each command returns without a Lua error although the puppet or
    // effect it names does not exist.
    for (const char* code :
         {"drama:DoAction('nobody', 0, 'Walk', 1, 'Standby')", "drama:SetReversal('nobody', 1)",
          "drama:AddSpriteHP('nobody', 0, 10)", "drama:SetRoleWake('nobody', 0)",
          "drama:MoveThenDoAction('nobody', 0, 1, 'Walk', 10, 1, 'Standby')",
          "drama:RemoveEffectInMap('smoke')", "drama:TakeUnitExpeBattle('nobody', 0, 1)"})
        call(code);
    EXPECT_TRUE(checked("The Sprite is NULL  in Plot!"));
    // luaL_dostring leaves every returned value on the stack, so an unchanged top proves that the
    // function returned none, not even nil.
    const int top = lua_gettop(g_pLuaState);
    ASSERT_EQ(luaL_dostring(g_pLuaState, "return drama:FindSpriteInCurrScene('soldier', 1)"), 0);
    EXPECT_EQ(lua_gettop(g_pLuaState), top) << "no gang: nothing is answered";
}

} // namespace

namespace {

// Follows the list by its count: two plugins go in, the first ends, adding the third drops the
// ended entry (1 + 1 = 2), and the first comes back as a third entry.
TEST_F(DramaScriptSystemTest, TheEmoticonListLetsGoOfPluginsWhoseLifeEnded) {
    std::vector<CRVPlugin*> plugins;
    for (int i = 0; i < 3; ++i) {
        auto* plugin = new CRVPlugin();
        plugin->autorelease();
        plugin->setValid(true);
        plugins.push_back(plugin);
    }
    Drama* drama = Drama::share();
    Drama::addPhiz(plugins[0]);
    Drama::addPhiz(plugins[1]);
    EXPECT_EQ(drama->phizCount(), 2u);
    // The pointer in the list stays the same, so comparing addresses could not tell that this life
    // is over.
    plugins[0]->reset(); // back in the pool: the same object, another life
    Drama::addPhiz(plugins[2]);
    EXPECT_EQ(drama->phizCount(), 2u) << "the ended plugin left the list";
    Drama::addPhiz(plugins[0]);
    EXPECT_EQ(drama->phizCount(), 3u) << "its new life is another entry";
    drama->cleanPhiz();
    EXPECT_EQ(drama->phizCount(), 0u);
}

} // namespace
