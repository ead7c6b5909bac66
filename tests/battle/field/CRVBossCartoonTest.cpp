/*
 * Plays boss entrances on a test battle field and follows them from the freeze of the battle to
 * the plot notification. An entrance pauses the map except for the boss, hides the HUD, tracks the
 * boss with the camera, waits for a birth if one is due, and shows a cut-in made of a background
 * plugin and a front plugin. Afterwards the battle resumes and the plot is announced. The tests
 * drive time through the scheduler and read the results from recording units, recorded effects and
 * a listener. The cartoon and the camera are singletons tied to one field, so both are purged
 * whenever the field is replaced.
 */
#include "src/battle/field/CRVBossCartoon.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"

#include "BattleExtrasTestSupport.h"

#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/TextureHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace battle_test;
using engine::Point;

namespace {

// Records the boss plot notifications with their boss names.
class PlotListener : public engine::Object {
public:
    // The notification carries the boss name as an engine string. Any other object, or null, is
    // recorded as "?", so a wrong payload fails the comparison instead of crashing.
    void onPlot(engine::Object* name) {
        auto* text = dynamic_cast<engine::String*>(name);
        plots.push_back(text ? text->getCString() : "?");
    }
    void onPlotEnd(engine::Object*) { ++ends; }
    std::vector<std::string> plots;
    int ends = 0;
};

class CRVBossCartoonTest : public BattleExtrasTest {
protected:
    // The base class comes first because startField relies on its setup. The HUD is retained here,
    // since the static layer pointer is a plain pointer.
    void SetUp() override {
        BattleExtrasTest::SetUp();
        ASSERT_TRUE(startField(0));
        listen();
        m_pHud = engine::Node::create();
        m_pHud->retain();
        for (int tag : {10000, 40000})
            m_pHud->addChild(engine::Node::create(), 0, tag);
        lua_RVBattleField::m_pGameUILayer = m_pHud;
    }
    // Cartoon and camera are purged while the field still exists. The static HUD pointer is
    // cleared before the release, so it does not point at a freed node.
    void TearDown() override {
        CRVBossCartoon::purge();
        CRVCamera::purge();
        BattleExtrasTest::TearDown();
        lua_RVBattleField::m_pGameUILayer = nullptr;
        m_pHud->release();
    }
    // Has to be called again for every field a test starts, as SetUp and restart both do.
    void listen() {
        CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
        centre->addObserver(&m_listener, callfuncO_selector(PlotListener::onPlot), notification::BossPlot,
                            nullptr);
        centre->addObserver(&m_listener, callfuncO_selector(PlotListener::onPlotEnd),
                            notification::BossPlotEnd, nullptr);
    }
    // Replaces the field in the middle of a test, because the chapter type is fixed when a field
    // starts. The singletons that refer to the old field go first, then the field leaves the scene
    // and its reference is released. The HUD is kept and set again.
    void restart(int chapterType) {
        CRVBossCartoon::purge();
        CRVCamera::purge();
        m_pField->removeFromParent();
        m_pField->release();
        m_pField = nullptr;
        ASSERT_TRUE(startField(chapterType));
        listen();
        lua_RVBattleField::m_pGameUILayer = m_pHud;
    }
    // Runs in ticks of 0.05 s. The small margin stops rounding in the summed time from adding a
    // tick, so 0.1 s gives exactly two.
    static void advance(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            engine::Director::sharedDirector()->getScheduler()->update(0.05f);
    }
    // The born flag, current action and birth time are set before the unit joins the map, so the
    // entrance finds them ready. The map holds the unit from then on.
    RecordUnit* boss(const std::string& name, bool born, int action, float bornTime = 0) {
        RecordUnit* unit = RecordUnit::create(-1, 0, Point(1, 1), name);
        unit->m_born = born;
        unit->m_action = action;
        unit->m_bornTime = bornTime;
        m_pField->getMap()->addChild(unit);
        return unit;
    }
    bool hudVisible() const { return m_pHud->getChildByTag(10000)->isVisible(); }
    // 1 means the node is frozen by the entrance. Values of 0 or below mean that it runs.
    int pauseCount(engine::Node* node) const { return m_pField->getMapPauseNode()->getPauseCount(node); }

    PlotListener m_listener;
    engine::Node* m_pHud = nullptr;
};

TEST_F(CRVBossCartoonTest, TheCutInTable) {
    const auto& table = CRVBossCartoon::createBossBackgroundMap();
    // The size catches an added or dropped entry outside the sampled rows, which compare
    // background, scale and anchor for six of the 24 bosses.
    EXPECT_EQ(table.size(), 24u);
    const struct {
        const char* name;
        const char* background;
        float scale;
        Point anchor;
    } rows[] = {
        {"Dorvanel", "png/BossCartoon/boss_cartoon_bg2.png", 1.875f, {0.5f, 0}},
        {"Sabrentis", "png/BossCartoon/boss_cartoon_bg4.png", 1.5f, {0.75f, 0.25f}},
        {"Ruskelmoor", "png/BossCartoon/boss_cartoon_bg5.png", 1.875f, {1.2f, 0}},
        {"Grendamor", "png/BossCartoon/boss_cartoon_bg3.png", 1.875f, {0.2f, 0}},
        {"TaoTie", "png/BossCartoon/boss_cartoon_bg1.png", 1.0f, {0.5f, 0.25f}},
        {"MarrowgastEvil", "png/BossCartoon/boss_cartoon_bg4.png", 1.3f, {0.5f, 0.25f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto it = table.find(r.name);
        ASSERT_NE(it, table.end());
        EXPECT_EQ(it->second.m_strBackground, r.background);
        EXPECT_FLOAT_EQ(it->second.m_fScale, r.scale);
        EXPECT_EQ(it->second.m_ptAnchor, r.anchor);
    }
    EXPECT_EQ(table.count("dorvanel"), 0u) << "lookups are case-sensitive";
}

TEST_F(CRVBossCartoonTest, WithoutACutInTheBossIsBornAndThePlotStartsAtOnce) {
    // A cut-in is skipped in chapter type 5, for a boss without a table entry and in a chapter
    // already passed. The actions column lists what the boss is then told to do: 4 is the birth.
    // It is left out when the boss is already in action 4 or has been born, so a birth is not
    // played twice.
    const struct {
        const char* what;
        int chapterType;
        const char* name;
        const char* passed; // what G_ChapterLogic:GetChapterIsPass answers
        bool born;
        int action;
        std::vector<int> actions;
    } cases[] = {
        {"chapter type 5", 5, "Dorvanel", "false", false, 0, {4}},
        {"a boss without an entry", 0, "Nobody", "false", false, 1, {4}},
        {"a passed chapter", 0, "Dorvanel", "true", false, 0, {4}},
        {"already being born", 0, "Nobody", "false", false, 4, {}},
        {"born before", 0, "Nobody", "false", true, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart(c.chapterType);
        run(std::string("G_ChapterLogic = {GetChapterIsPass = function() return ") + c.passed + " end}");
        // The listener lives for the whole test, so earlier names are removed to leave just this
        // row's plot.
        m_listener.plots.clear();
        RecordUnit* unit = boss(c.name, c.born, c.action);
        CRVBossCartoon::share()->showBossCartoon(unit);
        EXPECT_EQ(m_listener.plots, std::vector<std::string>{c.name});
        EXPECT_EQ(unit->m_actions, c.actions);
        // No running action, no remembered name and no plugin together show that the cut-in never
        // began. The plot notification arrived during the call, without any tick.
        EXPECT_EQ(CRVBossCartoon::share()->numberOfRunningActions(), 0u);
        EXPECT_EQ(CRVBossCartoon::share()->getBossName(), "");
        EXPECT_TRUE(m_effects.plugins.empty());
    }
    run("G_ChapterLogic = nil");
}

TEST_F(CRVBossCartoonTest, TheScriptsSayWhetherTheChapterIsPassed) {
    // The answer is read loosely. The strings "false", "False" and "0" count as not passed, while
    // other text and the number 0 count as passed, as 0 is true in Lua. A missing table, a missing
    // method, nil or a script error all mean not passed, so the cut-in is still shown.
    const struct {
        const char* script;
        bool passed;
    } cases[] = {
        {"G_ChapterLogic = nil", false},
        {"G_ChapterLogic = {}", false},
        {"function G_ChapterLogic:GetChapterIsPass(c, l, one) return c == 1 and l == 2 and one == 1 end",
         true},
        {"function G_ChapterLogic:GetChapterIsPass() return 'false' end", false},
        {"function G_ChapterLogic:GetChapterIsPass() return '0' end", false},
        {"function G_ChapterLogic:GetChapterIsPass() return 'False' end", false},
        {"function G_ChapterLogic:GetChapterIsPass() return 'yes' end", true},
        {"function G_ChapterLogic:GetChapterIsPass() return 0 end", true},
        {"function G_ChapterLogic:GetChapterIsPass() return nil end", false},
        {"function G_ChapterLogic:GetChapterIsPass() error('broken') end", false},
    };
    // The later scripts define methods on this table, which fails if the table is nil. That is why
    // it is created here and again after the row that removes it.
    run("G_ChapterLogic = {}");
    for (const auto& c : cases) {
        run(c.script);
        // The stack height is compared even for the script that raises an error, so an error
        // message left behind would be noticed.
        const int top = lua_gettop(L);
        EXPECT_EQ(CRVBossCartoon::share()->checkChapterIsPass(), c.passed) << c.script;
        EXPECT_EQ(lua_gettop(L), top) << c.script;
        if (std::string(c.script) == "G_ChapterLogic = nil") run("G_ChapterLogic = {}");
    }
}

TEST_F(CRVBossCartoonTest, TheEntranceFreezesTheBattleStagesTheBossAndHandsOverToThePlot) {
    CRVSpriteConfigManager::share()->load(
        R"({"g":{"Lane":{"fLaneWidth":0.5},"Stage":{},"Army":{"fBossDramaDistance":2}}})", 2, 2);
    engine::Node* bystander = engine::Node::create();
    m_pField->getMap()->addChild(bystander);
    // This boss is not born yet and its birth takes 0.5 s, so the entrance has to include a birth
    // before the cut-in.
    RecordUnit* unit = boss("Dorvanel", false, 0, 0.5f);
    CRVBossCartoon::share()->showBossCartoon(unit);
    EXPECT_EQ(CRVBossCartoon::share()->getBossName(), "Dorvanel");
    // Two ticks are enough for the freeze. The bystander is paused once, while the boss is not
    // paused but is made inactive, so it can be animated without fighting.
    advance(0.1f);
    EXPECT_EQ(pauseCount(bystander), 1);
    EXPECT_LE(pauseCount(unit), 0) << "the boss is spared";
    EXPECT_FALSE(unit->isUnitActive());
    EXPECT_FALSE(hudVisible());
    EXPECT_EQ(CRVCamera::share()->getTrackTarget(), unit);

    // At 1.7 s in total the birth has been ordered but the cut-in has not begun. The next 0.5 s
    // covers the birth time, and both plugins are there at 2.2 s.
    advance(1.6f);
    EXPECT_EQ(unit->m_actions, std::vector<int>{4});
    EXPECT_TRUE(m_effects.plugins.empty()) << "the cut-in waits for the birth";
    advance(0.5f);
    ASSERT_EQ(m_effects.plugins.size(), 2u);
    // The background plugin is made first and the front one second. The other tests rely on this
    // order when they pick a plugin by index.
    EXPECT_EQ(m_effects.plugins[0].name, "BossCartoon_bg");
    EXPECT_EQ(m_effects.plugins[1].name, "BossCartoon");
    ASSERT_EQ(m_effects.made.size(), 1u);
    RecordUnit* figure = m_effects.made[0].get();
    EXPECT_EQ(m_effects.taken[0], "Dorvanel@0");
    // The figure hangs on the front plugin's Boss bone. The extra parentheses keep the comma
    // inside the braces from being read as a separator between macro arguments.
    EXPECT_EQ(figure->getParent(), (m_effects.bones[{m_effects.plugins[1].node, "Boss"}]));
    EXPECT_FALSE(figure->isUnitActive());
    EXPECT_EQ(figure->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(figure->m_movements, std::vector<std::string>{"Standby"});
    EXPECT_TRUE(m_listener.plots.empty());

    // By 5.2 s the entrance is over and has undone its own changes: the pause count is back to 0,
    // the boss is active, the HUD is visible and the camera tracks nothing.
    advance(3.0f);
    EXPECT_EQ(m_listener.plots, std::vector<std::string>{"Dorvanel"});
    EXPECT_EQ(m_listener.ends, 1) << "no plot runner: the boss plot ends at once";
    EXPECT_EQ(pauseCount(bystander), 0);
    EXPECT_TRUE(unit->isUnitActive());
    EXPECT_TRUE(hudVisible());
    EXPECT_EQ(CRVCamera::share()->getTrackTarget(), nullptr);
    // The figure grew by 1.8 and then 0.9 on top of its 1.875.
    EXPECT_FLOAT_EQ(figure->getScaleX(), 1.875f * 1.8f * 0.9f);
    EXPECT_EQ(CRVBossCartoon::share()->getBossName(), "");
}

// The figure the cut-in takes from the unit pool goes back to it once, with
// the anchor the pool gave it, when nothing shows it any more: its plugin
// left the stage, a later boss's cut-in began, or the battle ended.
TEST_F(CRVBossCartoonTest, TheCutInHandsItsFigureBackToThePoolWhenItIsNoLongerShown) {
    // The callback receives the front plugin's node and ends the showing in its own way. The
    // figures column is the number of units taken from the pool by then, which is 2 only when a
    // second boss gets a cut-in.
    const struct {
        const char* what;
        std::function<void(engine::Node* plugin)> end;
        int figures;
    } cases[] = {
        {"its plugin leaves the stage", [](engine::Node* plugin) { plugin->removeFromParent(); }, 1},
        {"a second boss's cut-in",
         [this](engine::Node*) { CRVBossCartoon::share()->showBossCartoon(boss("TaoTie", true, 1)); }, 2},
        {"the battle ends", [](engine::Node*) { CRVBossCartoon::purge(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart(0);
        m_effects.made.clear();
        m_effects.givenBack.clear();
        // The plugin list is not cleared between rows, so the index is counted from its present
        // size. With 0 plugins recorded, the background becomes number 0 and the front number 1.
        const std::size_t front = m_effects.plugins.size() + 1;
        // A boss that is already born needs no birth wait, so its figure is up after 1.7 s.
        CRVBossCartoon::share()->showBossCartoon(boss("Dorvanel", true, 1));
        advance(1.7f);
        ASSERT_EQ(m_effects.made.size(), 1u);
        ASSERT_GT(m_effects.plugins.size(), front);
        RecordUnit* figure = m_effects.made[0].get();
        // A fresh unit supplies the anchor to expect later. The cut-in changes the figure's
        // anchor, and a unit returned with that change would stand in the wrong place when used
        // again.
        const Point poolAnchor = RecordUnit::create(0, 0, Point(1, 1))->getAnchorPoint();
        ASSERT_EQ(figure->getAnchorPoint(), Point(0.5f, 0)) << "the cut-in's anchor";
        // After 5.7 s the entrance itself is over, yet the figure stays in use because its plugin
        // is still on the stage.
        advance(4.0f);
        EXPECT_TRUE(m_effects.givenBack.empty()) << "shown until its plugin goes";
        EXPECT_TRUE(figure->isRunning());
        c.end(m_effects.plugins[front].node);
        // Six seconds leave time for a second boss's whole entrance. Exactly one return is
        // expected, since giving the same unit back twice could hand it to two users.
        advance(6.0f);
        EXPECT_EQ(m_effects.givenBack.size(), 1u);
        EXPECT_EQ(m_effects.givenBack.front(), figure->getUnitId());
        EXPECT_EQ(figure->getParent(), nullptr);
        EXPECT_EQ(figure->getAnchorPoint(), poolAnchor);
        EXPECT_EQ(m_effects.made.size(), static_cast<std::size_t>(c.figures));
        // After a purge there is no cartoon left to ask, and existing does not create one. In the
        // other rows the cartoon holds the second boss's figure or none.
        if (CRVBossCartoon* cartoon = CRVBossCartoon::existing()) {
            EXPECT_EQ(cartoon->getFigure(), c.figures == 2 ? m_effects.made[1].get() : nullptr);
        }
    }
}

// The name and background pictures come off each plugin's bone once that
// plugin has left the stage: a plugin handed out again for a later cut-in
// holds only that cut-in's pictures.
TEST_F(CRVBossCartoonTest, ThePicturesComeOffEachPluginOnceItHasGone) {
    const std::string dir = testing::TempDir() + "boss_cartoon_pictures/";
    for (const char* name : {"boss_cartoon_Dorvanel.png", "boss_cartoon_bg2.png"}) {
        std::filesystem::create_directories(dir + "png/BossCartoon");
        // The pictures are 8 x 8 opaque white squares with four bytes per pixel. They only have to
        // load, so that the bones receive a child.
        std::vector<unsigned char> pixels(8 * 8 * 4, 255);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), 8, 8, 4));
        ASSERT_TRUE(image.saveToFile(dir + "png/BossCartoon/" + name));
    }
    auto& hooks = engine::TextureHooks::get();
    // The hook is global, so the old one is kept and put back at the end of the test.
    const auto savedFullPath = hooks.fullPath;
    // Only names that begin with the cut-in folder are redirected to the temporary directory. All
    // others pass through unchanged.
    hooks.fullPath = [dir](const std::string& name) {
        return name.rfind("png/BossCartoon/", 0) == 0 ? dir + name : name;
    };
    CRVBossCartoon::share()->showBossCartoon(boss("Dorvanel", true, 1));
    advance(1.7f);
    ASSERT_EQ(m_effects.plugins.size(), 2u);
    engine::Node* background = m_effects.plugins[0].node;
    engine::Node* front = m_effects.plugins[1].node;
    engine::Node* nameBone = m_effects.bones[{front, "BossName"}];
    engine::Node* backgroundBone = m_effects.bones[{background, "Background"}];
    ASSERT_NE(nameBone, nullptr);
    ASSERT_NE(backgroundBone, nullptr);
    EXPECT_EQ(nameBone->getChildrenCount(), 1u);
    EXPECT_EQ(backgroundBone->getChildrenCount(), 1u);
    advance(4.0f);
    EXPECT_EQ(nameBone->getChildrenCount(), 1u) << "shown while its plugin is";
    // The two plugins are removed one after the other to show that each one clears its own bone.
    // The name picture has to stay while the front plugin is on the stage.
    background->removeFromParent();
    advance(0.1f);
    EXPECT_EQ(backgroundBone->getChildrenCount(), 0u);
    EXPECT_EQ(nameBone->getChildrenCount(), 1u);
    front->removeFromParent();
    advance(0.1f);
    EXPECT_EQ(nameBone->getChildrenCount(), 0u);
    // Removing the front plugin also returns the figure, once, because the figure was hanging on
    // that plugin.
    EXPECT_EQ(m_effects.givenBack.size(), 1u) << "and the figure";
    hooks.fullPath = savedFullPath;
}

TEST_F(CRVBossCartoonTest, TheCameraJumpsBackByTheDramaDistance) {
    const float tile = CRVTMXTiledMap::share()->getTileSize().width;
    // The jump is a quarter of a tile width for each unit of distance: 0 leaves the camera at 500,
    // 2 moves it back by half a tile and 3 by three quarters.
    for (float distance : {0.0f, 2.0f, 3.0f}) {
        CRVSpriteConfigManager::share()->load(
            (R"({"g":{"Stage":{},"Army":{"fBossDramaDistance":)" + std::to_string(distance) + "}}}").c_str(),
            2, 2);
        CRVCamera* camera = CRVCamera::share();
        camera->setPosition(Point(500, 0));
        // The argument 0 asks for the move without a duration, so a single tick is enough to
        // complete it.
        CRVBossCartoon::share()->moveCameraToBoss(0);
        advance(0.05f);
        EXPECT_NEAR(camera->getPositionX(), 500 - tile * distance * 0.25f, 1e-3) << distance;
    }
}

TEST_F(CRVBossCartoonTest, ABossThePoolTakesBackDuringItsEntranceStillLetsTheBattleGoOn) {
    engine::Node* bystander = engine::Node::create();
    m_pField->getMap()->addChild(bystander);
    RecordUnit* unit = boss("Dorvanel", true, 1);
    CRVBossCartoon::share()->showBossCartoon(unit);
    // One second in, the battle is frozen but the boss has not yet had its action applied again,
    // so the entrance is interrupted halfway.
    advance(1.0f);
    EXPECT_EQ(pauseCount(bystander), 1);
    // Reused for another unit: its actions stop and it takes a new id.
    unit->stopAllActions();
    unit->recycle();
    // The entrance must not depend on actions running on the boss, as those have just been
    // stopped. The plot still carries the old boss's name and the pause is lifted; otherwise the
    // battle would stay frozen for good.
    advance(4.0f);
    EXPECT_EQ(m_listener.plots, std::vector<std::string>{"Dorvanel"});
    EXPECT_EQ(pauseCount(bystander), 0);
    EXPECT_TRUE(unit->m_actions.empty()) << "the reused unit is not touched";
    EXPECT_TRUE(hudVisible());
}

TEST_F(CRVBossCartoonTest, ABornBossGetsTheFullCutInWithItsActionReapplied) {
    // The birth time of 9 s would hold the cut-in back far beyond this test if it counted for a
    // boss that is already born. Action 7 is applied again once, instead of the birth action 4.
    RecordUnit* unit = boss("TaoTie", true, 7, 9.0f);
    CRVBossCartoon::share()->showBossCartoon(unit);
    advance(1.7f);
    EXPECT_EQ(unit->m_actions, std::vector<int>{7});
    EXPECT_EQ(m_effects.plugins.size(), 2u) << "no born wait";
    // The plot is announced by 4.7 s in total, earlier than for a boss that still has a birth to
    // play.
    advance(3.0f);
    EXPECT_EQ(m_listener.plots, std::vector<std::string>{"TaoTie"});
}

TEST_F(CRVBossCartoonTest, APurgeEndsAnUnfinishedEntrance) {
    RecordUnit* unit = boss("Dorvanel", true, 1);
    CRVBossCartoon::share()->showBossCartoon(unit);
    advance(0.5f);
    // At 0.5 s the entrance is still under way. The 5 s that follow would be enough for a complete
    // one, so an empty plot list shows that nothing scheduled survives the purge.
    CRVBossCartoon::purge();
    advance(5.0f);
    EXPECT_TRUE(m_listener.plots.empty());
    // Asked through existing, because share would create a new cartoon and hide a failed purge.
    EXPECT_EQ(CRVBossCartoon::existing(), nullptr);
}

} // namespace
