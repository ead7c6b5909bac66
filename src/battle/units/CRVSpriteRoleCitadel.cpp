/*
 * Replaces the death action with the defeat action and makes it final. changeAction starts it,
 * shakes the map, deactivates the unit and sets the lock; onActionFinish then takes it out of its
 * team, and recover lifts the lock for the next use.
 */
#include "src/battle/units/CRVSpriteRoleCitadel.h"

#include "src/battle/field/CRVTMXTiledMap.h"

namespace {

constexpr int kActionDeath = 3;
constexpr int kActionDefeat = 9;
constexpr int kShakeLevel = 2;
constexpr float kShakeTime = 1.8f;

} // namespace

engine::Object* CRVSpriteRoleCitadel::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteRoleCitadel>(zone);
}

bool CRVSpriteRoleCitadel::enableChangeAction(int actionId) const {
    return !m_bActionsLocked && lua_CRVSpriteRole::enableChangeAction(actionId);
}

void CRVSpriteRoleCitadel::changeAction(int actionId) {
    if (!enableChangeAction(actionId)) return;
    if (actionId == kActionDeath) {
        if (getCurrentAction() == kActionDefeat) return;
        actionId = kActionDefeat;
    }
    lua_CRVSpriteRole::changeAction(actionId);
    if (actionId != kActionDefeat) return;
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(kShakeLevel, kShakeTime);
    setActive(false);
    setHP(-1);
    // Set after the base call, since enableChangeAction refuses every action from here until
    // recover, the defeat action included.
    m_bActionsLocked = true;
}

void CRVSpriteRoleCitadel::onActionFinish(engine::Node* node, int actionId) {
    lua_CRVSpriteRole::onActionFinish(node, actionId);
    if (actionId != kActionDefeat) return;
    leaveTeam();
    // Marks the record not valid, and the map hands the citadel back to
    // the unit pool as it does with every dead unit.
    onDeadFadeOutFinish();
}

void CRVSpriteRoleCitadel::recover() {
    // Unlocked first, so an action change during the base recover is not refused.
    m_bActionsLocked = false;
    lua_CRVSpriteRole::recover();
}
