// The battle map's overlays: the dashed grids and the selection cross that
// the map lays over its tiles as it enters the scene.
#include "UiFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/ui/CRVSelectGrid.h"
#include "src/ui/CRVSelectLayer.h"
#include "src/ui/UiBattleOverlays.h"
#include "src/ui/lua_LayerColorRoundRect.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Scene.h"

namespace {

// Loads a battle map through its script binding, puts the field on a running scene and checks the
// grids and the cross laid over the tiles. SetUp installs the overlay services before loading the
// map and looks up the cross only after the scene has been entered, since the overlays are laid at
// that point. Tests then call the cross directly and step the scheduler with frames to let blinks
// and glides run. TearDown leaves the scene first and uninstalls the services last.
class SelectOverlaysTest : public UiFixture {
protected:
    // The field's 20 × 6 map of 64-pixel tiles, on a running scene.
    void SetUp() override {
        CRVBattleOverlayServices::install(UiBattleOverlays::shared());
        registerRVBattleField(L);
        const std::string map = std::string(VEK2_SOURCE_DIR) + "/tests/battle/field/fixtures/battle_map.tmx";
        run(("bf = RVBattleField()\nbf:_Lua_LoadMap('" + map + "')").c_str());
        field = lua_RVBattleField::m_pShareBattleField;
        ASSERT_NE(field, nullptr);
        // This reference keeps the field alive in TearDown between its removal from the scene and
        // the release there.
        field->retain();
        scene = engine::Scene::create();
        scene->retain();
        scene->addChild(field);
        scene->onEnter();
        cross = dynamic_cast<CRVSelectLayer*>(field->getMap()->getSelectLayer());
        ASSERT_NE(cross, nullptr);
    }
    void TearDown() override {
        scene->onExit();
        field->removeFromParent();
        field->release();
        scene->release();
        CRVBattleOverlayServices::install(nullptr);
    }
    static void frames(float seconds, float dt = 1 / 60.0f) {
        engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
        // The small margin absorbs rounding in the summed float, which could otherwise add a
        // frame: 0.4 s is meant to be 24 steps of 1/60.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            scheduler->update(dt);
    }

    lua_RVBattleField* field = nullptr;
    engine::Scene* scene = nullptr;
    CRVSelectLayer* cross = nullptr;
};

TEST_F(SelectOverlaysTest, TheMapLaysTwoHiddenGridsAndAHiddenCross) {
    CRVTMXTiledMap* map = field->getMap();
    const struct {
        engine::Node* node;
        std::size_t vertices; // inner lines, then the outline, two points a dash
    } grids[] = {
        {map->getSelectGrid(), 2 * (5 + 8) + 8}, // 9 × 6 cells: 5 inner rows, 8 inner columns
        {map->getNumenGrid(), 2 * 5 + 8},        // one column: no inner column line
    };
    for (const auto& g : grids) {
        auto* grid = dynamic_cast<CRVSelectGrid*>(g.node);
        ASSERT_NE(grid, nullptr);
        EXPECT_FALSE(grid->isVisible());
        EXPECT_EQ(grid->getOpacity(), 160);
        EXPECT_EQ(grid->getColor().r, 255);
        // That is 34 points for the grid of nine columns and 18 for the one of a single column.
        EXPECT_EQ(grid->getVertices().size(), g.vertices);
        EXPECT_EQ(grid->getParent(), map);
        EXPECT_TRUE(grid->drawBlend() == engine::kBlendAlphaNonPremultiplied)
            << "opacity 160 blends by alpha";
    }
    auto* grid = dynamic_cast<CRVSelectGrid*>(map->getSelectGrid());
    // The outline of the 576 × 384 rectangle at (64, 0).
    const std::vector<engine::Point>& v = grid->getVertices();
    // Row lines come first in the list. This one lies one tile down the axis and runs from x = 64
    // to 64 + 576 = 640.
    EXPECT_EQ(v[0], engine::Point(64, 64)); // the first inner row line
    EXPECT_EQ(v[1], engine::Point(640, 64));
    grid->setOpacity(255);
    EXPECT_TRUE(grid->drawBlend() == engine::BlendFunc{}) << "opaque draws premultiplied";
    grid->setOpacityModifyRGB(true);
    EXPECT_FALSE(grid->isOpacityModifyRGB());
    // The refused call must also leave the existing lines alone, which the vertex count after it
    // checks.
    EXPECT_FALSE(grid->init(engine::Rect(0, 0, 1, 1), engine::Size(64, 64), {255, 255, 255, 255}, 0))
        << "a grid is made once";
    EXPECT_EQ(grid->getVertices().size(), 2u * (5 + 8) + 8);

    EXPECT_FALSE(cross->isVisible());
    EXPECT_EQ(cross->getTag(), 10100);
    EXPECT_EQ(cross->getZOrder(), 10100);
    EXPECT_EQ(cross->getColumnBar()->getContentSize(), engine::Size(64, 384));
    EXPECT_EQ(cross->getRowBar()->getContentSize(), engine::Size(576, 64));
    EXPECT_EQ(cross->getColumnBar()->getOpacity(), 90);
    // (-1, -1) stands for no cell yet; the first move's direction is worked out from it.
    EXPECT_EQ(cross->getLastCell(), engine::Point(-1, -1));
}

TEST_F(SelectOverlaysTest, AHiddenCrossShowsAndBlinksAVisibleOneGlides) {
    // The two flags show the column bar and the row bar. Each bar moves along one axis only: the
    // column goes to x = 3 × 64 = 192, the row to y = 2 × 64 = 128.
    cross->moveTo(engine::Point(3, 2), true, true);
    EXPECT_TRUE(cross->isVisible());
    EXPECT_EQ(cross->getColumnBar()->getPosition(), engine::Point(192, 0));
    EXPECT_EQ(cross->getRowBar()->getPosition(), engine::Point(64, 128));
    frames(0.4f);
    EXPECT_NEAR(cross->getColumnBar()->getOpacity(), 30, 3) << "the blink's low point";
    frames(0.4f);
    EXPECT_NEAR(cross->getColumnBar()->getOpacity(), 90, 3);
    // The same cell again changes nothing.
    const int running =
        engine::Director::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(
            cross->getColumnBar());
    // Both flags are false, yet the column stays visible: a repeated cell is ignored before the
    // flags are applied, and no second blink is added.
    cross->moveTo(engine::Point(3, 2), false, false);
    EXPECT_TRUE(cross->getColumnBar()->isVisible());
    EXPECT_EQ(engine::Director::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(
                  cross->getColumnBar()),
              running);
    // Another cell: the bars glide there in 0.05 s; only the row shows.
    cross->moveTo(engine::Point(5, 4), false, true);
    EXPECT_EQ(cross->getColumnBar()->getPosition(), engine::Point(192, 0));
    // Five frames are run, about 0.083 s, which is enough for the 0.05 s glide to reach 5 × 64 =
    // 320 and 4 × 64 = 256.
    frames(0.07f);
    EXPECT_EQ(cross->getColumnBar()->getPosition(), engine::Point(320, 0));
    EXPECT_EQ(cross->getRowBar()->getPosition(), engine::Point(64, 256));
    EXPECT_FALSE(cross->getColumnBar()->isVisible());
    EXPECT_TRUE(cross->getRowBar()->isVisible());
    // Hiding stops the blink.
    cross->setIsVisible(false);
    EXPECT_EQ(engine::Director::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(
                  cross->getColumnBar()),
              0);
}

// The rounded ends point the way the cross moves.
TEST_F(SelectOverlaysTest, TheBarsTurnTheWayTheCrossMoves) {
    // The order matters, as each move is judged against the one before it. Sideways moves turn
    // only the column bar (180 for right, 0 for left), and vertical ones only the row bar (0 for
    // up, 180 for down).
    const struct {
        float x, y;
        float column, row;
    } moves[] = {
        {3, 2, 180, 0},     // from (-1, -1): right and up
        {6, 2, 180, 0},     // right
        {4, 2, 0, 0},       // left
        {4, 1, 0, 180},     // down
        {4.05f, 1, 0, 180}, // within 0.1: unchanged
        {4.05f, 3, 0, 0},   // up
    };
    for (const auto& m : moves) {
        cross->moveTo(engine::Point(m.x, m.y), true, true);
        // No frame is stepped here, so the rotation must be set at once, even when the bars
        // themselves glide.
        EXPECT_EQ(cross->getColumnBar()->getRotation(), m.column) << m.x << "," << m.y;
        EXPECT_EQ(cross->getRowBar()->getRotation(), m.row) << m.x << "," << m.y;
    }
}

TEST_F(SelectOverlaysTest, AdjustingTheScaleWidensTheColumnAndHeightensTheRow) {
    // The factor counts tiles across the bar: 3 × 64 = 192 wide, with the length kept. The first
    // flag selects the column bar and the second the row bar, so each call leaves the other bar as
    // it was.
    cross->adjustScale(3, true, false);
    EXPECT_EQ(cross->getColumnBar()->getContentSize(), engine::Size(192, 384));
    EXPECT_EQ(cross->getRowBar()->getContentSize(), engine::Size(576, 64));
    cross->adjustScale(2, false, true);
    EXPECT_EQ(cross->getRowBar()->getContentSize(), engine::Size(576, 128));
}

} // namespace
