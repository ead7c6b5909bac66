#include "engine/tilemap/TiledMapInfo.h"

namespace engine {

const std::string* findTiledProperty(const TiledProperties& properties, const std::string& name) {
    for (const auto& entry : properties)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

int TiledTilesetInfo::columns() const {
    const int usable = static_cast<int>(imageSize.width) - 2 * margin + spacing;
    const int step = static_cast<int>(tileSize.width) + spacing;
    if (step <= 0 || usable <= 0) return 1;
    const int n = usable / step;
    return n > 0 ? n : 1;
}

Rect TiledTilesetInfo::rectForGID(uint32_t gid) const {
    const int index = static_cast<int>((gid & kTileGidMask) - firstGid);
    const int cols = columns();
    const int col = index % cols;
    const int row = index / cols;
    const float x = static_cast<float>(margin + col * (static_cast<int>(tileSize.width) + spacing));
    const float y = static_cast<float>(margin + row * (static_cast<int>(tileSize.height) + spacing));
    return Rect(x, y, tileSize.width, tileSize.height);
}

const TiledTilesetInfo* TiledMapInfo::tilesetForGID(uint32_t gid) const {
    gid &= kTileGidMask;
    if (gid == 0) return nullptr;
    const TiledTilesetInfo* found = nullptr;
    for (const auto& set : tilesets)
        if (set.firstGid <= gid && (!found || set.firstGid >= found->firstGid)) found = &set;
    return found;
}

} // namespace engine
