#include "src/battle/units/CRVQueryMap.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <cfloat>

using engine::Point;

CRVQueryMap::CRVQueryMap(CRVTMXTiledMap* map)
    : m_pMap(map), m_pTree(map ? map->getDynamicTree() : nullptr), m_handle(std::make_shared<TreeHandle>()) {
    m_handle->tree = m_pTree;
}

CRVQueryMap::~CRVQueryMap() {
    m_handle->tree = nullptr;
}

CRVQueryMap* CRVQueryMap::current() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? dynamic_cast<CRVQueryMap*>(map->getQueryService()) : nullptr;
}

engine::Size CRVQueryMap::tileSize() const {
    return m_pMap ? m_pMap->getTileSize() : engine::Size();
}

void CRVQueryMap::querySprite(const b2AABB& box, CRVSpriteTargetList* list, const QueryFactor& filter) {
    if (!list) {
        ENGINE_ASSERT(false, "");
        return;
    }
    if (!m_pTree) return;
    m_filter = filter;
    m_box = box;
    m_pResult = list;
    m_pTree->Query(this, box);
    m_pResult = nullptr;
}

bool CRVQueryMap::QueryCallback(int proxyId) {
    // Every proxy of the tree is an eye's, with its unit as user data.
    auto* unit = static_cast<lua_CRVSpriteAI*>(m_pTree->GetUserData(proxyId));
    const engine::Rect rect(m_box.lowerBound.x, m_box.lowerBound.y, m_box.upperBound.x - m_box.lowerBound.x,
                            m_box.upperBound.y - m_box.lowerBound.y);
    return CRVSpriteTargetList::querySprite(unit, rect, m_pResult, m_filter);
}

void CRVQueryMap::querySpriteAll(CRVSpriteTargetList* list, const QueryFactor& filter) {
    querySprite(b2AABB{b2Vec2(-10000, -10000), b2Vec2(FLT_MAX, 10000)}, list, filter);
}

void CRVQueryMap::querySpriteFullScreen(const Point& centre, CRVSpriteTargetList* list,
                                        const QueryFactor& filter) {
    querySprite(b2AABB{b2Vec2(centre.x - 1366, centre.y - 768), b2Vec2(centre.x + 1366, centre.y + 768)},
                list, filter);
}

void CRVQueryMap::querySpriteByPixel(const Point& centre, float w, float h, CRVSpriteTargetList* list,
                                     const QueryFactor& filter) {
    const engine::Size tile = tileSize();
    const float dx = w * tile.width;
    const float dy = h * tile.height;
    querySprite(b2AABB{b2Vec2(centre.x - dx, centre.y - dy), b2Vec2(centre.x + dx, centre.y + dy)}, list,
                filter);
}

void CRVQueryMap::querySpriteByPixel(const Point& centre, float r, CRVSpriteTargetList* list,
                                     const QueryFactor& filter) {
    querySpriteByPixel(centre, r, r, list, filter);
}

void CRVQueryMap::querySpriteByPixel(const Point& lower, const Point& upper, CRVSpriteTargetList* list,
                                     const QueryFactor& filter) {
    querySprite(b2AABB{b2Vec2(lower.x, lower.y), b2Vec2(upper.x, upper.y)}, list, filter);
}

void CRVQueryMap::querySprite(const Point& lowerCell, const Point& upperCell, CRVSpriteTargetList* list,
                              const QueryFactor& filter) {
    const engine::Size tile = tileSize();
    querySprite(b2AABB{b2Vec2(lowerCell.x * tile.width, lowerCell.y * tile.height),
                       b2Vec2(upperCell.x * tile.width, upperCell.y * tile.height)},
                list, filter);
}

void CRVQueryMap::querySprite(const Point& centreCell, float r, CRVSpriteTargetList* list,
                              const QueryFactor& filter) {
    querySprite(Point(centreCell.x - r, centreCell.y - r), Point(centreCell.x + r, centreCell.y + r), list,
                filter);
}
