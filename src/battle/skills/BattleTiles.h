#pragma once

#include "engine/base/Geometry.h"
#include "src/battle/field/CRVTMXTiledMap.h"

// The running battle map's tile size, (0, 0) without a map.
inline engine::Size battleTileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize() : engine::Size();
}
