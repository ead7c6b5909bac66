/*
 * Fills a TiledMapInfo from TMX text. parseFile reads the file and passes its text to parseText,
 * which turns exceptions into false around parseDocument. That checks the map's own attributes,
 * then walks its child elements in document order, appending tile sets, layers and object groups.
 * The map size has to be stored before the walk, because layers take it as their default size and
 * object groups flip y with it. Parsed nodes point into a character buffer beside the document, so
 * what is kept is copied into strings or numbers.
 */
#include "engine/tilemap/TMXReader.h"

#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Image.h"
#include "engine/tilemap/TMXDecode.h"

#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace engine {

namespace {

using XmlNode = rapidxml::xml_node<>;

// Null means the attribute is absent, which callers tell apart from an empty value. The pointer is
// good only while the parsed document and its buffer live.
const char* attr(const XmlNode* node, const char* name) {
    const auto* a = node->first_attribute(name);
    return a ? a->value() : nullptr;
}

std::string attrText(const XmlNode* node, const char* name, const char* def = "") {
    const char* v = attr(node, name);
    return v ? v : def;
}

// The default serves an absent attribute only; text that is present but does not start with a
// number reads as 0.
float attrFloat(const XmlNode* node, const char* name, float def = 0.0f) {
    const char* v = attr(node, name);
    return v ? std::strtof(v, nullptr) : def;
}

double attrDouble(const XmlNode* node, const char* name) {
    const char* v = attr(node, name);
    return v ? std::strtod(v, nullptr) : 0.0;
}

int attrInt(const XmlNode* node, const char* name, int def = 0) {
    const char* v = attr(node, name);
    return v ? std::atoi(v) : def;
}

// Keeps the final slash so that resolve can simply join the parts: "maps/a.tmx" gives "maps/", and
// "a.tmx" gives an empty string.
std::string dirOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An empty name stays empty instead of becoming the bare directory, which lets pictureSize
// recognise a missing source.
std::string resolve(const std::string& dir, const std::string& file) {
    if (file.empty() || file[0] == '/') return file;
    return dir + file;
}

// The shortest text that reads back as the same number: whole numbers
// without a fraction, others with every digit they need.
std::string numberText(double value) {
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    // to_chars writes no terminator, hence the string is built from the end pointer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Appends in file order and keeps duplicate names; an owner without a properties element adds
// nothing.
void readProperties(const XmlNode* owner, TiledProperties& out) {
    const XmlNode* props = owner->first_node("properties");
    if (!props) return;
    for (const XmlNode* p = props->first_node("property"); p; p = p->next_sibling("property")) {
        const char* value = attr(p, "value");
        // Multi-line strings keep their value in the element's text.
        out.emplace_back(attrText(p, "name"), value ? value : p->value());
    }
}

bool readFileText(const std::string& path, std::string& text) {
    FileUtils* files = FileUtils::sharedFileUtils();
    return files->readFile(files->fullPathForFilename(path), text);
}

// The nodes of doc point into buffer, so the caller must keep both alive, and buffer unchanged,
// for as long as it reads the nodes.
bool parseXml(rapidxml::xml_document<>& doc, std::vector<char>& buffer, const std::string& text,
              const std::string& what) {
    // rapidxml parses in place: it writes into the text and needs a terminating zero, so it gets a
    // private copy.
    buffer.assign(text.begin(), text.end());
    buffer.push_back('\0');
    // Has to come before the parse, since rapidxml recurses for nested elements and very deep
    // input could exhaust the stack.
    if (!checkXmlNesting(buffer.data(), buffer.size(), "TMX " + what)) return false;
    try {
        doc.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        log("TMX: %s is not well-formed XML (%s)", what.c_str(), e.what());
        return false;
    }
    return true;
}

// Loads the picture just to learn its size. A failure is logged and gives a default Size, but does
// not make the tile set or the map fail.
Size pictureSize(const std::string& path) {
    Image image;
    if (path.empty() || !image.initWithImageFile(path)) {
        log("TMX: cannot read the size of the picture %s", path.c_str());
        return Size();
    }
    return Size(static_cast<float>(image.getWidth()), static_cast<float>(image.getHeight()));
}

// Shared by embedded and external tile sets. dir must be the directory of the file that holds
// node, because the picture's path is relative to that file. firstGid is left to readTileset.
void readTilesetBody(const XmlNode* node, const std::string& dir, TiledTilesetInfo& set) {
    set.name = attrText(node, "name");
    set.tileSize = Size(attrFloat(node, "tilewidth"), attrFloat(node, "tileheight"));
    set.spacing = attrInt(node, "spacing");
    set.margin = attrInt(node, "margin");
    readProperties(node, set.properties);
    if (const XmlNode* image = node->first_node("image")) {
        set.imageSource = resolve(dir, attrText(image, "source"));
        set.imageSize = Size(attrFloat(image, "width"), attrFloat(image, "height"));
        // Tiled may leave the size out; the picture knows it.
        if (set.imageSize.width <= 0 || set.imageSize.height <= 0)
            set.imageSize = pictureSize(set.imageSource);
    }
}

// The first id comes from the map's own element even for an external set, because it depends on
// the map that uses the set; the rest then comes from the external file. The set is appended only
// after everything was read, so a failure adds none.
bool readTileset(const XmlNode* node, const std::string& dir, TiledMapInfo& info) {
    TiledTilesetInfo set;
    set.firstGid = static_cast<uint32_t>(std::strtoul(attrText(node, "firstgid", "1").c_str(), nullptr, 10));
    const char* source = attr(node, "source");
    if (source) {
        const std::string path = resolve(dir, source);
        std::string text;
        if (!readFileText(path, text)) {
            log("TMX: tile set file %s not found", path.c_str());
            return false;
        }
        rapidxml::xml_document<> doc;
        std::vector<char> buffer;
        if (!parseXml(doc, buffer, text, path)) return false;
        const XmlNode* root = doc.first_node("tileset");
        if (!root) {
            log("TMX: %s holds no tileset", path.c_str());
            return false;
        }
        // Pictures are looked up from the tile set's file, not the map's: with dir "maps/" and
        // source "sets/a.tsx", they are sought in "maps/sets/". The document is local to this
        // block, so the body must be copied out before it ends.
        readTilesetBody(root, dirOf(path), set);
    } else {
        readTilesetBody(node, dir, set);
    }
    info.tilesets.push_back(std::move(set));
    return true;
}

// Picks the decoder from the encoding and compression attributes. Success does not promise that
// gids holds exactly tiles entries; readLayer compares the count afterwards.
bool decodeData(const XmlNode* data, std::size_t tiles, std::vector<uint32_t>& gids) {
    const std::string encoding = attrText(data, "encoding");
    const std::string compression = attrText(data, "compression");
    if (encoding.empty()) {
        // Without an encoding each cell is a tile element, and one without a gid counts as 0.
        // Stopping at tiles keeps surplus elements from growing the vector past the size already
        // checked.
        for (const XmlNode* t = data->first_node("tile"); t && gids.size() < tiles;
             t = t->next_sibling("tile"))
            gids.push_back(static_cast<uint32_t>(std::strtoul(attrText(t, "gid", "0").c_str(), nullptr, 10)));
        return true;
    }
    if (encoding == "csv") return compression.empty() && tmx::gidsFromCsv(data->value(), gids);
    if (encoding != "base64") {
        log("TMX: unknown layer encoding %s", encoding.c_str());
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!tmx::base64Decode(data->value(), bytes)) return false;
    if (compression == "zlib" || compression == "gzip") {
        std::vector<unsigned char> inflated;
        // Four bytes for each id: a layer of 10 by 10 cells asks for 400 bytes.
        if (!tmx::inflate(bytes, tiles * 4, inflated)) return false;
        bytes.swap(inflated);
    } else if (!compression.empty()) {
        log("TMX: unsupported layer compression %s", compression.c_str());
        return false;
    }
    return tmx::gidsFromBytes(bytes, gids);
}

// Checks the sizes before decoding, so that oversized layers are refused before memory is spent on
// them. The layer joins info only at the end, complete with one id for each cell.
bool readLayer(const XmlNode* node, TiledMapInfo& info) {
    TiledLayerInfo layer;
    layer.name = attrText(node, "name");
    const int w = attrInt(node, "width", static_cast<int>(info.mapSize.width));
    const int h = attrInt(node, "height", static_cast<int>(info.mapSize.height));
    // The signs are tested before the casts, since a negative int would become a huge size_t. A
    // layer of 4096 by 4096 just passes; one of 4097 by 4096 is refused.
    if (w <= 0 || h <= 0 ||
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > TMXReader::kMaxTiles) {
        log("TMX: layer %s has a bad size %dx%d", layer.name.c_str(), w, h);
        return false;
    }
    // Layers that each pass the limit could still add up without bound, so the earlier ones are
    // counted too. Their gids were filled up to full size, so the count is exact: after one layer
    // of 4096 by 4096, even a single further cell is refused.
    std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (const TiledLayerInfo& earlier : info.layers)
        cells += earlier.gids.size();
    if (cells > TMXReader::kMaxMapTiles) {
        log("TMX: layer %s takes the map past %zu cells in all; the map is refused", layer.name.c_str(),
            TMXReader::kMaxMapTiles);
        return false;
    }
    layer.layerSize = Size(static_cast<float>(w), static_cast<float>(h));
    layer.visible = attrInt(node, "visible", 1) != 0;
    layer.opacity = attrFloat(node, "opacity", 1.0f);
    layer.offset = Point(attrFloat(node, "offsetx"), attrFloat(node, "offsety"));
    readProperties(node, layer.properties);
    const std::size_t tiles = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const XmlNode* data = node->first_node("data");
    if (data && data->first_node("chunk")) {
        log("TMX: layer %s is of an infinite map, which is not supported", layer.name.c_str());
        return false;
    }
    if (data && !decodeData(data, tiles, layer.gids)) {
        log("TMX: layer %s has malformed tile data", layer.name.c_str());
        return false;
    }
    // No ids at all is accepted as an empty layer, as when the data element is absent. Any other
    // mismatch is refused, since a cell is found by row * width + column and a wrong count would
    // misplace or lose cells.
    if (layer.gids.size() != tiles && !layer.gids.empty()) {
        log("TMX: layer %s holds %zu tiles, expected %zu", layer.name.c_str(), layer.gids.size(), tiles);
        return false;
    }
    // Fills an empty layer with zeros, the id of an empty cell; a full one is left as it is.
    layer.gids.resize(tiles, 0);
    info.layers.push_back(std::move(layer));
    return true;
}

// Positions arrive with a top-left origin; the map's is the lower left.
// Computed in double so that large maps keep every digit of the file.
void readObject(const XmlNode* node, double mapPixelHeight, const Point& offset,
                TiledObjectGroupInfo& group) {
    TiledObjectInfo object;
    // The group's offset counts downwards like the file's y, so it is added before the flip.
    const double x = attrDouble(node, "x") + offset.x;
    const double y = attrDouble(node, "y") + offset.y;
    const double w = attrDouble(node, "width");
    const double h = attrDouble(node, "height");
    // A tile object's y is its bottom edge; any other object's is its top.
    const bool tileObject = attr(node, "gid") != nullptr;
    // Both branches give the lower edge measured from the map's bottom. In a map 320 high, a
    // rectangle with y 32 and height 64 gives 320 - 32 - 64 = 224; a tile object whose y is 96,
    // the same lower edge, gives 320 - 96 = 224.
    const double flipped = tileObject ? mapPixelHeight - y : mapPixelHeight - y - h;
    // "class" is consulted only when "type" is absent; an empty "type" stays empty.
    const char* type = attr(node, "type");
    if (!type) type = attr(node, "class");
    object.values.emplace_back("name", attrText(node, "name"));
    object.values.emplace_back("type", type ? type : "");
    object.values.emplace_back("x", numberText(x));
    object.values.emplace_back("y", numberText(flipped));
    object.values.emplace_back("width", numberText(w));
    object.values.emplace_back("height", numberText(h));
    // Added for tile objects only, so the presence of the key tells them from plain shapes. The
    // text is kept as written, flip bits included.
    if (tileObject) object.values.emplace_back("gid", attrText(node, "gid"));
    readProperties(node, object.properties);
    group.objects.push_back(std::move(object));
}

// The offset is stored in the group and is also already part of each object's x and y, so adding
// it again would shift the objects twice.
void readObjectGroup(const XmlNode* node, TiledMapInfo& info) {
    TiledObjectGroupInfo group;
    group.name = attrText(node, "name");
    group.offset = Point(attrFloat(node, "offsetx"), attrFloat(node, "offsety"));
    readProperties(node, group.properties);
    // Rows times cell height: 20 rows of 16 give 320.
    const double mapPixelHeight = static_cast<double>(info.mapSize.height) * info.tileSize.height;
    for (const XmlNode* o = node->first_node("object"); o; o = o->next_sibling("object"))
        readObject(o, mapPixelHeight, group.offset, group);
    info.objectGroups.push_back(std::move(group));
}

} // namespace

// Neighbouring files are resolved from the full path that was found, not from the path as given.
// The file name is stored before parsing because the log lines use it.
bool TMXReader::parseFile(const std::string& path, TiledMapInfo& info) {
    std::string text;
    const std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (!FileUtils::sharedFileUtils()->readFile(full, text)) {
        log("TMX: cannot read %s", path.c_str());
        return false;
    }
    info.filename = path;
    return parseText(text, dirOf(full), info);
}

// Results are appended, so info should come in without tile sets, layers or groups. After an
// exception it is reset; after an ordinary refusal it may hold the parts read so far, so its
// content counts only when the answer is true.
bool TMXReader::parseText(const std::string& text, const std::string& resourceDir, TiledMapInfo& info) {
    // The bounds above keep allocations small; a memory shortage is still a
    // failed read, never an exception in the caller.
    try {
        return parseDocument(text, resourceDir, info);
    } catch (const std::exception& e) {
        // Logged before the reset below, which clears the file name.
        log("TMX: %s could not be read (%s)", info.filename.empty() ? "map" : info.filename.c_str(),
            e.what());
        info = TiledMapInfo();
        return false;
    }
}

bool TMXReader::parseDocument(const std::string& text, const std::string& resourceDir, TiledMapInfo& info) {
    rapidxml::xml_document<> doc;
    std::vector<char> buffer;
    if (!parseXml(doc, buffer, text, info.filename.empty() ? "map" : info.filename)) return false;
    const XmlNode* map = doc.first_node("map");
    if (!map) {
        log("TMX: no map element");
        return false;
    }
    info.orientation = attrText(map, "orientation", "orthogonal");
    if (info.orientation != "orthogonal") {
        log("TMX: %s maps are not supported", info.orientation.c_str());
        return false;
    }
    if (attrInt(map, "infinite") != 0) {
        log("TMX: infinite maps are not supported");
        return false;
    }
    info.mapSize = Size(attrFloat(map, "width"), attrFloat(map, "height"));
    info.tileSize = Size(attrFloat(map, "tilewidth"), attrFloat(map, "tileheight"));
    // Written so that a size that is not a number, or one too large for an
    // int (a layer's default size), is refused too.
    if (!(info.mapSize.width >= 1 && info.mapSize.height >= 1 && info.tileSize.width >= 1 &&
          info.tileSize.height >= 1) ||
        double(info.mapSize.width) * info.mapSize.height > double(TMXReader::kMaxTiles)) {
        log("TMX: bad map or tile size");
        return false;
    }
    readProperties(map, info.properties);
    // Only direct children of the map are visited, and elements with other names are passed over
    // without a log line. The first tile set or layer that fails ends the read.
    for (const XmlNode* child = map->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        const char* name = child->name();
        if (std::strcmp(name, "tileset") == 0) {
            if (!readTileset(child, resourceDir, info)) return false;
        } else if (std::strcmp(name, "layer") == 0) {
            if (!readLayer(child, info)) return false;
        } else if (std::strcmp(name, "objectgroup") == 0) {
            readObjectGroup(child, info);
        }
    }
    return true;
}

} // namespace engine
