#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Named text values of a map, layer, tile set, object group or object, in
// the order of the file.
using TiledProperties = std::vector<std::pair<std::string, std::string>>;

// The value under name, or null.
const std::string* findTiledProperty(const TiledProperties& properties, const std::string& name);

// The flags Tiled stores in the top bits of a tile's global id.
inline constexpr uint32_t kTileFlippedHorizontally = 0x80000000u;
inline constexpr uint32_t kTileFlippedVertically = 0x40000000u;
inline constexpr uint32_t kTileFlippedDiagonally = 0x20000000u;
inline constexpr uint32_t kTileFlippedAll = 0xE0000000u;
inline constexpr uint32_t kTileGidMask = ~kTileFlippedAll;

// One tile set: a picture cut into tiles, numbered from its first global id.
struct TiledTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    // Full path of the picture; its size in pixels as the file states it.
    std::string imageSource;
    Size imageSize;
    TiledProperties properties;

    // Tiles per row of the picture (at least 1 when the picture is known).
    int columns() const;
    // Tiles the picture holds; 0 when its size is unknown.
    uint32_t tileCount() const;
    // The tile's rectangle in the picture, in pixels, top-left origin.
    Rect rectForGID(uint32_t gid) const;
};

// The tile set that holds gid (flags ignored): the one with the largest
// first id not above it, and only when the gid is one of its tiles. Null
// for gid 0, a gid below every set, or one past its set's last tile.
const TiledTilesetInfo* findTilesetForGID(const std::vector<TiledTilesetInfo>& tilesets, uint32_t gid);

// One tile layer: row-major global ids, the first row at the map's top.
struct TiledLayerInfo {
    std::string name;
    Size layerSize;
    std::vector<uint32_t> gids;
    bool visible = true;
    float opacity = 1.0f;
    Point offset;
    TiledProperties properties;
};

// One object of an object group: its attributes ("name", "type", "x", ...)
// and its properties, both as text.
struct TiledObjectInfo {
    TiledProperties values;
    TiledProperties properties;
};

struct TiledObjectGroupInfo {
    std::string name;
    Point offset;
    TiledProperties properties;
    std::vector<TiledObjectInfo> objects;
};

// Everything a TMX file describes.
struct TiledMapInfo {
    std::string filename;
    std::string orientation;
    Size mapSize;  // in tiles
    Size tileSize; // in pixels
    TiledProperties properties;
    std::vector<TiledTilesetInfo> tilesets;
    std::vector<TiledLayerInfo> layers;
    std::vector<TiledObjectGroupInfo> objectGroups;

    // findTilesetForGID over the map's tile sets.
    const TiledTilesetInfo* tilesetForGID(uint32_t gid) const;
};

} // namespace engine
