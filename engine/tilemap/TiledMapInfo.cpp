/*
 * Finds the tile set a global tile id belongs to and the place of that tile in the set's picture.
 * findTilesetForGID picks the set and uses tileCount to refuse ids past its end; rectForGID then
 * splits the id into column and row with columns. Both counts come from one per-side formula, so
 * margin and spacing are treated alike.
 */
#include "engine/tilemap/TiledMapInfo.h"

#include <algorithm>
#include <cstdint>

namespace engine {

// With duplicate names the first entry wins. The pointer leads into the list itself and is good
// only while the list stays unchanged.
const std::string* findTiledProperty(const TiledProperties& properties, const std::string& name) {
    for (const auto& entry : properties)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

namespace {

// Tiles along one side of the picture: (picture - 2 margin + spacing) /
// (tile + spacing), in 64 bits so that no file can overflow it.
int64_t tilesAlong(float picture, float tile, int margin, int spacing) {
    // The last tile has no gap after it, so one spacing is added back: a 67 pixel side with margin
    // 1, spacing 1 and 32 pixel tiles gives 66 / 33 = 2 tiles.
    const int64_t usable = static_cast<int64_t>(picture) - 2 * static_cast<int64_t>(margin) + spacing;
    const int64_t step = static_cast<int64_t>(tile) + spacing;
    if (step <= 0 || usable <= 0) return 0;
    return usable / step;
}

} // namespace

int TiledTilesetInfo::columns() const {
    const int64_t n = tilesAlong(imageSize.width, tileSize.width, margin, spacing);
    // Never below 1, because rectForGID divides by it.
    return n > 0 ? static_cast<int>(std::min<int64_t>(n, INT32_MAX)) : 1;
}

uint32_t TiledTilesetInfo::tileCount() const {
    const int64_t cols = tilesAlong(imageSize.width, tileSize.width, margin, spacing);
    const int64_t rows = tilesAlong(imageSize.height, tileSize.height, margin, spacing);
    return static_cast<uint32_t>(std::min<int64_t>(cols * rows, UINT32_MAX));
}

Rect TiledTilesetInfo::rectForGID(uint32_t gid) const {
    // The id must not lie below firstGid, or the index turns negative. With firstGid 1, 4 columns,
    // margin 1, spacing 1 and 32 pixel tiles, gid 6 has index 5, column 1, row 1 and starts at
    // (34, 34).
    const int64_t index = static_cast<int64_t>(gid & kTileGidMask) - firstGid;
    const int64_t cols = columns();
    const int64_t col = index % cols;
    const int64_t row = index / cols;
    const auto x = static_cast<float>(margin + col * (static_cast<int64_t>(tileSize.width) + spacing));
    const auto y = static_cast<float>(margin + row * (static_cast<int64_t>(tileSize.height) + spacing));
    return Rect(x, y, tileSize.width, tileSize.height);
}

const TiledTilesetInfo* findTilesetForGID(const std::vector<TiledTilesetInfo>& tilesets, uint32_t gid) {
    // The flags have to go first: with one set, the id would compare as a huge number and run past
    // its set.
    gid &= kTileGidMask;
    if (gid == 0) return nullptr;
    const TiledTilesetInfo* found = nullptr;
    // The sets may come in any order; of two with the same first id, the later one is taken.
    for (const auto& set : tilesets)
        if (set.firstGid <= gid && (!found || set.firstGid >= found->firstGid)) found = &set;
    if (found && gid - found->firstGid >= found->tileCount()) return nullptr;
    return found;
}

const TiledTilesetInfo* TiledMapInfo::tilesetForGID(uint32_t gid) const {
    return findTilesetForGID(tilesets, gid);
}

} // namespace engine
