/*
 * Checks map loading from the XML text up to the finished TiledMap. Some tests read fixture files,
 * others build a map text with mapText, and both go either through TiledMap or straight to
 * TMXReader, which fills a plain TiledMapInfo. The accepted maps are checked for tile ids,
 * positions, tile set rectangles and object values; the refused ones cover broken XML, unsupported
 * kinds of map and sizes that would ask for too much memory. Where the reason for a result
 * matters, a log hook gathers the messages.
 */
#include "engine/tilemap/TiledMap.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/sprite/Image.h"
#include "engine/tilemap/TMXReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

// VEK2_SOURCE_DIR comes from the build, so the fixtures are found whatever folder the tests run
// in.
std::string fixture(const std::string& name) {
    return std::string(VEK2_SOURCE_DIR) + "/tests/engine/tilemap/fixtures/" + name;
}

// Object values are compared as text, which also checks how numbers are written out. The
// dictionary must not be null, so tests assert that where a lookup could fail.
std::string value(Dictionary* dict, const char* key) {
    return dict->valueForKey(key)->getCString();
}

class TiledMapTest : public ::testing::Test {
protected:
    // A member, so that it outlives the test body: the bodies use what create() returns without
    // releasing it.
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
        // 4 x 3 tiles of 32 pixels make 128 x 96.
        EXPECT_EQ(map->getContentSize().width, 128);
        EXPECT_EQ(map->getContentSize().height, 96);
        TiledLayer* layer = map->layerNamed("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->tileGIDAt(Point(0, 0)), 1u);
        EXPECT_EQ(layer->tileGIDAt(Point(3, 0)), 4u);
        EXPECT_EQ(layer->tileGIDAt(Point(1, 1)), 1u);
        // The same cell twice: tileGIDAt strips the flip bits, tileGIDAtWithFlags keeps them. A
        // caller that compares ids wants the first.
        EXPECT_EQ(layer->tileGIDAt(Point(0, 2)), 3u);
        EXPECT_EQ(layer->tileGIDAtWithFlags(Point(0, 2)), 3u | kTileFlippedHorizontally);
        // Column 4 is one past the last and -1 one before the first. Both answer 0, the id of an
        // empty cell.
        EXPECT_EQ(layer->tileGIDAt(Point(4, 0)), 0u);
        EXPECT_EQ(layer->tileGIDAt(Point(-1, 0)), 0u);
        // 8 of the 12 cells are drawn.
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
    // Positions are lower left corners with y growing upwards, so row 0 of 3 lies at (3 - 1 - 0) *
    // 32 = 64 and row 2 at 0.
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
    // The flip bit has to be masked off before the rectangle is worked out. Id 3 is the third tile
    // of a set two columns wide, which puts it at column 0, row 1.
    EXPECT_EQ(inline_.tilesets[0].rectForGID(3 | kTileFlippedHorizontally), Rect(0, 32, 32, 32));
    // 0 means an empty cell and belongs to no set.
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
    // The file counts y downwards from the top and the map upwards from the bottom, so the
    // object's own height is taken off as well.
    EXPECT_EQ(value(tower, "y"), "70"); // 96 - 20 - 6
    EXPECT_EQ(value(tower, "width"), "10");
    EXPECT_EQ(value(tower, "height"), "6");
    EXPECT_EQ(value(tower, "nLevel"), "3");
    Dictionary* flag = group->objectNamed("Flag");
    EXPECT_EQ(value(flag, "y"), "6");
    EXPECT_EQ(value(flag, "width"), "0");
    // A tile object's y is its bottom edge.
    EXPECT_EQ(value(group->objectNamed("Tile"), "y"), "32");
    // A group without objects is still found; a null answer is kept for a name the map does not
    // have.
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
        // A new map each round, so nothing left from one refused text can affect the next.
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
    // The layer states no size of its own and takes the map's 3 x 2.
    EXPECT_EQ(layer->getLayerSize().width, 3);
    EXPECT_EQ(layer->drawnTileCount(), 0u);
}

// Collects the engine log while it lives.
class LogCapture {
public:
    // The hook points at this object, so a capture must stay where it was built. Captures that
    // overlap have to end in reverse order, since each puts back the hook it found.
    LogCapture() {
        m_previous = setLogHook([this](const char* text) { lines.emplace_back(text); });
    }
    ~LogCapture() { setLogHook(m_previous); }
    // Counts lines, not matches: a line that holds the text twice adds one.
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    LogHook m_previous;
};

// Wraps the body in a map of 32 x 32 tiles, with width and height counted in tiles. The body goes
// in as it is, so it must already be valid XML.
std::string mapText(const std::string& body, int width = 4, int height = 1) {
    return R"(<map orientation="orthogonal" width=")" + std::to_string(width) + R"(" height=")" +
           std::to_string(height) + R"(" tilewidth="32" tileheight="32">)" + body + "</map>";
}

// A 64 x 64 picture holds four 32 x 32 tiles, ids 1 to 4; ids past them
// (5, and the largest id a file can hold) are left empty and logged once.
TEST_F(TiledMapTest, IdsPastTheTileSetsStayEmpty) {
    LogCapture capture;
    TiledMap map;
    ASSERT_TRUE(map.initWithXML(mapText(R"(<tileset firstgid="1" name="t" tilewidth="32" tileheight="32">
        <image source="t.png" width="64" height="64"/></tileset>
        <layer name="a" width="4" height="1"><data encoding="csv">1,4,5,536870911</data></layer>)"),
                                ""));
    TiledLayer* layer = map.layerNamed("a");
    ASSERT_NE(layer, nullptr);
    // Ids 1 and 4 are drawn. The other two fall past the set, yet together they give a single log
    // line.
    EXPECT_EQ(layer->drawnTileCount(), 2u);
    EXPECT_EQ(capture.count("no tile set holds"), 1);
    TiledMapInfo info;
    ASSERT_TRUE(TMXReader::parseText(mapText(R"(<tileset firstgid="1" name="t" tilewidth="32" tileheight="32">
        <image source="t.png" width="64" height="64"/></tileset>)"),
                                     "", info));
    EXPECT_NE(info.tilesetForGID(4), nullptr);
    EXPECT_EQ(info.tilesetForGID(5), nullptr);
    // The mask is the largest id left once the flip bits are gone, the extreme case for the range
    // check.
    EXPECT_EQ(info.tilesetForGID(kTileGidMask), nullptr);
}

// Forty empty layers of 4096 x 4096 tiles would ask for gigabytes: the map
// is refused with a log line, and the reader throws nothing.
TEST_F(TiledMapTest, MapsPastTheCellBoundAreRefused) {
    std::string layers;
    for (int i = 0; i < 40; ++i)
        layers += R"(<layer name="l)" + std::to_string(i) + R"(" width="4096" height="4096"/>)";
    LogCapture capture;
    TiledMapInfo info;
    // Each layer has 4096 * 4096 = 16,777,216 cells and would pass alone; the 40 together come to
    // 671,088,640. The bound therefore has to be held against the sum over the layers.
    EXPECT_FALSE(TMXReader::parseText(mapText(layers, 4096, 4096), "", info));
    EXPECT_EQ(capture.count("cells in all"), 1);
    // One full layer is within the bound.
    TiledMapInfo one;
    EXPECT_TRUE(TMXReader::parseText(mapText(R"(<layer name="l" width="4096" height="4096"/>)", 4096, 4096),
                                     "", one));
}

// Tiled may write an image without its size: the picture's own size cuts
// the set (a 96 x 64 picture of 32 x 32 tiles has three columns).
TEST_F(TiledMapTest, PictureWithoutSizeIsMeasured) {
    const std::string dir = testing::TempDir();
    std::vector<unsigned char> pixels(96 * 64 * 4, 255);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 96, 64, 4));
    // The name is joined on directly because TempDir() ends in a separator.
    ASSERT_TRUE(image.saveToFile(dir + "measured.png"));
    TiledMapInfo info;
    ASSERT_TRUE(TMXReader::parseText(mapText(R"(<tileset firstgid="1" name="t" tilewidth="32" tileheight="32">
        <image source="measured.png"/></tileset>)"),
                                     dir, info));
    ASSERT_EQ(info.tilesets.size(), 1u);
    EXPECT_EQ(info.tilesets[0].imageSize, Size(96, 64));
    EXPECT_EQ(info.tilesets[0].columns(), 3);
    // Id 5 is the fifth tile, index 4: with three columns that is column 1, row 1. Three columns
    // by two rows also make 6 the last id and 7 the first outside.
    EXPECT_EQ(info.tilesets[0].rectForGID(5), Rect(32, 32, 32, 32));
    EXPECT_NE(info.tilesetForGID(6), nullptr);
    EXPECT_EQ(info.tilesetForGID(7), nullptr);
    std::remove((dir + "measured.png").c_str());
}

// Properties named like attributes leave the attributes alone and stay
// readable as properties; coordinates keep every digit of the file.
TEST_F(TiledMapTest, ObjectAttributesWinAndKeepTheirPrecision) {
    TiledMap map;
    // 4000 tiles of 32 pixels make a map 128,000 wide, so the large x lies inside it. Six
    // significant digits would turn 123456.75 into 123457.
    ASSERT_TRUE(map.initWithXML(mapText(R"(<objectgroup name="g">
        <object name="Far" type="tower" x="123456.75" y="10.125" width="0.1" height="2">
          <properties><property name="x" value="7"/><property name="type" value="wall"/>
            <property name="properties" value="p"/><property name="nLevel" value="3"/></properties>
        </object></objectgroup>)",
                                        4000, 1),
                                ""));
    TiledObjectGroup* group = map.objectGroupNamed("g");
    ASSERT_NE(group, nullptr);
    Dictionary* far = group->objectNamed("Far");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(value(far, "x"), "123456.75");
    EXPECT_EQ(value(far, "y"), "19.875"); // 32 - 10.125 - 2
    EXPECT_EQ(value(far, "width"), "0.1");
    // The attribute "tower" wins over the property "wall" of the same name. nLevel clashes with
    // nothing, so it can be read from the object directly.
    EXPECT_EQ(value(far, "type"), "tower");
    EXPECT_EQ(value(far, "nLevel"), "3");
    // The properties live in a dictionary of their own inside the object. A property that is
    // itself called "properties" must not take its place, or the cast would give null.
    auto* properties = dynamic_cast<Dictionary*>(far->objectForKey(TiledObjectGroup::kPropertiesKey));
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(value(properties, "x"), "7");
    EXPECT_EQ(value(properties, "type"), "wall");
    EXPECT_EQ(value(properties, "properties"), "p");
    EXPECT_EQ(value(properties, "nLevel"), "3");
}

} // namespace

TEST_F(TiledMapTest, NestingDeeperThanTheLimitIsRefusedBeforeTheXmlParser) {
    std::string text = R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">)";
    // The elements are left open, so the text is bad XML as well. Only the message checked at the
    // end shows that the depth was the reason.
    for (int i = 0; i < 50000; ++i)
        text += "<properties>";
    std::string lines;
    LogHook old = setLogHook([&lines](const char* line) { lines += line; });
    TiledMap map;
    EXPECT_FALSE(map.initWithXML(text, ""));
    // The hook refers to a local string, so it has to be taken out before the function ends.
    setLogHook(old);
    EXPECT_NE(lines.find("nested deeper than 256 levels"), std::string::npos);
}

TEST_F(TiledMapTest, MapSizesThatAreNoNumberOrPastTheCellBoundAreRefused) {
    // One height is too large for any integer type, one width is not a number, and the last pair
    // multiplies to 10,000,000,000 cells. None of the maps has a layer, so the map's own size must
    // be checked.
    const char* sizes[] = {R"(width="4" height="3888888888888888888888888888888888888888888888")",
                           R"(width="nan" height="2")", R"(width="100000" height="100000")"};
    for (const char* size : sizes) {
        const std::string text =
            std::string(R"(<map orientation="orthogonal" )") + size + R"( tilewidth="8" tileheight="8"/>)";
        TiledMap map;
        EXPECT_FALSE(map.initWithXML(text, "")) << size;
    }
}
