/*
 * Answers questions about where units stand, how far apart they are and who is near, from unit
 * positions, their first collision boxes and searches run by the current CRVQueryMap. The
 * searching functions copy the QueryFactor they start from and change only the copy, so a unit's
 * eye filter and a caller's filter stay as they were. Their result lists come from the shared
 * CRVSpriteTargetManager.
 */
#include "src/battle/units/CRVUnitQueries.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/QueryFactor.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>

using engine::Point;
using engine::Rect;

Point getMidPosInTargetList(const CRVSpriteTargetList* list) {
    if (!list) return Point();
    Point sum;
    int n = 0;
    for (unsigned i = 0; i < list->count(); ++i) {
        const lua_CRVSpriteAI* unit = list->get(i);
        // Units without HP count neither in the sum nor in n: live units at (0, 0) and (10, 4)
        // beside a dead one give (5, 2).
        if (!unit || unit->getHP() <= 0) continue;
        sum = Point(sum.x + unit->getPosition().x, sum.y + unit->getPosition().y);
        ++n;
    }
    // With no live unit the divisor is 1, so the result is (0, 0) instead of a division by zero.
    const float d = static_cast<float>(std::max(n, 1));
    return Point(sum.x / d, sum.y / d);
}

float getNearestDistanceBetween(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    if (!a || !b) return -1.0f;
    const Rect ra = a->getCollisionAABB(0);
    const Rect rb = b->getCollisionAABB(0);
    if (ra.intersectsRect(rb)) return 0;
    // The boxes are ordered by their left edges and only the horizontal gap is measured: spans 0
    // to 10 and 25 to 40 give 15, whichever unit is passed first.
    const Rect& left = ra.getMinX() <= rb.getMinX() ? ra : rb;
    const Rect& right = &left == &ra ? rb : ra;
    const float gap = right.getMinX() - left.getMaxX();
    if (gap <= 0)
        ENGINE_ASSERT(false, "getNearestDistanceBetween ! expect the bigger num sub the smaller num");
    return gap;
}

bool isTheGuyAround(lua_CRVSpriteAI* unit, const QueryFactor& filter, float x) {
    CRVQueryMap* queries = CRVQueryMap::current();
    if (!unit || !queries) return false;
    QueryFactor own = filter;
    own.excluded = unit;
    const Rect box = unit->getCollisionAABB(0);
    const Point centre(box.getMidX(), box.getMidY());
    const float w = queries->tileSize().width;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // The search starts at the body's centre, so half the body width, in tiles, is added to x:
    // with tiles 50 wide, a box 100 wide and x of 3, the radius is 3 + 1 = 4. A zero tile width
    // divides by 1.
    queries->querySpriteByPixel(centre, x + box.size.width * 0.5f / (w != 0 ? w : 1), 2, list, own);
    return !list->empty();
}

Point getPosInMap(lua_CRVSpriteAI* unit) {
    if (!unit) return Point();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Node* parent = unit->getParent();
    // A position is relative to the parent, so a direct child of the map needs no conversion;
    // other parents go through world space.
    if (!map || parent == map || !parent) return unit->getPosition();
    return map->convertToNodeSpace(parent->convertToWorldSpace(unit->getPosition()));
}

CRVSpriteTargetList* getFullScreenByType(lua_CRVSpriteAI* unit, int typeMask) {
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    CRVQueryMap* queries = CRVQueryMap::current();
    if (!eye || !queries) return nullptr;
    QueryFactor filter = *eye;
    filter.typeMask = typeMask;
    filter.firstOnly = false;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    queries->querySpriteFullScreen(getPosInMap(unit), list, filter);
    return list;
}

bool isTheFirendAround(lua_CRVSpriteAI* unit, int location, float x) {
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    if (!eye) return false;
    QueryFactor filter = *eye;
    filter.typeMask = 1;
    filter.locationMask = location;
    filter.pressMask = 0;
    // One match is enough, as isTheGuyAround only asks whether the list is empty.
    filter.firstOnly = true;
    return isTheGuyAround(unit, filter, x);
}
