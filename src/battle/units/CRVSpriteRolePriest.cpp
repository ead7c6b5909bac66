/*
 * Counts hits per unit id in one static map that all priests use, and empties it once per wake of
 * a corps of their kind. recover subscribes a priest to the two wake notifications; reset and the
 * destructor unsubscribe it. The flag g_bClearedTargetMap links the handlers: the first one clears
 * the map and raises it, the second lowers it so that the next wake clears again.
 */
#include "src/battle/units/CRVSpriteRolePriest.h"

#include "engine/base/Integer.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"

std::map<int64_t, int> CRVSpriteRolePriest::g_mTargetHitMap;
bool CRVSpriteRolePriest::g_bClearedTargetMap = false;

CRVSpriteRolePriest::~CRVSpriteRolePriest() {
    stopObserving();
}

engine::Object* CRVSpriteRolePriest::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteRolePriest>(zone);
}

void CRVSpriteRolePriest::recover() {
    lua_CRVSpriteRole::recover();
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(CRVSpriteRolePriest::callCorpsWakeBefore),
                        notification::CallCorpsWakeBefore, nullptr);
    centre->addObserver(this, callfuncO_selector(CRVSpriteRolePriest::callCorpsWakeBehind),
                        notification::CallCorpsWakeBehind, nullptr);
}

void CRVSpriteRolePriest::reset() {
    lua_CRVSpriteRole::reset();
    stopObserving();
}

void CRVSpriteRolePriest::stopObserving() {
    CRVNotificationCenter* centre = CRVNotificationCenter::existing();
    if (!centre) return;
    centre->removeObserver(this, notification::CallCorpsWakeBefore);
    centre->removeObserver(this, notification::CallCorpsWakeBehind);
}

bool CRVSpriteRolePriest::isOwnKind(engine::Object* sender) const {
    auto* baseType = dynamic_cast<engine::Integer*>(sender);
    return baseType && baseType->getValue() == getArmyBaseType();
}

void CRVSpriteRolePriest::callCorpsWakeBefore(engine::Object* sender) {
    // Of three priests hearing one wake, the first clears and the other two stop here, so a hit
    // counted in between is kept.
    if (!isOwnKind(sender) || g_bClearedTargetMap) return;
    g_mTargetHitMap.clear();
    g_bClearedTargetMap = true;
}

void CRVSpriteRolePriest::callCorpsWakeBehind(engine::Object* sender) {
    if (isOwnKind(sender)) g_bClearedTargetMap = false;
}

// --- the shared hit counts ---

int CRVSpriteRolePriest::getTargetHits(int64_t unitID) {
    auto it = g_mTargetHitMap.find(unitID);
    return it == g_mTargetHitMap.end() ? 0 : it->second;
}

void CRVSpriteRolePriest::addTargetHit(int64_t unitID) {
    // A new id in a full map evicts the lowest key, as std::map is ordered, so the size stays at
    // 4096; a unit already counted evicts nothing.
    if (!g_mTargetHitMap.count(unitID) && g_mTargetHitMap.size() >= kMaxCountedTargets)
        g_mTargetHitMap.erase(g_mTargetHitMap.begin());
    ++g_mTargetHitMap[unitID];
}

void CRVSpriteRolePriest::clearTargetHitMap() {
    g_mTargetHitMap.clear();
    // Lowered too, or a battle that ended between the two notifications would make the next wake
    // skip its clearing.
    g_bClearedTargetMap = false;
}
