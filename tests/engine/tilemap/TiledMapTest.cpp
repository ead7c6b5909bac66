#include "engine/tilemap/TiledMap.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/tilemap/TMXReader.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

std::string fixture(const std::string& name) {
    return std::string(VEK2_SOURCE_DIR) + "/tests/engine/tilemap/fixtures/" + name;
}

std::string value(Dictionary* dict, const char* key) {
    return dict->valueForKey(key)->getCString();
}

class TiledMapTest : public ::testing::Test {
protected:
    ThreadAutoreleasePool m_pool;
};

// Every encoding of the same layer reads the same ids.
TEST_F(TiledMapTest, EveryEncodingReadsTheSameLayer) {
    for (const char* name :
         {"layer_xml.tmx", "layer_csv.tmx", "layer_base64.tmx", "layer_zlib.tmx", "layer_gzip.tmx"}) {
        SCOPED_TRACE(name);
        TiledMap* map = TiledMap::create(fixture(name));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize().width, 4);
        EXPECT_EQ(map->getMapSize().height, 3);
        EXPECT_EQ(map->getTileSize().width, 32);
        EXPECT_EQ(map->getContentSize().width, 128);
        EXPECT_EQ(map->getContentSize().height, 96);
        TiledLayer* layer = map->layerNamed("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->tileGIDAt(Point(0, 0)), 1u);
        EXPECT_EQ(layer->tileGIDAt(Point(3, 0)), 4u);
        EXPECT_EQ(layer->tileGIDAt(Point(1, 1)), 1u);
        EXPECT_EQ(layer->tileGIDAt(Point(0, 2)), 3u);
        EXPECT_EQ(layer->tileGIDAtWithFlags(Point(0, 2)), 3u | kTileFlippedHorizontally);
        EXPECT_EQ(layer->tileGIDAt(Point(4, 0)), 0u);
        EXPECT_EQ(layer->tileGIDAt(Point(-1, 0)), 0u);
        EXPECT_EQ(layer->drawnTileCount(), 8u);
        EXPECT_FLOAT_EQ(layer->getLayerOpacity(), 0.5f);
        EXPECT_STREQ(layer->propertyNamed("depth")->getCString(), "7");
        EXPECT_STREQ(map->propertyNamed("theme")->getCString(), "grass");
    }
}

TEST_F(TiledMapTest, RowZeroIsTheTopRowOfTheMap) {
    TiledMap* map = TiledMap::create(fixture("layer_csv.tmx"));
    ASSERT_NE(map, nullptr);
    TiledLayer* layer = map->layerNamed("ground");
    EXPECT_EQ(layer->positionAt(Point(0, 0)), Point(0, 64));
    EXPECT_EQ(layer->positionAt(Point(3, 2)), Point(96, 0));
}

TEST_F(TiledMapTest, EmbeddedAndExternalTilesets) {
    TiledMapInfo inline_, external;
    ASSERT_TRUE(TMXReader::parseFile(fixture("layer_xml.tmx"), inline_));
    ASSERT_TRUE(TMXReader::parseFile(fixture("layer_zlib.tmx"), external));
    ASSERT_EQ(inline_.tilesets.size(), 1u);
    ASSERT_EQ(external.tilesets.size(), 1u);
    EXPECT_EQ(inline_.tilesets[0].name, "inline");
    EXPECT_EQ(external.tilesets[0].name, "external");
    // Pictures are found beside the file that names them.
    EXPECT_EQ(external.tilesets[0].imageSource, fixture("tiles.png"));
    // Margin 1 and spacing 2: the fourth tile starts at (35, 35).
    EXPECT_EQ(external.tilesets[0].rectForGID(4), Rect(35, 35, 32, 32));
    EXPECT_EQ(inline_.tilesets[0].rectForGID(3 | kTileFlippedHorizontally), Rect(0, 32, 32, 32));
    EXPECT_EQ(inline_.tilesetForGID(0), nullptr);
}

TEST_F(TiledMapTest, ObjectsArriveInMapPixelsFromTheLowerLeft) {
    TiledMap* map = TiledMap::create(fixture("layer_base64.tmx"));
    ASSERT_NE(map, nullptr);
    TiledObjectGroup* group = map->objectGroupNamed("PresetSprites");
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->propertyNamed("kind")->getCString(), "preset");
    ASSERT_EQ(group->getObjects()->count(), 3u);
    Dictionary* tower = group->objectNamed("Tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(value(tower, "type"), "building");
    EXPECT_EQ(value(tower, "x"), "40");
    EXPECT_EQ(value(tower, "y"), "70"); // 96 - 20 - 6
    EXPECT_EQ(value(tower, "width"), "10");
    EXPECT_EQ(value(tower, "height"), "6");
    EXPECT_EQ(value(tower, "nLevel"), "3");
    Dictionary* flag = group->objectNamed("Flag");
    EXPECT_EQ(value(flag, "y"), "6");
    EXPECT_EQ(value(flag, "width"), "0");
    // A tile object's y is its bottom edge.
    EXPECT_EQ(value(group->objectNamed("Tile"), "y"), "32");
    TiledObjectGroup* ground = map->objectGroupNamed("GroundLayer");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getObjects()->count(), 0u);
    EXPECT_EQ(map->objectGroupNamed("Missing"), nullptr);
}

TEST_F(TiledMapTest, BrokenInputIsRefused) {
    EXPECT_EQ(TiledMap::create(fixture("bad_zlib.tmx")), nullptr);
    EXPECT_EQ(TiledMap::create(fixture("missing.tmx")), nullptr);
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"not xml", "<map"},
        {"no map", "<tileset/>"},
        {"isometric", R"(<map orientation="isometric" width="2" height="2" tilewidth="8" tileheight="8"/>)"},
        {"infinite",
         R"(<map orientation="orthogonal" infinite="1" width="2" height="2" tilewidth="8" tileheight="8"/>)"},
        {"no size", R"(<map orientation="orthogonal" tilewidth="8" tileheight="8"/>)"},
        {"short layer", R"(<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
            <layer name="a" width="2" height="2"><data encoding="csv">1,2,3</data></layer></map>)"},
        {"huge layer", R"(<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
            <layer name="a" width="100000" height="100000"><data encoding="csv">1</data></layer></map>)"},
        {"unknown encoding",
         R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">
            <layer name="a"><data encoding="hex">01</data></layer></map>)"},
        {"missing tileset file",
         R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">
            <tileset firstgid="1" source="nowhere.tsx"/></map>)"},
    };
    for (const Case& c : cases) {
        TiledMap map;
        EXPECT_FALSE(map.initWithXML(c.text, "")) << c.name;
    }
}

TEST_F(TiledMapTest, LayerWithoutDataIsEmpty) {
    TiledMap map;
    ASSERT_TRUE(
        map.initWithXML(R"(<map orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8">
        <layer name="empty"/></map>)",
                        ""));
    TiledLayer* layer = map.layerNamed("empty");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLayerSize().width, 3);
    EXPECT_EQ(layer->drawnTileCount(), 0u);
}

} // namespace
