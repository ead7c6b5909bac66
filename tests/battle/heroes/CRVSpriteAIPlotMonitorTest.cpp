// The plot trigger: the plot runner places a monitor on the field, and the
// player's unit that reaches it starts the plot the monitor names.
#include "HeroesBattleFixture.h"

#include "src/battle/army/lua_RVDramaScriptSystem.h"
#include "src/battle/heroes/CRVSpriteAIPlotMonitor.h"
#include "src/core/lua/LuaState.h"
#include "tests/core/resource/TempDir.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/LayerColor.h"

namespace engine::test {

namespace {

using Drama = lua_RVDramaScriptSystem;

// The sEye and sFight values are keys of other entries in this same table, so an entry and its
// references must be renamed together. The test never places "PlotMonitor" itself: AddMoitor does,
// which is why no code below mentions that key.
const char* const kUnits = R"({"g":{
    "PlotMonitor":{"sCustomArm":"unit","sClass":"CRVSpriteAIPlotMonitor","sEye":"pm_eye","sFight":"pm_fight",
                   "nType":1},
    "pm_fight":{"sClass":"CRVSpriteFightPlotMonitor"},
    "pm_eye":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{1,2}","nUnFitGrid":3},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "walker":{"sCustomArm":"unit","sEye":"eye","nType":1}
}})";

// The counter goes up before BeginPlot, so a start shows even while the coroutine is parked at its
// yield. EndPlot runs only if something resumes it, which keeps the plot current while the test
// looks at it.
const char* const kPlots = R"(
drama = RVDramaScriptSystem()
started = 0
function gate_plot()
    started = started + 1
    drama:BeginPlot()
    coroutine.yield()
    drama:EndPlot()
end
)";

class PlotMonitorTest : public HeroesBattleTest {
protected:
    // The order matters: the class must be registered in the Lua state before the script loads,
    // because the first line of the script already constructs an RVDramaScriptSystem.
    void SetUp() override {
        m_view.setFrameSize(1000, 500);
        m_view.setDesignResolutionSize(1000, 500, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
        HeroesBattleTest::SetUp();
        loadUnits(kUnits);
        lua_managerEx::init();
        Lunar<Drama>::Register_noGc(g_pLuaState);
        m_pHud = engine::Node::create();
        // The fixture holds its own reference to the HUD from here to the release in TearDown.
        m_pHud->retain();
        m_pHud->addChild(engine::LayerColor::create(), 0, Drama::kPlotLayerTag);
        // The HUD and the field are static pointers that outlive the test, so the earlier values
        // are kept and put back.
        m_pPreviousHud = lua_RVBattleField::m_pGameUILayer;
        lua_RVBattleField::m_pGameUILayer = m_pHud;
        m_pHud->onEnter();
        m_pPreviousField = lua_RVBattleField::m_pShareBattleField;
        lua_RVBattleField::m_pShareBattleField = m_pField;
        Drama::share()->loadScript(m_dir.write("plots.lua", kPlots));
    }
    // The drama system goes first, while the Lua state and the HUD it works with still exist. The
    // view is detached at the end because it is a member of the fixture and dies with it.
    void TearDown() override {
        Drama::purge();
        m_pHud->onExit();
        m_pHud->release();
        lua_RVBattleField::m_pGameUILayer = m_pPreviousHud;
        lua_RVBattleField::m_pShareBattleField = m_pPreviousField;
        lua_managerEx::close();
        HeroesBattleTest::TearDown();
        engine::Director::sharedDirector()->setOpenGLView(nullptr);
    }
    // Reads the script's global through the Lua stack and pops it again, so repeated calls leave
    // the stack level. A missing global would read as 0.
    static int started() {
        lua_getglobal(g_pLuaState, "started");
        const int value = static_cast<int>(lua_tointeger(g_pLuaState, -1));
        lua_pop(g_pLuaState, 1);
        return value;
    }
    // The monitors on the battle map.
    std::vector<CRVSpriteAIPlotMonitor*> monitors() const {
        std::vector<CRVSpriteAIPlotMonitor*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* monitor = dynamic_cast<CRVSpriteAIPlotMonitor*>(child)) found.push_back(monitor);
        return found;
    }

    engine::GLView m_view;
    engine::Node* m_pHud = nullptr;
    engine::Node* m_pPreviousHud = nullptr;
    lua_RVBattleField* m_pPreviousField = nullptr;
    TempDir m_dir;
};

// Both rounds share one field and one loaded script. Each must remove its monitor at the end, or
// the next round would find two where exactly one is expected.
TEST_F(PlotMonitorTest, ThePlayersUnitThatReachesTheMonitorStartsItsPlot) {
    // A monitor without a plot name has nothing to start: it says so.
    const struct Case {
        const char* plot;
        int started;
        size_t checks;
    } cases[] = {{"gate_plot", 1, 0}, {"", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plot);
        // The script is loaded once in SetUp, so without this the count of the first round would
        // carry over into the second.
        ASSERT_EQ(luaL_dostring(g_pLuaState, "started = 0"), 0);
        failed.clear();
        ASSERT_EQ(luaL_dostring(g_pLuaState, (std::string("drama:AddMoitor('") + c.plot + "', 12)").c_str()),
                  0);
        const std::vector<CRVSpriteAIPlotMonitor*> placed = monitors();
        ASSERT_EQ(placed.size(), 1u);
        CRVSpriteAIPlotMonitor* monitor = placed[0];
        EXPECT_EQ(monitor->getStringTag(), c.plot);
        EXPECT_EQ(monitor->getOffensive(), -m_pField->getPlayerSide()) << "the reverse side";
        EXPECT_NE(dynamic_cast<CRVSpriteFightPlotMonitor*>(monitor->getFightModule()), nullptr);
        const float gate = monitor->getPositionX();

        auto* walker =
            placeAs<TargetDummy>("walker", gate - 900, monitor->getPositionY(), m_pField->getPlayerSide());
        ASSERT_NE(walker, nullptr);
        monitor->setHasBorn(true);
        monitor->setValid(true);
        monitor->setModuleDirection(monitor->getAttackDirection());
        monitor->enableFightBehaviorTree(true);
        run({monitor, walker}, 1.0f);
        EXPECT_EQ(started(), 0) << "nobody in reach yet";
        // The walker comes up to the gate, 10 pixels a frame.
        bool hit = false;
        // The callback ends the run at the first start or failed check. From 900 pixels away to
        // 40, the walker needs 860 / 10 = 86 steps.
        run({monitor, walker}, 3.0f, [&] {
            if (walker->getPositionX() < gate - 40) walker->setPositionX(walker->getPositionX() + 10);
            hit = started() > 0 || !failed.empty();
            return !hit;
        });
        EXPECT_TRUE(hit) << "the monitor hits the walker in reach";
        EXPECT_EQ(started(), c.started);
        EXPECT_EQ(failed.size(), c.checks)
            << (failed.empty() ? "" : failed[0].message + " " + failed[0].operation);
        // Asked only when a plot started; gate_plot is then still waiting at its yield and has not
        // reached EndPlot.
        if (c.started) EXPECT_EQ(Drama::existing()->getCurrentPlot(), c.plot);
        EXPECT_TRUE(walker->seen.empty()) << "the monitor deals no damage";
        walker->removeFromParentAndCleanup(true);
        monitor->removeFromParentAndCleanup(true);
        endFrame();
    }
}

} // namespace

} // namespace engine::test
