#include "src/battle/units/CRVQueryMap.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>
#include <cfloat>

using engine::Point;

namespace {

// Room for the units of a walk before its first growth.
constexpr size_t kGatheredSlots = 32;

} // namespace

CRVQueryMap::CRVQueryMap(CRVTMXTiledMap* map)
    : m_pMap(map), m_pTree(map ? map->getDynamicTree() : nullptr), m_handle(std::make_shared<TreeHandle>()),
      m_gathered(kGatheredSlots) {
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

namespace {

// checkTypeMark's other-side rule as the type bits that pass: roles when
// the mask has 2, attached objects when it has 8.
int otherSideTypes(int typeMask) {
    return ((typeMask & 2) ? 1 : 0) | ((typeMask & 8) ? 4 : 0);
}

} // namespace

// The walk over the tree. A plain query (no excluded names, an empty list,
// not stopping at the first unit) gathers the units whose records pass
// without a branch on the outcome: each record met is written to the next
// free slot, which is kept when it passed. Other queries take each passing
// record through the remaining stages at once.
struct CRVQueryMap::Walk {
    CRVQueryMap* query;
    const CRVProxyRecords* records;
    RecordTest test;
    const float* box;
    const lua_CRVSpriteAI* excluded;
    bool gathering;
    unsigned count = 0;

    bool QueryCallback(int proxyId) {
        const CRVProxyRecord* record = records->direct(proxyId);
        if (!record) return query->askUnit(*this, proxyId);
        if (!gathering) return !test.passes(*record, box) || query->takeRecord(*record);
        std::vector<Gathered>& slots = query->m_gathered;
        if (count == slots.size()) slots.resize(2 * count + kGatheredSlots);
        slots[count] = {record->unit, record->unitId};
        count += test.passes(*record, box) & static_cast<unsigned>(record->unit != excluded);
        return true;
    }
};

CRVQueryMap::RecordTest CRVQueryMap::recordTest(const QueryFactor& filter) {
    return {filter.layerMask,    filter.typeMask,  otherSideTypes(filter.typeMask),
            filter.locationMask, filter.pressMask, filter.side};
}

void CRVQueryMap::querySprite(const b2AABB& box, CRVSpriteTargetList* list, const QueryFactor& filter) {
    if (!list) {
        ENGINE_ASSERT(false, "");
        return;
    }
    if (!m_pTree) return;
    m_pFilter = &filter;
    m_rect = engine::Rect(box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
                          box.upperBound.y - box.lowerBound.y);
    m_box[0] = m_rect.getMinX();
    m_box[1] = m_rect.getMinY();
    m_box[2] = m_rect.getMaxX();
    m_box[3] = m_rect.getMaxY();
    m_pResult = list;
    m_bMayHold = !list->empty();
    m_nUnretained = list->count();
    const bool plain = filter.excludedNames.empty() && !m_bMayHold && !filter.firstOnly && !m_bFirstFound;
    Walk walk{this, &m_handle->records, recordTest(filter), m_box, filter.excluded, plain};
    m_pTree->Query(&walk, box);
    listGathered(walk);
    list->retainFound(m_nUnretained);
    m_pResult = nullptr;
    m_pFilter = nullptr;
}

bool CRVQueryMap::hasSprite(const b2AABB& box, CRVSpriteTargetList* list, const QueryFactor& filter) {
    if (!list) return false;
    list->clean();
    m_bFirstFound = true;
    querySprite(box, list, filter);
    m_bFirstFound = false;
    return !list->empty();
}

// A unit with one box is met once a walk; the list holds it already only
// when it held entries before or a unit was asked directly.
bool CRVQueryMap::takeRecord(const CRVProxyRecord& record) {
    const QueryFactor& filter = *m_pFilter;
    if (record.unit == filter.excluded) return true;
    const std::vector<std::string>& names = filter.excludedNames;
    if (!names.empty() && std::find(names.begin(), names.end(), record.unit->getName()) != names.end())
        return true;
    if (m_bMayHold && m_pResult->containsSprite(record.unit)) return true;
    m_pResult->addFound(record.unit, record.unitId);
    return !filter.firstOnly && !m_bFirstFound;
}

void CRVQueryMap::listGathered(Walk& walk) {
    for (unsigned i = 0; i < walk.count; ++i)
        m_pResult->addFound(m_gathered[i].unit, m_gathered[i].unitId);
    walk.count = 0;
}

// A unit asked directly may be a prop's host that the walk meets again, so
// once the list holds it the walk takes every later record through the
// list's own test.
bool CRVQueryMap::askUnit(Walk& walk, int proxyId) {
    listGathered(walk);
    // Every proxy of the tree is an eye's, with its unit as user data.
    auto* unit = static_cast<lua_CRVSpriteAI*>(m_pTree->GetUserData(proxyId));
    const unsigned before = m_pResult->count();
    m_pResult->retainFound(m_nUnretained);
    const bool go = CRVSpriteTargetList::querySprite(unit, m_rect, m_pResult, *m_pFilter);
    m_nUnretained = m_pResult->count();
    if (m_nUnretained != before) {
        m_bMayHold = true;
        walk.gathering = false;
    }
    return go && !(m_bFirstFound && m_nUnretained != before);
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
