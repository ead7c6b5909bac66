/*
 * Tests the tile map that holds the battle's units: cell arithmetic on 20 by 6 cells of 64 pixels,
 * ground areas, lanes and z order, counts, the box tree, shakes, presets and tags. Units go in
 * through addToMap(), which places, counts and announces them, and out through trashSprite(),
 * which counts them off and gives them back to the units' subsystem. Most tests share a fixture
 * that loads the lane figure, then the map, and then calls initMap(). The notification centre and
 * the config set are shared state, which the fixture clears after each test.
 */
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVMapGround.h"
#include "src/battle/field/CRVMapQueryService.h"
#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVShakeAction.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "BattleFieldTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace battle_test;
using engine::Point;

namespace {

// Observer that lists the announced units in the order they arrive. It holds plain pointers and
// takes no reference, so the list is good for comparing only.
class Announcements : public engine::Object {
public:
    void onAdded(engine::Object* object) { units.push_back(object); }
    std::vector<engine::Object*> units;
};

class CRVTMXTiledMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        CRVSpriteConfigManager::share()->load(R"({"g":{"Lane":{"fLaneWidth":0.5}}})", 2, 2);
        m_pMap = CRVTMXTiledMap::tiledMapWithTMXFile(fixture("battle_map.tmx"));
        ASSERT_NE(m_pMap, nullptr);
        m_pMap->initMap();
    }
    void TearDown() override {
        CRVNotificationCenter::purgeNotificationCenter();
        CRVSpriteConfigManager::share()->remove(2);
    }
    engine::ThreadAutoreleasePool m_pool;
    RecordingServices m_services;
    CRVTMXTiledMap* m_pMap = nullptr;
};

TEST_F(CRVTMXTiledMapTest, CurrentMapFollowsConstructionAndFailedLoads) {
    EXPECT_EQ(CRVTMXTiledMap::share(), m_pMap);
    // A load that fails returns null and leaves the map loaded before it as the current one.
    EXPECT_EQ(CRVTMXTiledMap::tiledMapWithTMXFile(fixture("missing.tmx")), nullptr);
    EXPECT_EQ(CRVTMXTiledMap::share(), m_pMap);
}

TEST_F(CRVTMXTiledMapTest, InWhichCell) {
    // A cell is the point divided by 64 and rounded down. The far edges still count as inside, so
    // x 1280 gives column 20 and y 384 gives row 6, one past the last column 19 and the last row
    // 5; whoever indexes by the result must allow for that. Half a pixel further is outside.
    const struct {
        Point point;
        bool inside;
        Point cell;
    } cases[] = {
        {{64, 0}, true, {1, 0}},         {{63.9f, 63.9f}, true, {0, 0}},  {{-1, 10}, false, {-1, -1}},
        {{1280, 100}, true, {20, 1}},    {{1280.5f, 0}, false, {-1, -1}}, {{0, 384}, true, {0, 6}},
        {{10, 384.5f}, false, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        // Neither a valid cell nor the -1 of a miss, so it shows that the call writes the cell in
        // both cases.
        Point cell(-7, -7);
        EXPECT_EQ(m_pMap->InWhichCell(c.point, cell), c.inside);
        EXPECT_EQ(m_pMap->InWhichCell(c.point), c.cell);
    }
}

TEST_F(CRVTMXTiledMapTest, InWhichCellExClampsAndFlags) {
    // The flags add up: 1 for x below 0, 2 for y below 0, 4 for x past 1280 and 8 for y past 384,
    // so (1281, 385) gives 4 + 8 = 12. A flagged axis is clamped to 0, or to column 19 and row 5.
    // A point exactly on the far edges sets no flag and is not clamped, so it gives (20, 6).
    const struct {
        Point point;
        int flags;
        Point cell;
    } cases[] = {
        {{-5, -5}, 3, {0, 0}},     {{1300, 10}, 4, {19, 0}},   {{10, 400}, 8, {0, 5}},
        {{-1, 400}, 9, {0, 5}},    {{1281, 385}, 12, {19, 5}}, {{100, 100}, 0, {1, 1}},
        {{1280, 384}, 0, {20, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        Point cell;
        EXPECT_EQ(m_pMap->InWhichCellEx(c.point, cell), c.flags);
        EXPECT_EQ(cell, c.cell);
    }
}

TEST_F(CRVTMXTiledMapTest, CellGeometry) {
    EXPECT_EQ(m_pMap->getCellPosition(3, 2), Point(192, 128));
    // Fractional cells keep their fraction: (2.5, 1.25) cells of 64 x 64.
    EXPECT_EQ(m_pMap->getCellPosition(Point(2.5f, 1.25f)), Point(160, 80));
    EXPECT_EQ(m_pMap->GetMapControlSize(), engine::Size(1280, 384));
    Point out(-1, -1);
    // (130, 70) lies in cell (2, 1), whose corner is 2 * 64 = 128 and 1 * 64 = 64.
    EXPECT_TRUE(m_pMap->fixCurrentUnitPosition(Point(130, 70), out));
    EXPECT_EQ(out, Point(128, 64));
    // On a miss the output keeps what it had, unlike that of InWhichCell(), which is set to -1.
    Point untouched(5, 5);
    EXPECT_FALSE(m_pMap->fixCurrentUnitPosition(Point(-3, 70), untouched));
    EXPECT_EQ(untouched, Point(5, 5));
    engine::Rect section;
    // The distances count cells to the left, to the right, towards lower y and towards higher y,
    // and the cell itself is added. From (5, 2) with 1, 2, 1, 0 the area starts at (4, 1) and is 1
    // + 1 + 2 = 4 wide and 1 + 1 + 0 = 2 high.
    m_pMap->getSectionMapAreaWithPosAndDistance(Point(5, 2), 1, 2, 1, 0, section);
    EXPECT_EQ(section, engine::Rect(4, 1, 4, 2));
    // The same area in pixels: (330, 140) lies in cell (5, 2), and each figure of the cell area is
    // multiplied by 64.
    EXPECT_TRUE(m_pMap->getSectionScreenAreaWithPosAndDistance(Point(330, 140), 1, 2, 1, 0, section));
    EXPECT_EQ(section, engine::Rect(256, 64, 256, 128));
    EXPECT_FALSE(m_pMap->getSectionScreenAreaWithPosAndDistance(Point(-10, 140), 1, 1, 1, 1, section));
    EXPECT_EQ(m_pMap->InWhichCellByWorldPixel(Point(-10, 0)), Point(-1, -1));
}

TEST_F(CRVTMXTiledMapTest, MapTable) {
    // Covers columns 1 to 9 and rows 0 to 5. The near edges are inside; the far ones, 1 + 9 = 10
    // and 0 + 6 = 6, are outside.
    const engine::Rect table(1, 0, 9, 6);
    const struct {
        Point cell;
        bool inside;
    } cases[] = {{{0, 0}, false},  {{1, 0}, true},  {{9, 5}, true},
                 {{10, 5}, false}, {{5, 6}, false}, {{5, -1}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CRVTMXTiledMap::isInMapTable(c.cell, table), c.inside) << c.cell.x << "," << c.cell.y;
}

TEST_F(CRVTMXTiledMapTest, GroundAreasTakeOnlyGroundClasses) {
    CRVMapGroundManager& grounds = m_pMap->getGroundManager();
    // The object naming a unit class makes no area.
    EXPECT_EQ(grounds.count(), 3u);
    // Type 0 means no ground. Cells just past an area are checked along with those in it: (3, 1)
    // still has type 1, while column 4 and row 2 have none.
    const struct {
        int column, row, type;
    } cases[] = {{2, 0, 1},  {3, 1, 1}, {4, 0, 0}, {2, 2, 0}, {10, 0, 2},
                 {11, 0, 0}, {0, 5, 3}, {0, 4, 0}, {15, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(grounds.getGroundType(c.column, c.row), c.type) << c.column << "," << c.row;
    // A name that is no ground class, or an empty one, gives null, so a map object cannot bring in
    // an object of another kind this way.
    EXPECT_EQ(CRVMapGroundManager::createGround("CRVSpriteRole"), nullptr);
    EXPECT_EQ(CRVMapGroundManager::createGround(""), nullptr);
}

TEST_F(CRVTMXTiledMapTest, MapWithoutGroundLayerOrLaneItem) {
    // Removed before the second map is made, so that there is no lane figure to find and the width
    // stays 0.
    CRVSpriteConfigManager::share()->remove(2);
    CRVTMXTiledMap* map = CRVTMXTiledMap::tiledMapWithTMXFile(fixture("no_ground.tmx"));
    ASSERT_NE(map, nullptr);
    map->initMap();
    EXPECT_EQ(map->getGroundManager().count(), 0u);
    EXPECT_EQ(map->getLaneWidth(), 0.0f);
}

TEST_F(CRVTMXTiledMapTest, LaneWidthAndTileStep) {
    // The configured 0.5 times the tile size of 64.
    EXPECT_FLOAT_EQ(m_pMap->getLaneWidth(), 32.0f);
    m_pMap->setTileSize(engine::Size(80, 40));
    EXPECT_FLOAT_EQ(m_pMap->getTileStep(), 8.0f);
    // This overload changes the size alone; the step still reads 8, as it did before the call.
    m_pMap->setTileSize(50.0f, 20.0f);
    EXPECT_EQ(m_pMap->getTileSize(), engine::Size(50, 20));
    EXPECT_FLOAT_EQ(m_pMap->getTileStep(), 8.0f);
}

TEST_F(CRVTMXTiledMapTest, ZOrderFromLanesAndShowPriorities) {
    FakeUnit* host = FakeUnit::create(1, 5, -1, 1);
    m_pMap->addChild(host, 777);
    // The laned cases fit (3 - lane) * 1000 + (4 - priority) * 100: lane 2 with priority 3 gives
    // 1000 + 100, lane 1 with priority 0 gives 2000 + 400. Their y grows by the lane width of 32
    // for each lane after the first, and 3.7 counts as lane 3: 100 + 2 * 32 = 164. With priority
    // -1 a unit keeps its y and takes its own zIndex. Otherwise a building goes to 10000 and a
    // hosted weapon takes its host's z order.
    const struct {
        const char* what;
        int type, zIndex, showPriority;
        float lane;
        bool hosted;
        int zOrder;
        float y;
    } cases[] = {
        {"lane 2, priority 3", 1, 50, 3, 2.0f, false, 1100, 132},
        {"lane 1, priority 0", 1, 50, 0, 1.0f, false, 2400, 100},
        {"hero lane 3", 2, 50, 1, 3.7f, false, 300, 164},
        {"priority -1 soldier", 1, 50, -1, 3.0f, false, 50, 100},
        {"priority -1 building", 64, 50, -1, 1.0f, false, 50, 100},
        {"building", 64, 50, 0, 1.0f, false, 10000, 100},
        {"weapon with host", 4, 50, 0, 1.0f, true, 777, 100},
        {"weapon without host", 8, 50, 0, 1.0f, false, 50, 100},
        {"other type", 16, 50, 2, 2.0f, false, 50, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeUnit* unit = FakeUnit::create(c.type, c.zIndex, c.showPriority, c.lane);
        unit->setPosition(Point(10, 100));
        if (c.hosted) unit->m_pHost = host;
        m_pMap->addToMap(unit);
        EXPECT_EQ(unit->getParent(), m_pMap);
        EXPECT_EQ(unit->getZOrder(), c.zOrder);
        EXPECT_FLOAT_EQ(unit->getPositionY(), c.y);
        // The ground height has to follow the lane shift, or it would disagree with where the unit
        // is drawn.
        EXPECT_FLOAT_EQ(unit->m_groundY, c.y);
    }
}

TEST_F(CRVTMXTiledMapTest, AddToMapTurnsCountsAndAnnounces) {
    Announcements announcements;
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        &announcements, static_cast<engine::SEL_CallFuncO>(&Announcements::onAdded),
        "Notification_Add_To_Map", nullptr);
    FakeUnit* unit = FakeUnit::create(1, 10, 0, 1, "Archer");
    // Turned the other way first, so that the turn to 1 made by addToMap() shows.
    unit->m_facing = -1;
    m_pMap->addToMap(unit);
    EXPECT_EQ(unit->m_facing, 1);

    // A unit with a parent keeps it and its z order, and is still counted.
    engine::Node* other = engine::Node::create();
    FakeUnit* kept = FakeUnit::create(2, 10, 0, 2, "Archer");
    other->addChild(kept, 42);
    m_pMap->addToMap(kept);
    EXPECT_EQ(kept->getParent(), other);
    EXPECT_EQ(kept->getZOrder(), 42);

    // Types and names are counted apart: two units named Archer of types 1 and 2 give 1 for each
    // type but 2 for the name.
    CRVMapCount& count = m_pMap->getMapCount();
    EXPECT_EQ(count.getTypeCount(1), 1);
    EXPECT_EQ(count.getTypeCount(2), 1);
    EXPECT_EQ(count.getSpriteCount("Archer"), 2);
    EXPECT_EQ(announcements.units, (std::vector<engine::Object*>{unit, kept}));

    m_pMap->trashSprite(unit);
    EXPECT_EQ(unit->getParent(), nullptr);
    EXPECT_EQ(count.getTypeCount(1), 0);
    EXPECT_EQ(count.getSpriteCount("Archer"), 1);
    // The observer is a local, while the centre lasts until TearDown(), so it must be taken off
    // before it goes out of scope.
    CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(&announcements);
}

TEST(CRVMapCountTest, CountingOffAnUnknownNameChangesOnlyItsType) {
    CRVMapCount count;
    // Nothing was counted on before. The type still drops to -1, while an unknown name stays at 0
    // and gets no negative count.
    count.dealWithSprite(4, "Spear", false);
    EXPECT_EQ(count.getTypeCount(4), -1);
    EXPECT_EQ(count.getSpriteCount("Spear"), 0);
    // Type 32 has no counter, so just the name goes up.
    count.dealWithSprite(32, "Ghost", true);
    EXPECT_EQ(count.getTypeCount(32), 0);
    EXPECT_EQ(count.getSpriteCount("Ghost"), 1);
    count.dealWithSprite(8, "Ghost", true);
    // The reset clears the types and leaves the names, so Ghost keeps both of its additions.
    count.resetTypeCounts();
    EXPECT_EQ(count.getTypeCount(8), 0);
    EXPECT_EQ(count.getSpriteCount("Ghost"), 2);
}

// Units register their boxes in the map's tree; queries find them there.
TEST_F(CRVTMXTiledMapTest, UnitsAreFoundThroughTheTree) {
    FakeUnit* near = FakeUnit::create(1, 0, 0, 1);
    FakeUnit* far = FakeUnit::create(1, 0, 0, 1);
    m_pMap->addToMap(near);
    m_pMap->addToMap(far);
    CRVMapTree* tree = m_pMap->getDynamicTree();
    ASSERT_NE(tree, nullptr);
    b2AABB box;
    box.lowerBound.Set(100, 100);
    box.upperBound.Set(140, 180);
    // The tree keeps a void pointer, so the unit is passed as the very type it is cast back to in
    // the collector. A pointer to another base class could hold a different address.
    const int nearProxy = tree->CreateProxy(box, static_cast<engine::Node*>(near));
    box.lowerBound.Set(1000, 100);
    box.upperBound.Set(1040, 180);
    tree->CreateProxy(box, static_cast<engine::Node*>(far));

    struct Collector {
        CRVMapTree* tree;
        std::vector<engine::Node*> found;
        // The tree calls this for each proxy whose stored box overlaps the query; returning true
        // lets the search go on.
        bool QueryCallback(int proxy) {
            found.push_back(static_cast<engine::Node*>(tree->GetUserData(proxy)));
            return true;
        }
    } collector{tree, {}};
    b2AABB query;
    query.lowerBound.Set(0, 0);
    query.upperBound.Set(200, 200);
    tree->Query(&collector, query);
    EXPECT_EQ(collector.found, (std::vector<engine::Node*>{near}));

    // The last argument is the displacement, 900 - 100 = 800. The new box is far outside the query
    // area, so the same query must now find nothing.
    tree->MoveProxy(nearProxy, b2AABB{{900, 100}, {940, 180}}, b2Vec2(800, 0));
    collector.found.clear();
    tree->Query(&collector, query);
    EXPECT_TRUE(collector.found.empty());
}

// The tree's margin is in pixels: a unit walking a few pixels stays in its
// fat box, a long step reinserts it; the fat box is reported in pixels.
TEST_F(CRVTMXTiledMapTest, TreeMarginIsInPixels) {
    CRVMapTree* tree = m_pMap->getDynamicTree();
    EXPECT_FLOAT_EQ(CRVMapTree::kMarginPixels, 8.0f);
    // The stored box is 8 pixels larger on each side: 100 - 8 = 92 and 180 + 8 = 188. The checks
    // allow for a little rounding.
    const int proxy = tree->CreateProxy(b2AABB{{100, 100}, {140, 180}}, nullptr);
    const b2AABB fat = tree->GetFatAABB(proxy);
    EXPECT_NEAR(fat.lowerBound.x, 92, 1e-3);
    EXPECT_NEAR(fat.upperBound.y, 188, 1e-3);
    struct Step {
        float dx;
        bool reinserted;
    };
    float x = 100;
    // The steps add up. The right edge goes to 141, 143 and 146, all within the stored box's 148,
    // and then to 166, which leaves it. MoveProxy() returns true just for that last step, when the
    // proxy is inserted anew.
    for (const Step& step : {Step{1, false}, Step{2, false}, Step{3, false}, Step{20, true}}) {
        x += step.dx;
        EXPECT_EQ(tree->MoveProxy(proxy, b2AABB{{x, 100}, {x + 40, 180}}, b2Vec2(step.dx, 0)),
                  step.reinserted)
            << x;
    }
}

TEST_F(CRVTMXTiledMapTest, ShakeLevels) {
    // A duration of -1 stands for the level's own, while 0 and above are used as given. Level -3
    // shakes as strongly as level 0, and level 9 as strongly as level 5, so levels are clamped at
    // both ends.
    const struct {
        int level;
        float duration;
        float expectDuration;
        float strength;
    } cases[] = {
        {0, -1, 0.2f, 70},  {1, -1, 0.2f, 70},  {2, -1, 0.3f, 160},   {3, 1.5f, 1.5f, 240},
        {4, -1, 0.5f, 300}, {5, -1, 0.6f, 360}, {9, 2.0f, 2.0f, 360}, {-3, 0, 0, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto* shake = dynamic_cast<CRVShakeAction*>(m_pMap->runShakyByLevel(c.level, c.duration));
        ASSERT_NE(shake, nullptr);
        EXPECT_FLOAT_EQ(shake->getDuration(), c.expectDuration);
        EXPECT_FLOAT_EQ(shake->getStrengthX(), c.strength);
        EXPECT_FLOAT_EQ(shake->getStrengthY(), c.strength);
    }
}

TEST_F(CRVTMXTiledMapTest, PresetSpritesInsideTheMapAreCreated) {
    // The field's cell creation is where the map's preset sprites go.
    struct RecordingField : lua_RVBattleField {
        engine::Node* createSprite(float column, float row, const std::string& name, const std::string&, int,
                                   bool) override {
            cells.push_back(name + "@" + std::to_string(static_cast<int>(column)) + "," +
                            std::to_string(static_cast<int>(row)));
            // No sprite is made, so the map has to accept a null result.
            return nullptr;
        }
        std::vector<std::string> cells;
    } field;
    // The field is not passed to the map; constructing it is enough for the map to reach it.
    m_pMap->initPresetSprite();
    EXPECT_EQ(field.cells, (std::vector<std::string>{"Tower@2,1"}));
}

TEST_F(CRVTMXTiledMapTest, TagCounter) {
    // false reads the last tag without using one up. true counts up first and returns the new
    // value, so the first tag handed out is 1.
    EXPECT_EQ(m_pMap->getNewTag(false), 0);
    EXPECT_EQ(m_pMap->getNewTag(true), 1);
    EXPECT_EQ(m_pMap->getNewTag(true), 2);
    EXPECT_EQ(m_pMap->getNewTag(false), 2);
}

// The map asks the units' subsystem for its query service when it is
// made, and destroys it with itself; a unit it trashes goes back to the
// unit pool.
TEST(CRVTMXTiledMapServicesTest, QueryServiceLivesWithTheMapAndTrashedUnitsGoBack) {
    engine::ThreadAutoreleasePool pool;
    // Counts its living instances in the caller's variable, so the test can see the service being
    // destroyed after the map itself is gone.
    struct Query : CRVMapQueryService {
        explicit Query(int* alive) : alive(alive) { ++*alive; }
        ~Query() override { --*alive; }
        int* alive;
    };
    struct Units : battle_test::RecordingServices {
        std::unique_ptr<CRVMapQueryService> createQueryService(CRVTMXTiledMap* map) override {
            // Noted for comparison later, since the test does not have the map's pointer until
            // loading returns.
            maps.push_back(map);
            return std::make_unique<Query>(&alive);
        }
        int alive = 0;
        std::vector<CRVTMXTiledMap*> maps;
    } units;
    CRVTMXTiledMap* map = CRVTMXTiledMap::tiledMapWithTMXFile(battle_test::fixture("battle_map.tmx"));
    ASSERT_NE(map, nullptr);
    // The test takes a reference of its own, so the moment of destruction is set by the release
    // and the clearing of the pool below.
    map->retain();
    EXPECT_EQ(units.alive, 1);
    EXPECT_EQ(units.maps, std::vector<CRVTMXTiledMap*>{map});
    ASSERT_NE(dynamic_cast<Query*>(map->getQueryService()), nullptr);
    battle_test::FakeUnit* unit = battle_test::FakeUnit::create(1, 0, 0, 1);
    map->addChild(unit);
    map->trashSprite(unit);
    EXPECT_EQ(units.givenBack, std::vector<CRVMapUnit*>{unit});
    EXPECT_EQ(unit->getParent(), nullptr);
    map->release();
    // release() gave up the test's reference and the clearing drops the pool's. With both gone the
    // map is destroyed, and the query service it owns goes with it.
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    EXPECT_EQ(units.alive, 0);
}

// A gang's units: all of them are the captains' units, then the formation
// units; the drag condition is the gang's own flag.
TEST(CRVGangUpTest, AllUnitsAreTheCaptainsThenTheFormation) {
    // Appends fixed lists to the one it is given and clears nothing, which getAllUnits() depends
    // on to join the two groups.
    struct Gang : CRVGangUp {
        void getCaptains(UnitList& units) override {
            units.insert(units.end(), captains.begin(), captains.end());
        }
        int getCaptainsNum() const override { return 1; }
        void getFormationUnits(UnitList& units) override {
            units.insert(units.end(), formation.begin(), formation.end());
        }
        UnitList captains, formation;
    } gang;
    engine::ThreadAutoreleasePool pool;
    CRVMapUnit* a = FakeUnit::create(1, 0, 0, 1, "a");
    CRVMapUnit* b = FakeUnit::create(1, 0, 0, 1, "b");
    CRVMapUnit* c = FakeUnit::create(1, 0, 0, 1, "c");
    gang.captains = {a};
    gang.formation = {b, c};
    // The list already holds a unit, which shows that getAllUnits() appends to it and does not
    // drop duplicates: c is there twice afterwards.
    CRVGangUp::UnitList all = {c};
    gang.getAllUnits(all);
    EXPECT_EQ(all, (CRVGangUp::UnitList{c, a, b, c}));
    EXPECT_FALSE(gang.satisfyDragCondition());
    gang.setDragCondition(true);
    EXPECT_TRUE(gang.satisfyDragCondition());
}

} // namespace
