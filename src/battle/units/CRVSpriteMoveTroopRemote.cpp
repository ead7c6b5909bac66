/*
 * Steers a ranged unit by a signed distance error. close compares the measured distance with the
 * band from closeOrigin and walks forward or backward, or calls closeEnd once the error is small
 * enough. confront hands a unit that is too far out back to close; otherwise it steps clear of an
 * overlapping ranged friend or circles in place. The two share m_nPendingConfrontDirection: close
 * records its last walking direction there and confront uses it up when it has to pick a side.
 */
#include "src/battle/units/CRVSpriteMoveTroopRemote.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>
#include <cmath>

using engine::Point;

// The wider query applies only when the team's head is ranged too; otherwise the unit chooses
// targets like an ordinary troop.
bool CRVSpriteMoveTroopRemote::hasTargetForClose(lua_CRVSpriteAI*& out) {
    lua_CRVSpriteAI* head = teamHead();
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit || !head || !head->isRemoteMove()) return CRVSpriteMoveTroop::hasTargetForClose(out);
    const Point detection = unit->getDetectionDistance();
    const CRVSpriteTargetList::SortParam unsorted{};
    CRVSpriteTargetList* list = unit->getTargetFromEyeEnlarge(&detection, nullptr, 1, &unsorted);
    out = list ? list->get() : nullptr;
    return out != nullptr;
}

// Zero means in reach. Another mode is turned into zero when isTargetInRemote accepts the target,
// and is passed on unchanged otherwise.
int CRVSpriteMoveTroopRemote::checkTargetInCloseDistance(lua_CRVSpriteAI* unit) {
    const int mode = CRVSpriteMoveTroop::checkTargetInCloseDistance(unit);
    return mode == 0 || isTargetInRemote(unit, mode) ? 0 : mode;
}

// Whether a target out of the confront band still counts as in reach.
bool CRVSpriteMoveTroopRemote::isTargetInRemote(lua_CRVSpriteAI* unit, int mode) {
    lua_CRVSpriteAI* host = getUnit();
    if (!unit || !host) return false;
    if (unit->isFreeMove()) return true;
    if (mode > 0) return isMaxAtkDistCrossTargetHead(unit);
    // Order matters here: this refusal comes before the gap filler and team head rules, so neither
    // can accept an enemy head that is ranged or has no move module.
    if (unit == teamTargetHead() && (unit->isRemoteMove() || !unit->getMoveModule())) return false;
    if (host->isFillGap()) return true;
    if (host == teamHead()) return !isTheFirendAround(host, 1, 1.5f);
    return false;
}

bool CRVSpriteMoveTroopRemote::isMaxAtkDistCrossTargetHead(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* head = teamTargetHead();
    lua_CRVSpriteAI* host = getUnit();
    if (!head || !host || !unit) return false;
    // x compares a firing spot at full attack distance from the unit's edge with the enemy head:
    // edge 600, reach 150 and head 400 leave 50.
    const float x = unit->getCollisionPos(0, Point(1, 0.5f), true).x -
                    alongSide(static_cast<float>(host->getMaxAttackDistance())) - getPositionInMap(head).x;
    return alongSide(x) > 0;
}

float CRVSpriteMoveTroopRemote::closeOrigin(const Point& confrontDistance, float d) {
    const float w = tileSize().width, a = m_fArrivalThreshold;
    // The extra a + 1 on both ends keeps a unit that stops within the arrival threshold strictly
    // inside the band. With confront distance (4, 8), tiles 50 wide and a = 5, the limits are 206
    // and 294, so accepted distances run from 201 to 299.
    const float low = confrontDistance.x * w + a + 1;
    const float high = (confrontDistance.x + confrontDistance.y) / 2 * w - a - 1;
    // std::clamp needs an upper limit not below the lower one, and a narrow band could turn them
    // round; such a band shrinks to low.
    return std::clamp(d, low, std::max(low, high));
}

void CRVSpriteMoveTroopRemote::close(int status) {
    stopMoveDestnAndSpeed();
    if (regress(status)) return;
    lua_CRVSpriteAI* host = getUnit();
    lua_CRVSpriteAI* target = getRealCloseTarget();
    fitTargetDirection(target);
    if (!host || mustWaitForTarget(target)) {
        changeAction(2);
        return;
    }
    if (status < 0) status = enumClose;
    m_nMoveStatus = status;
    float d = 0;
    host->checkOutOfConfrontDistance(target, &d);
    const Point confront = host->getConfrontDistance();
    // Positive when too far, negative when too near, 0 inside the band. With limits 206 and 294, a
    // distance of 350 gives 56 and one of 180 gives -26.
    const float g = d - closeOrigin(confront, d);
    if (std::fabs(g) > m_fArrivalThreshold) {
        m_nAppliedStatus = status;
        m_nMoveDirection = g > 0 ? m_nDirection : -m_nDirection;
        // Backing off uses 0.6 of the walking speed, while the approach speed depends on the
        // remaining error. No destination is set; speed and direction alone carry the step.
        Point v = g > 0 ? halfRun(g, 2) : m_walkVector * 0.6f;
        v = variableSpeedInEllipse(v, g / tileSize().width, (confront.x + confront.y) / 2);
        setMoveSpeed(v);
        m_nPendingConfrontDirection = m_nMoveDirection;
    } else {
        closeEnd();
    }
    changeActionToward(0);
}

// Reads m_nMoveStatus for the new destination, so close must store the status before calling this.
void CRVSpriteMoveTroopRemote::closeEnd() {
    lua_CRVSpriteAI* host = getUnit();
    if (!host) return;
    m_bMeasureFromBody = true;
    setMoveSpeed(m_walkVector);
    const Point to = getPositionInMap(host) + Point(0.5f * tileSize().width, 0);
    setMoveDestn(CRVTMXTiledMap::share(), &to, nullptr, m_nMoveStatus);
}

lua_CRVSpriteAI* CRVSpriteMoveTroopRemote::friendOverlapping(float k) {
    lua_CRVSpriteAI* host = getUnit();
    CRVQueryMap* queries = CRVQueryMap::current();
    const QueryFactor* eye = host ? host->GetEyeInfo() : nullptr;
    if (!queries || !eye) return nullptr;
    // Works on a copy, so the changes below do not alter the unit's own eye settings. Excluding
    // the host keeps it from finding itself.
    QueryFactor filter = *eye;
    filter.typeMask = 1;
    filter.firstOnly = true;
    filter.excluded = host;
    const engine::Rect box = hostBox();
    const float half = k * box.size.width / 2;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    queries->querySpriteByPixel(Point(box.getMidX() - half, box.getMinY()),
                                Point(box.getMidX() + half, box.getMaxY()), list, filter);
    return list->get();
}

int CRVSpriteMoveTroopRemote::getDefaultConfrontDirection() {
    lua_CRVSpriteAI* target = getRealCloseTarget();
    if (!target) return m_nDirection;
    lua_CRVSpriteAI* host = getUnit();
    const Point c = host->getConfrontDistance();
    // Distance along the facing direction, negative for a target behind. With confront distance
    // (4, 8) and tiles 50 wide, a gap above 300 gives forward and the rest backward.
    const float gap = (getNearPosX(target, 0) - hostBox().getMidX()) * static_cast<float>(m_nDirection);
    return gap > (c.x + c.y) / 2 * tileSize().width ? m_nDirection : -m_nDirection;
}

void CRVSpriteMoveTroopRemote::confront(int status) {
    if (regress(status)) return;
    lua_CRVSpriteAI* host = getUnit();
    if (!host) return;
    lua_CRVSpriteAI* target = getRealCloseTarget();
    if (target && host->checkOutOfConfrontDistance(target, nullptr) >= 1) {
        close(status);
        return;
    }
    stopMoveDestnAndSpeed();
    // Heroes avoid overlap across their full width, others only across the middle 0.4, so ordinary
    // units may stand partly over each other.
    const float k = host->isHero() ? 1.0f : 0.4f;
    lua_CRVSpriteAI* other = friendOverlapping(k);
    if (!other || !other->isRemoteMove()) {
        confrontInplace(status);
        return;
    }
    // The direction left by close is used once; after that the chosen side stays until a new one
    // is recorded, so the unit does not swing to and fro.
    if (m_nPendingConfrontDirection != 0) {
        m_nConfrontDirection = m_nPendingConfrontDirection;
        m_nPendingConfrontDirection = 0;
    }
    if (m_nConfrontDirection == 0) m_nConfrontDirection = getDefaultConfrontDirection();
    const int away = getPositionInMap(host).x - getPositionInMap(other).x < 0 ? -1 : 1;
    // A unit whose chosen side leads through the friend stands still and leaves the stepping apart
    // to the other one.
    if (away != m_nConfrontDirection) {
        changeAction(2);
        return;
    }
    const engine::Rect own = hostBox(), theirs = other->getCollisionAABB(0);
    m_bMeasureFromBody = true;
    m_fEaseOutRange = own.size.width / tileSize().width;
    setMoveSpeed(m_walkVector * 0.3f);
    // Far enough that stopping m_fArrivalThreshold early still clears the friend: own width 50, k
    // 0.4, threshold 5 and friend width 40 give 10 + 5 + 20 + 1 = 36 between centres, where 30
    // would just touch.
    const Point to(theirs.getMidX() +
                       static_cast<float>(m_nConfrontDirection) *
                           (own.size.width * 0.5f * k + m_fArrivalThreshold + theirs.size.width * 0.5f + 1),
                   own.getMinY());
    setMoveDestn(CRVTMXTiledMap::share(), &to, nullptr, status < 0 ? enumConfront : status);
    changeActionToward(0);
}

void CRVSpriteMoveTroopRemote::confrontInplace(int status) {
    if (status < 0) status = enumConfront;
    m_nMoveStatus = status;
    m_nAppliedStatus = status;
    m_bWanderStep = true;
    confrontCircle(0.08f, 0.08f, 70, 70);
}
