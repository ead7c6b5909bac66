/*
 * Decides which units a unit can see, and keeps that unit's collision boxes registered in the
 * map's dynamic tree so that others can find it. Configuration sets a mode and a filter; a query
 * turns the mode into one or more boxes in map coordinates and passes them with the filter to the
 * query map. The boxes come from the host's collision rectangles and are refreshed by
 * updatePosition, so queries see the state of the last refresh. Distances are configured in tiles
 * and mirrored when the unit faces left. Stopping or resetting restores the configured filter,
 * drops the lines and takes the unit out of the tree.
 */
#include "src/battle/units/CRVSpriteEye.h"

#include "engine/base/Assert.h"
#include "engine/scene/DrawPrimitives.h"
#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::Point;

namespace {

// Box2D's vector leaves its numbers unset when made without them, so an
// empty box is spelled out: a box made with empty braces holds whatever the
// memory held, and a query that unites with it looks anywhere.
const b2AABB kNoBox{b2Vec2(0, 0), b2Vec2(0, 0)};

// ex and ey are half sizes: centre (100, 50) with 20 and 10 gives the box from (80, 40) to (120,
// 60).
b2AABB boxAround(const Point& c, float ex, float ey) {
    return b2AABB{b2Vec2(c.x - ex, c.y - ey), b2Vec2(c.x + ex, c.y + ey)};
}

Point centreOf(const b2AABB& box) {
    return Point((box.lowerBound.x + box.upperBound.x) * 0.5f, (box.lowerBound.y + box.upperBound.y) * 0.5f);
}

// Boxes that only share an edge count as overlapping, since the comparisons are strict.
bool overlaps(const b2AABB& a, const b2AABB& b) {
    return !(a.upperBound.x < b.lowerBound.x || b.upperBound.x < a.lowerBound.x ||
             a.upperBound.y < b.lowerBound.y || b.upperBound.y < a.lowerBound.y);
}

// The smallest box that holds both, including the space between them.
b2AABB unionOf(const b2AABB& a, const b2AABB& b) {
    return b2AABB{b2Vec2(std::min(a.lowerBound.x, b.lowerBound.x), std::min(a.lowerBound.y, b.lowerBound.y)),
                  b2Vec2(std::max(a.upperBound.x, b.upperBound.x), std::max(a.upperBound.y, b.upperBound.y))};
}

// The tolerance of 0.001 absorbs small float errors just above a whole number: 2.5 is fractional,
// 2.0004 is not.
bool fractional(float v) {
    return std::fabs(v - std::trunc(v)) > 0.001f;
}

// A distance of the eye measured from the body's edge: a fraction of the
// half width within one tile, else beyond the edge.
float fromBodyEdge(float v, float halfWidthInTiles) {
    // With a half width of 0.4 tile, 0.5 becomes 0.2 and 3 becomes 2.4, that is the edge at 0.4
    // plus two tiles. Both rules give 0.4 at 1, so there is no jump between them, and negative
    // values mirror this.
    if (std::fabs(v) <= 1) return v * halfWidthInTiles;
    return v > 0 ? v + (halfWidthInTiles - 1) : v + (1 - halfWidthInTiles);
}

} // namespace

CRVSpriteEye::CRVSpriteEye() = default;

CRVSpriteEye::~CRVSpriteEye() {
    // The tree's proxies carry a pointer to the unit, so they must be gone before the eye is.
    removeFromDynamicTree();
}

engine::Size CRVSpriteEye::tileSize() const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map a tile counts as 1 by 1, which keeps the divisions by its width defined.
    return map ? map->getTileSize() : engine::Size(1, 1);
}

void CRVSpriteEye::init(Lua_ArmSprite* host) {
    CRVSpriteModule::init(host);
    ENGINE_ASSERT(m_pHost != nullptr, "init ! the eye has no host");
    // The number of boxes is fixed here. m_boxes and m_proxyIds run in parallel with it, and a
    // proxy id of -1 means that the box is not in the tree.
    m_nBoxCount = m_pHost ? m_pHost->getCollisionCount() : 0;
    m_boxes.assign(m_nBoxCount, kNoBox);
    m_proxyIds.assign(m_nBoxCount, -1);
}

void CRVSpriteEye::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteModule::setConfig(item);
    m_nMode = item ? item->getInt("nType", 1) : 1;
    // setBlind overwrites the mode, and this copy lets it be put back.
    m_nConfiguredMode = m_nMode;
    if (item) {
        m_current.typeMask = item->getInt("nTypeMask", 0);
        m_current.layerMask = item->getInt("nLayerMask", 0);
        // A group value of 0 asks for a single target. When the key is absent, Line mode takes one
        // target and the other modes take several.
        m_current.firstOnly = item->getInt("nGroup", m_nMode == Line ? 0 : 1) == 0;
        m_current.locationMask = item->getInt("nLocation", 0);
        m_bSeeFromBody = item->getInt("nSeeFromBodySide", 0) != 0;
        m_nUnFitGrid = item->getInt("nUnFitGrid", 0);
        m_confrontDistance = item->getPoint("ptConfrontDistance", Point());
        m_detectionDistance = item->getPoint("ptDetectionDistance", Point());
        m_bTwoSided = item->getBool("bTwoSided", 1, false);
        if (m_nMode == Expand) {
            m_expand = item->getPoint("ptExpand", Point());
            // Bit 1 marks a fractional x and bit 2 a fractional y. getExpandView uses them to
            // choose between the edge and the middle of a cell.
            m_nFractionalExpand = (fractional(m_expand.x) ? 1 : 0) | (fractional(m_expand.y) ? 2 : 0);
            m_offset = item->getPoint("ptOffset", Point());
        } else if (m_nMode == Closest) {
            m_fClosestDistance = item->getFloat("fDistance", 1, 0);
        } else if (m_nMode > All) {
            ENGINE_ASSERT(false, "不可能没有处理的类型，不可能到这里。");
        }
    }
    // A snapshot of the filter as configured; setNull copies it back over changes made during
    // play.
    m_configured = m_current;
    updateConfrontDistance();
}

void CRVSpriteEye::onFinishInit() {
    // The lines wait until the end of initialisation because their length depends on the unit's
    // attack distances.
    initLineMode(m_pConfigItem);
}

void CRVSpriteEye::recover() {
    addToDynamicTree();
}

void CRVSpriteEye::stop() {
    setNull();
}

void CRVSpriteEye::reset() {
    CRVSpriteModule::reset();
    setNull();
}

// Clearing the lines also permits initLineMode to run again, as it refuses while any are present.
// The two-sided flag is dropped with them and is read anew there.
void CRVSpriteEye::setNull() {
    m_previousBox = kNoBox;
    m_current = m_configured;
    m_nSizeOverrideIndex = -1;
    m_lineStarts.clear();
    m_lineEnds.clear();
    m_bTwoSided = false;
    removeFromDynamicTree();
}

void CRVSpriteEye::setDirection(int direction) {
    // The old direction must be compared before the base call stores the new one. Mirroring
    // happens only on a change, so setting the same direction twice does not turn the view back.
    if (direction != m_nDirection) reverseEyeView();
    CRVSpriteModule::setDirection(direction);
}

// Only the modes with a forward side are mirrored. The impact margins are not touched here, as
// fillRealImpact mirrors them for each use.
void CRVSpriteEye::reverseEyeView() {
    if (m_nMode == Line || m_nMode == LineGroup) {
        for (Point& p : m_lineStarts)
            p.x = -p.x;
        for (Point& p : m_lineEnds)
            p.x = -p.x;
    } else if (m_nMode == Expand) {
        m_offset.x = -m_offset.x;
    }
}

// --- the dynamic tree ---

b2AABB CRVSpriteEye::CollisionRectToAABB(int i) const {
    if (!m_pHost) return kNoBox;
    engine::Rect r = m_pHost->getCollisionRect(CRVTMXTiledMap::share(), i);
    // An overridden size replaces the host's width and height but keeps the centre of its
    // rectangle.
    if (i == m_nSizeOverrideIndex) {
        const Point c(r.getMidX(), r.getMidY());
        r = engine::Rect(c.x - m_overrideSize.width / 2, c.y - m_overrideSize.height / 2,
                         m_overrideSize.width, m_overrideSize.height);
    }
    // A rectangle may have a negative width or height, while the tree needs its lower bound below
    // its upper one, so the ends are sorted.
    const float x0 = std::min(r.getMinX(), r.getMaxX());
    const float x1 = std::max(r.getMinX(), r.getMaxX());
    const float y0 = std::min(r.origin.y, r.origin.y + r.size.height);
    const float y1 = std::max(r.origin.y, r.origin.y + r.size.height);
    return b2AABB{b2Vec2(x0, y0), b2Vec2(x1, y1)};
}

// The handle can outlive the tree it points to, so both pointers are tested on each use.
CRVMapTree* CRVSpriteEye::tree() const {
    return m_tree ? m_tree->tree : nullptr;
}

void CRVSpriteEye::addToDynamicTree() {
    // A handle without a live tree is replaced by that of the current map.
    if (!tree()) {
        CRVQueryMap* queries = CRVQueryMap::current();
        m_tree = queries ? queries->treeHandle() : nullptr;
    }
    CRVMapTree* tree = this->tree();
    if (!tree) return;
    lua_CRVSpriteAI* unit = getUnit();
    for (int i = 0; i < m_nBoxCount; ++i) {
        m_boxes[i] = CollisionRectToAABB(i);
        // A box that already has a proxy keeps it, so calling recover twice registers the unit
        // once.
        if (m_proxyIds[i] == -1 && unit) m_proxyIds[i] = tree->CreateProxy(m_boxes[i], unit);
    }
    // Writes the records of the new proxies. The boxes were read just above, so the tree is told
    // of no displacement.
    updatePosition();
}

// Stores beside the proxy the facts a query filters by, or erases them when unit is null. It needs
// a valid proxy id, so it must run before the id is cleared.
void CRVSpriteEye::writeProxyRecord(int i, const lua_CRVSpriteAI* unit) {
    if (!m_tree || m_proxyIds[i] == -1) return;
    if (!unit) {
        m_tree->records.erase(m_proxyIds[i]);
        return;
    }
    CRVProxyRecord record;
    const b2AABB& box = m_boxes[i];
    record.setBox(engine::Rect(box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
                               box.upperBound.y - box.lowerBound.y));
    record.layer = unit->getLayer_BT();
    record.type = unit->getType();
    record.location = unit->getLocation();
    const int side = unit->getOffensive();
    const int press = unit->getClosePressing();
    record.side = static_cast<std::int8_t>(side);
    record.press = static_cast<std::int8_t>(press);
    // The unit must be born, detectable, active and alive for this flag. The record is a copy, so
    // a change in any of these shows only after the next write.
    if (unit->getHasBorn() && unit->getDetectable() && unit->getActive() && unit->getHP() > 0)
        record.flags |= CRVProxyRecord::Passable;
    // Side and press are stored in eight bits. Comparing them with the full values withholds the
    // flag when one did not fit: 200 would be stored as -56. The flag also needs a single box, a
    // unit that is not a property, and this eye being the unit's own.
    if (m_nBoxCount == 1 && !unit->isProperty() && unit->getEye() == this && record.side == side &&
        record.press == press)
        record.flags |= CRVProxyRecord::Direct;
    record.unit = const_cast<lua_CRVSpriteAI*>(unit);
    record.unitId = unit->getUnitID();
    m_tree->records.write(m_proxyIds[i], record);
}

// Renews the records from the boxes as they were last stored, without moving anything in the tree.
void CRVSpriteEye::refreshProxyRecords() {
    const lua_CRVSpriteAI* unit = getUnit();
    for (int i = 0; i < m_nBoxCount; ++i)
        writeProxyRecord(i, unit);
}

void CRVSpriteEye::updatePosition() {
    CRVMapTree* tree = this->tree();
    if (!tree) return;
    const engine::Size tile = tileSize();
    const lua_CRVSpriteAI* unit = getUnit();
    for (int i = 0; i < m_nBoxCount; ++i) {
        if (m_proxyIds[i] == -1) continue;
        const b2AABB box = CollisionRectToAABB(i);
        // The old centre has to be taken before the stored box is overwritten, as the displacement
        // is the difference of the two.
        const Point before = centreOf(m_boxes[i]);
        const Point after = centreOf(box);
        m_boxes[i] = box;
        b2Vec2 displacement(after.x - before.x, after.y - before.y);
        // A jump (a unit placed after its recover, a teleport) predicts no
        // further motion: the tree would stretch the box along it.
        if (std::fabs(displacement.x) > tile.width || std::fabs(displacement.y) > tile.height)
            displacement.SetZero();
        tree->MoveProxy(m_proxyIds[i], box, displacement);
        writeProxyRecord(i, unit);
    }
}

// Proxies die with their map's tree; a map gone leaves nothing to destroy.
void CRVSpriteEye::removeFromDynamicTree() {
    CRVMapTree* tree = this->tree();
    for (int i = 0; i < m_nBoxCount; ++i) {
        if (m_proxyIds[i] != -1 && tree) tree->DestroyProxy(m_proxyIds[i]);
        // The record is erased while the id is still known. The handle is released after the loop
        // because the records are reached through it.
        writeProxyRecord(i, nullptr);
        m_proxyIds[i] = -1;
        m_boxes[i] = kNoBox;
    }
    m_tree.reset();
}

const b2AABB& CRVSpriteEye::getAABB(int i) const {
    // Static because a reference to it is returned, and static storage is zeroed before use, so
    // its numbers are set.
    static const b2AABB none{};
    if (i < 0 || i >= m_nBoxCount) {
        ENGINE_ASSERT(false, "getAABB ! sorry the index is over.");
        return none;
    }
    return m_boxes[i];
}

void CRVSpriteEye::setCollisionSize(const engine::Size& size, int i) {
    if (i < 0 || i >= m_nBoxCount) return;
    // The override is remembered as well as applied, so later readings of the host's rectangle
    // keep the new size. Only one box can be overridden at a time, and a call for another index
    // takes the place of the first. setNull ends it.
    m_nSizeOverrideIndex = i;
    m_overrideSize = size;
    const Point c = centreOf(m_boxes[i]);
    m_boxes[i] = boxAround(c, size.width / 2, size.height / 2);
    writeProxyRecord(i, getUnit());
}

// --- configuration of the lines and distances ---

void CRVSpriteEye::initLineMode(CRVSpriteConfigItem* item) {
    if (!item) return;
    if (!m_lineStarts.empty()) {
        ENGINE_ASSERT(false, "initLineMode ! can not init line twice");
        return;
    }
    // A negative count is treated as no lines.
    m_nLineNumber = std::max(item->getInt("nLineNumber", 0), 0);
    char key[32];
    for (int i = 0; i < m_nLineNumber; ++i) {
        std::snprintf(key, sizeof key, "ptLineFrom%d", i);
        m_lineStarts.push_back(item->getPoint(key, Point()));
        std::snprintf(key, sizeof key, "ptLineTo%d", i);
        m_lineEnds.push_back(item->getPoint(key, Point()));
    }
    m_bTwoSided = item->getBool("bTwoSided", 1, false);
    lua_CRVSpriteAI* unit = getUnit();
    const float w = tileSize().width;
    const int maxDistance = unit ? unit->getMaxAttackDistance() : 0;
    const int minDistance = unit ? unit->getMinAttackDistance() : 0;
    float m = 0;
    if (maxDistance != 0) {
        // The attack distance is turned into tiles. When seeing from the body, one is added
        // because values up to 1 lie within the body: 300 on tiles 100 wide gives 4, which
        // getEyeEndPoint places three tiles beyond the edge.
        m = maxDistance / w;
        if (m_bSeeFromBody) m += maxDistance < 0 ? -1 : 1;
        for (int i = 0; i < m_nLineNumber; ++i) {
            // The unit's attack distance overrides the configured end of each line. A two-sided
            // line also reaches back by the same amount, so with a distance of 3 a start at 0
            // moves to -3.
            m_lineEnds[i].x = m;
            if (m_bTwoSided) m_lineStarts[i].x -= m;
        }
    }
    if (minDistance != 0) {
        m_confrontDistance.x = minDistance / w;
        if (m_bSeeFromBody) m_confrontDistance.x += minDistance < 0 ? -1 : 1;
    }
    // The y distance is never less than the x distance. A unit without a maximum attack distance
    // keeps its configured y.
    if (maxDistance != 0) m_confrontDistance.y = std::max(m_confrontDistance.x, m);
    // setDirection mirrors only on a later change, so lines made while the unit already faces left
    // are mirrored here.
    if (m_nDirection < 0) {
        // Lines are configured facing right.
        for (Point& p : m_lineStarts)
            p.x = -p.x;
        for (Point& p : m_lineEnds)
            p.x = -p.x;
    }
    // setConfig worked out these distances before the unit's attack distances were applied, so
    // they are computed again.
    updateConfrontDistance();
}

void CRVSpriteEye::updateConfrontDistance() {
    if (!m_bSeeFromBody) {
        m_realConfrontDistance = m_confrontDistance;
        return;
    }
    const float w = tileSize().width;
    // An eye without boxes uses the zero box, which makes the half width 0.
    const b2AABB& box = m_nBoxCount > 0 ? m_boxes[0] : kNoBox;
    const float half = std::fabs((box.upperBound.x - box.lowerBound.x) * 0.5f) / (w != 0 ? w : 1);
    m_realConfrontDistance =
        Point(fromBodyEdge(m_confrontDistance.x, half), fromBodyEdge(m_confrontDistance.y, half));
}

void CRVSpriteEye::addDistance_LineMode(float x) {
    // Applies to an eye with exactly one line; with none or several the call has no effect. For a
    // rebel the sign of x is reversed.
    if (m_lineEnds.size() != 1) return;
    lua_CRVSpriteAI* unit = getUnit();
    m_lineEnds[0].x += unit && unit->getRebel() ? -x : x;
}

QueryFactor* CRVSpriteEye::GetEyeInfo() {
    lua_CRVSpriteAI* unit = getUnit();
    // The side is read again for each query, so a unit that changes sides filters correctly from
    // the next one. The pointer leads to the eye's own filter, so a change made through it lasts
    // until setNull.
    m_current.side = unit ? unit->getOffensive() : 0;
    return &m_current;
}

void CRVSpriteEye::setBlind(bool blind) {
    // Ending blindness returns to the configured mode, whatever mode was in force before.
    m_nMode = blind ? Blind : m_nConfiguredMode;
}

// --- query boxes ---

Point CRVSpriteEye::getEyeEndPoint(const Point& p) const {
    const engine::Size tile = tileSize();
    const b2AABB& box = m_nBoxCount > 0 ? m_boxes[0] : kNoBox;
    const Point c = centreOf(box);
    if (!m_bSeeFromBody) return Point(c.x + p.x * tile.width, c.y + p.y * tile.height);
    const float ex = std::fabs(box.upperBound.x - box.lowerBound.x) * 0.5f;
    const float ey = std::fabs(box.upperBound.y - box.lowerBound.y) * 0.5f;
    // With the centre at 500, a half size of 40 and tiles of 100, 0.5 gives 520 and 3 gives 740,
    // two tiles past the edge at 540. -3 gives 260 on the other side.
    auto axis = [](float centre, float v, float half, float tileSide) {
        if (std::fabs(v) <= 1) return centre + v * half;
        const float s = v > 0 ? 1.0f : -1.0f;
        return centre + s * half + (v - s) * tileSide;
    };
    return Point(axis(c.x, p.x, ex, tile.width), axis(c.y, p.y, ey, tile.height));
}

void CRVSpriteEye::enlargeAABB(b2AABB& box) const {
    const engine::Size tile = tileSize();
    // The margins are in tiles and are added with their sign, so a negative lower margin widens
    // the box. They are zero except between fillRealImpact and clearRealImpact.
    box.lowerBound.x += m_impactLB.x * tile.width;
    box.lowerBound.y += m_impactLB.y * tile.height;
    box.upperBound.x += m_impactRT.x * tile.width;
    box.upperBound.y += m_impactRT.y * tile.height;
}

b2AABB CRVSpriteEye::lineBox(int i) const {
    const Point a = getEyeEndPoint(m_lineStarts[i]);
    const Point b = getEyeEndPoint(m_lineEnds[i]);
    // A mirrored line runs from right to left, so its ends are sorted. A level line gives a box
    // without height until the margins widen it.
    b2AABB box{b2Vec2(std::min(a.x, b.x), std::min(a.y, b.y)),
               b2Vec2(std::max(a.x, b.x), std::max(a.y, b.y))};
    enlargeAABB(box);
    return box;
}

void CRVSpriteEye::fillRealImpact(const Point* rt, const Point* lb) {
    // A margin passed in wins over the configured one, and zero is used when there is neither.
    m_impactRT = rt ? *rt : (m_pConfigItem ? m_pConfigItem->getPoint("ptImpactRT", Point()) : Point());
    m_impactLB = lb ? *lb : (m_pConfigItem ? m_pConfigItem->getPoint("ptImpactLB", Point()) : Point());
    // A two-sided eye with no lower margin gets the upper one mirrored, so it grows equally on
    // both sides.
    if (m_impactLB.x == 0 && m_impactLB.y == 0 && m_bTwoSided)
        m_impactLB = Point(-m_impactRT.x, -m_impactRT.y);
    // Facing left swaps and negates the x margins: -1 and 2 become -2 and 1, so the longer reach
    // stays in front.
    if (m_nDirection < 0) {
        const float oldLB = m_impactLB.x;
        m_impactLB.x = -m_impactRT.x;
        m_impactRT.x = -oldLB;
    }
}

void CRVSpriteEye::clearRealImpact() {
    m_impactRT = Point();
    m_impactLB = Point();
}

// --- queries by mode ---

CRVSpriteTargetList* CRVSpriteEye::getAttackTarget() {
    switch (m_nMode) {
    case Blind:
        return nullptr;
    case Line:
    case LineGroup:
        return getAttackTarget_LineMode();
    case RectCollision:
        return getAttackTarget_RectCollisionMode();
    case Closest:
        return getAttackTarget_ClosestMode();
    case Expand:
        return getAttackTarget_ExpandMode();
    case All:
        return getAttackTarget_AllMode();
    default:
        ENGINE_ASSERT(false, "");
        return nullptr;
    }
}

CRVSpriteTargetList* CRVSpriteEye::getAttackTargetEnlarge(const Point* rt, const Point* lb) {
    // The margins are set for this one query and cleared again, so that a plain getAttackTarget
    // afterwards is not widened.
    fillRealImpact(rt, lb);
    CRVSpriteTargetList* list = getAttackTarget();
    clearRealImpact();
    return list;
}

CRVSpriteTargetList* CRVSpriteEye::getAttackTarget_LineMode() {
    return getAttackTarget_LineGroupMode(false);
}

// Grouped, each line adds the units it sees that no earlier line saw.
CRVSpriteTargetList* CRVSpriteEye::getAttackTarget_LineGroupMode(bool grouped) {
    CRVQueryMap* queries = CRVQueryMap::current();
    if (!queries || m_lineStarts.empty()) return nullptr;
    const QueryFactor& filter = *GetEyeInfo();
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    if (!grouped) {
        queries->querySprite(lineBox(0), list, filter);
    } else {
        for (int i = 0; i < getLineCount(); ++i) {
            CRVSpriteTargetList* line = CRVSpriteTargetManager::share()->get();
            queries->querySprite(lineBox(i), line, filter);
            for (unsigned k = 0; k < line->count(); ++k)
                if (lua_CRVSpriteAI* unit = line->get(k); unit && !list->containsSprite(unit))
                    list->add(unit);
        }
    }
    // Nobody found is reported as null here, while the rect, expand and all modes can return an
    // empty list. Callers have to expect both.
    return list->empty() ? nullptr : list;
}

CRVSpriteTargetList* CRVSpriteEye::getAttackTarget_RectCollisionMode() {
    CRVQueryMap* queries = CRVQueryMap::current();
    if (!queries || m_nBoxCount == 0) return nullptr;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // The box of the previous query is joined to the present one, so a fast mover does not skip
    // what lies between: 100 to 120 and then 180 to 200 searches 100 to 200. A lower x of 0 stands
    // for no previous box, which is what setNull leaves.
    const b2AABB box = m_previousBox.lowerBound.x != 0 ? unionOf(m_previousBox, m_boxes[0]) : m_boxes[0];
    queries->querySprite(box, list, *GetEyeInfo());
    m_previousBox = m_boxes[0];
    return list;
}

CRVSpriteTargetList* CRVSpriteEye::getAttackTarget_ClosestMode() {
    CRVQueryMap* queries = CRVQueryMap::current();
    if (!queries || m_nBoxCount == 0) return nullptr;
    const engine::Size tile = tileSize();
    const Point c = centreOf(m_boxes[0]);
    const QueryFactor& filter = *GetEyeInfo();
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    const float closest = m_fClosestDistance >= 0 ? m_fClosestDistance : 0; // NaN too
    // Nothing in the widest box: the growing boxes would find nothing
    // either (each lies within it), and a unit far from every target would
    // walk the tree once a box.
    b2AABB widest = boxAround(c, closest * tile.width, closest * tile.height);
    enlargeAABB(widest);
    if (!queries->hasSprite(widest, list, filter)) return nullptr;
    // hasSprite was handed the same list, so it is emptied before the real search begins.
    list->clean();
    // The box grows by one tile in each direction until somebody is found. With a limit of 2.5 the
    // half sizes are 1, 2 and 2.5, and the search gives up once r has passed the limit.
    for (float r = 1;; r += 1) {
        const float e = std::min(r, closest);
        b2AABB box = boxAround(c, e * tile.width, e * tile.height);
        enlargeAABB(box);
        queries->querySprite(box, list, filter);
        if (!list->empty()) break;
        if (r > closest) return nullptr;
    }
    // Without firstOnly every unit of the first box that found any is returned, not just the
    // nearest.
    if (list->count() <= 1 || !filter.firstOnly) return list;
    lua_CRVSpriteAI* nearest = nullptr;
    float best = 0;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (!unit) continue;
        const engine::Rect b = unit->getCollisionAABB(0);
        // Distance runs between box centres and not edges. Of two equally near units the earlier
        // in the list wins.
        const float d = std::hypot(b.getMidX() - c.x, b.getMidY() - c.y);
        if (!nearest || d < best) {
            nearest = unit;
            best = d;
        }
    }
    CRVSpriteTargetList* single = CRVSpriteTargetManager::share()->get();
    single->add(nearest);
    return single;
}

bool CRVSpriteEye::getExpandView(b2AABB& box, int unfit) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map || m_nBoxCount == 0) return false;
    const engine::Size tile = tileSize();
    Point c = centreOf(m_boxes[0]);
    Point cell;
    // A centre outside the map has no cell and therefore no view.
    if (!map->InWhichCell(c, cell)) return false;
    // A set bit in unfit leaves that axis on the unit's own centre. Otherwise it snaps to the
    // cell, so the box covers whole cells. With tiles of 100 and cell 3, an expand of 1 centres on
    // 350 and covers 200 to 500, three cells. An expand of 0.5 centres on 300 and covers 200 to
    // 400, two cells.
    if (!(unfit & 1)) c.x = (m_nFractionalExpand & 1) ? cell.x * tile.width : (cell.x + 0.5f) * tile.width;
    if (!(unfit & 2)) c.y = (m_nFractionalExpand & 2) ? cell.y * tile.height : (cell.y + 0.5f) * tile.height;
    box = boxAround(Point(c.x + m_offset.x * tile.width, c.y + m_offset.y * tile.height),
                    (m_expand.x + 0.5f) * tile.width, (m_expand.y + 0.5f) * tile.height);
    enlargeAABB(box);
    return true;
}

CRVSpriteTargetList* CRVSpriteEye::getAttackTarget_ExpandMode() {
    CRVQueryMap* queries = CRVQueryMap::current();
    b2AABB box;
    if (!queries || !getExpandView(box, m_nUnFitGrid)) return nullptr;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    queries->querySprite(box, list, *GetEyeInfo());
    return list;
}

CRVSpriteTargetList* CRVSpriteEye::getAttackTarget_AllMode() {
    CRVQueryMap* queries = CRVQueryMap::current();
    lua_CRVSpriteAI* unit = getUnit();
    if (!queries || !unit) return nullptr;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    queries->querySpriteFullScreen(getPosInMap(unit), list, *GetEyeInfo());
    return list;
}

// --- views ---

int CRVSpriteEye::checkIsTargetInEye(const b2AABB& box, int unfit) {
    // Tests a given box against the view without asking the query map, so the filter plays no
    // part. Blind, closest and all modes have no box to compare here and answer 0.
    switch (m_nMode) {
    case Line:
    case LineGroup:
        for (int i = 0; i < getLineCount(); ++i)
            if (overlaps(lineBox(i), box)) return 1;
        return 0;
    case RectCollision:
        // Compares the bare collision box, so the impact margins have no influence in this mode.
        return m_nBoxCount > 0 && overlaps(m_boxes[0], box) ? 1 : 0;
    case Expand: {
        b2AABB view;
        return getExpandView(view, unfit) && overlaps(view, box) ? 1 : 0;
    }
    default:
        return 0;
    }
}

int CRVSpriteEye::checkIsTargetInEye(const engine::Rect& rect, const Point* rt, const Point* lb, int unfit) {
    const b2AABB box{b2Vec2(rect.getMinX(), rect.origin.y),
                     b2Vec2(rect.getMaxX(), rect.origin.y + rect.size.height)};
    // Uses the same margins as getAttackTargetEnlarge and clears them before returning.
    fillRealImpact(rt, lb);
    const int seen = checkIsTargetInEye(box, unfit);
    clearRealImpact();
    return seen;
}

void CRVSpriteEye::drawDebugEye() {
    if (!m_pHost) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Red marks an eye that faces right, green one that does not.
    if (m_nDirection > 0)
        engine::DrawPrimitives::drawColor4F(1, 0, 0, 1);
    else
        engine::DrawPrimitives::drawColor4F(0, 0.5f, 0, 1);
    // Boxes are in map coordinates while the drawing happens in the host's space, so each point
    // passes through world space. Without a map the numbers are taken as world coordinates.
    auto toHost = [this, map](float x, float y) {
        const Point world = map ? map->convertToWorldSpace(Point(x, y)) : Point(x, y);
        return m_pHost->convertToNodeSpace(world);
    };
    for (const b2AABB& b : m_boxes) {
        const Point corners[4] = {
            toHost(b.lowerBound.x, b.lowerBound.y), toHost(b.upperBound.x, b.lowerBound.y),
            toHost(b.upperBound.x, b.upperBound.y), toHost(b.lowerBound.x, b.upperBound.y)};
        engine::DrawPrimitives::drawPoly(corners, 4, true);
    }
    if (m_nMode == Line || m_nMode == LineGroup)
        for (int i = 0; i < getLineCount(); ++i) {
            // The bare line is drawn, without the margins a query may add.
            const Point a = getEyeEndPoint(m_lineStarts[i]);
            const Point b = getEyeEndPoint(m_lineEnds[i]);
            engine::DrawPrimitives::drawLine(toHost(a.x, a.y), toHost(b.x, b.y));
        }
    // Sets the colour back to white so that later primitives are not tinted.
    engine::DrawPrimitives::drawColor4F(1, 1, 1, 1);
}
