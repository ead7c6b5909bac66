/*
 * Converts a map object's pixel rectangle to whole cells once, on loading, so that later
 * containment tests are plain comparisons without the map.
 */
#include "src/battle/field/CRVMapGround.h"

#include "src/battle/field/CRVTMXTiledMap.h"

#include "engine/base/Assert.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

void* CRVMapGround::createDynamicClass() {
    return new CRVMapGround();
}

void CRVMapGround::load(engine::Dictionary* object, CRVTMXTiledMap* map) {
    if (!object || !map) {
        ENGINE_ASSERT(false, "");
        return;
    }
    const int tileW = static_cast<int>(map->getTileSize().width);
    const int tileH = static_cast<int>(map->getTileSize().height);
    // Both sizes are divisors below; without them the area keeps its former value.
    if (tileW <= 0 || tileH <= 0) return;
    const int x = static_cast<int>(object->valueForKey("x")->floatValue());
    const int y = static_cast<int>(object->valueForKey("y")->floatValue());
    const int w = static_cast<int>(object->valueForKey("width")->floatValue());
    const int h = static_cast<int>(object->valueForKey("height")->floatValue());
    // Integer division drops partial tiles. With 40-pixel tiles, x 90 and width 120 give origin 2
    // and size 120 / 40 - 1 = 2, so columns 2 to 4 are inside.
    m_area = engine::Rect(static_cast<float>(x / tileW), static_cast<float>(y / tileH),
                          static_cast<float>(w / tileW - 1), static_cast<float>(h / tileH - 1));
}

bool CRVMapGround::isIn(int column, int row) const {
    const float c = static_cast<float>(column), r = static_cast<float>(row);
    return c >= m_area.origin.x && c <= m_area.origin.x + m_area.size.width && r >= m_area.origin.y &&
           r <= m_area.origin.y + m_area.size.height;
}
