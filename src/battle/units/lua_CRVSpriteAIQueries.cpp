// The unit's spatial members: collision boxes in map space, points in
// them, the confront-distance test, attack areas and the eye's queries.
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using engine::Point;
using engine::Rect;

namespace {

engine::Size mapTile() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map a tile counts as 1 by 1, so sizes given in tiles stay usable and divisions by
    // the width remain valid.
    return map ? map->getTileSize() : engine::Size(1, 1);
}

void keepList(CRVSpriteTargetList*& slot, CRVSpriteTargetList* list) {
    // The new list is retained before the old one is released, so storing the same list again
    // cannot free it.
    if (list) list->retain();
    if (slot) slot->release();
    slot = list;
}

} // namespace

int lua_CRVSpriteAI::getCollisionBoxCount() const {
    return m_pEye ? m_pEye->getBoxCount() : getCollisionCount();
}

Rect lua_CRVSpriteAI::getCollisionAABB(int i) const {
    // With an eye, the box comes from the eye's own bounds, turned from two corners into origin
    // and size. An index out of range gives an empty rectangle. Without an eye, the rectangle is
    // asked for in the map's space.
    if (m_pEye) {
        if (i < 0 || i >= m_pEye->getBoxCount()) return Rect();
        const b2AABB& box = m_pEye->getAABB(i);
        return Rect(box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
                    box.upperBound.y - box.lowerBound.y);
    }
    return getCollisionRect(CRVTMXTiledMap::share(), i);
}

Point lua_CRVSpriteAI::getCollisionPos(int i, const Point& ratio, bool mirror) const {
    const Rect r = getCollisionAABB(i);
    float dx = r.size.width * ratio.x;
    // Mirroring measures from the other edge for side -1: at width 40 and ratio 0.25, the offset
    // is 30 instead of 10.
    if (mirror && getOffensive() == -1) dx = r.size.width - dx;
    return Point(r.origin.x + dx, r.origin.y + r.size.height * ratio.y);
}

Point lua_CRVSpriteAI::getCollisionPosByDir(int i, const Point& ratio, int direction) const {
    // Here the mirroring follows a direction, not the side. Zero stands for the unit's own attack
    // direction.
    if (direction == 0) direction = CRVDataSprite::getAttackDirection();
    Point r = ratio;
    if (direction == -1) r.x = 1 - r.x;
    return getCollisionPos(i, r, false);
}

int lua_CRVSpriteAI::checkOutOfConfrontDistance(lua_CRVSpriteAI* target, float* distance) {
    // Returns -1 when the target is too near, 1 when too far and 0 when in range. A missing target
    // also gives 0 and leaves the distance untouched.
    if (!target) return 0;
    const int direction = CRVDataSprite::getAttackDirection();
    const Point own = getCollisionPos(0, Point(0.5f, 0.5f), true);
    // Measured to the target's near edge: its left edge when this unit attacks to the right, its
    // right edge otherwise.
    const Point other = target->getCollisionPosByDir(0, Point(0, 0.5f), direction);
    const float d = direction == 1 ? other.x - own.x : own.x - other.x;
    if (distance) *distance = d;
    const Point confront = getConfrontDistance();
    const float w = mapTile().width;
    // The limits are in tiles. With limits 1 and 3 and tiles 64 wide, below 64 is too near and
    // above 192 too far.
    if (d < confront.x * w) return -1;
    if (d > confront.y * w) return 1;
    return 0;
}

void lua_CRVSpriteAI::getAreaFromCollision(Point& lower, Point& upper, const Point& size, float rx,
                                           bool) const {
    const engine::Size tile = mapTile();
    const Point s(size.x * tile.width, size.y * tile.height);
    const Point p = getCollisionPos(0, Point(rx, 0.5f), true);
    // The area extends from the point towards the unit's side and reaches size.y tiles both up and
    // down. With p at (500, 200), size (3, 1) and tiles of 64 by 48, side 1 covers (500, 152) to
    // (692, 248), and side -1 covers x from 308 to 500.
    lower = Point(getOffensive() == -1 ? p.x - s.x : p.x, p.y - s.y);
    upper = Point(lower.x + s.x, lower.y + 2 * s.y);
}

const QueryFactor* lua_CRVSpriteAI::GetEyeInfo() const {
    return m_pEye ? m_pEye->GetEyeInfo() : nullptr;
}

CRVSpriteTargetList* lua_CRVSpriteAI::getTargetFromEyeByCache() {
    // The list is kept until the cache is released, so later calls see the same targets. A null
    // answer is not remembered, and the eye is asked again.
    if (!m_pEyeCache && m_pEye) keepList(m_pEyeCache, m_pEye->getAttackTarget());
    return m_pEyeCache;
}

CRVSpriteTargetList* lua_CRVSpriteAI::getTargetFromEyeEnlargeByCache() {
    if (!m_pEnlargeCache && m_pEye)
        keepList(m_pEnlargeCache, m_pEye->getAttackTargetEnlarge(nullptr, nullptr));
    return m_pEnlargeCache;
}

CRVSpriteTargetList* lua_CRVSpriteAI::getTargetFromEye(int count,
                                                       const CRVSpriteTargetList::SortParam* param) {
    if (!m_pEye) return nullptr;
    // Targets set for the unit replace what the eye sees and are not checked against its view.
    if (hasTargetSprite()) return getSpecifyTarget(nullptr, nullptr, false);
    CRVSpriteTargetList* list = getTargetFromEyeByCache();
    // The cached list itself is reordered. The count is handed on as the second argument of the
    // sort, which lua_CRVSpriteRole reads as the sorting mode.
    if (list) sortTargetFromEye(list, count, param);
    return list;
}

CRVSpriteTargetList* lua_CRVSpriteAI::getTargetFromEyeEnlarge(const Point* rt, const Point* lb, int count,
                                                              const CRVSpriteTargetList::SortParam* param) {
    if (!m_pEye) return nullptr;
    Point range;
    if (!rt && getAttackRange() != 0) {
        // With no range given, the reach is widened by the attack range beyond the greatest attack
        // distance, in tiles: 320 less 192 with tiles 64 wide gives 2.
        range = Point(static_cast<float>(getAttackRange() - getMaxAttackDistance()) / mapTile().width, 0);
        rt = &range;
    }
    if (hasTargetSprite()) return getSpecifyTarget(rt, lb, false);
    // Only the query without limits is cached, because the cache does not record which limits a
    // list was made for.
    CRVSpriteTargetList* list =
        !rt && !lb ? getTargetFromEyeEnlargeByCache() : m_pEye->getAttackTargetEnlarge(rt, lb);
    if (list) sortTargetFromEye(list, count, param);
    return list;
}

CRVSpriteTargetList* lua_CRVSpriteAI::getSpecifyTarget(const Point* rt, const Point* lb, bool checkEye) {
    if (!m_pEye || !m_pTargetList) return nullptr;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    for (unsigned i = 0; i < m_pTargetList->count(); ++i) {
        lua_CRVSpriteAI* unit = m_pTargetList->get(i);
        // Units that have died since they were named are passed over, not removed from the stored
        // list.
        if (!unit || unit->getHP() <= 0) continue;
        if (checkEye && !m_pEye->checkIsTargetInEye(unit->getCollisionAABB(0), rt, lb, 0)) continue;
        list->add(unit);
    }
    // Callers get null, never an empty list, when no named target is left.
    if (list->empty()) return nullptr;
    const CRVSpriteTargetList::SortParam plain;
    sortTargetFromEye(list, 1, &plain);
    return list;
}
