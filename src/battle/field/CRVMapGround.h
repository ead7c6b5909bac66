#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {
class Dictionary;
}
class CRVTMXTiledMap;

// A ground area of the battle map, in cells, read from an object of the
// map's "GroundLayer" group. Plain ground is type 1; water and lava are
// the variants.
class CRVMapGround {
public:
    enum Type { Ground = 1, Water = 2, Lava = 3 };

    CRVMapGround() = default;
    virtual ~CRVMapGround() = default;

    static void* createDynamicClass();

    // Reads "x", "y", "width" and "height" (map pixels) into the area:
    // origin cell, then width and height in cells minus one.
    void load(engine::Dictionary* object, CRVTMXTiledMap* map);
    // Inclusive containment of the cell.
    bool isIn(int column, int row) const;

    const engine::Rect& getArea() const { return m_area; }
    int32_t getGroundType() const { return m_nGroundType; }

protected:
    explicit CRVMapGround(int32_t type) : m_nGroundType(type) {}

    engine::Rect m_area;
    int32_t m_nGroundType = Ground;
};
