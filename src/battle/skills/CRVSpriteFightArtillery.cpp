/*
 * Fires in two steps: onRealFight fixes the aim point and shows the lock effect there, and
 * realFight throws the shell after a delay. m_aimPoint carries the point from the first step to
 * the second, so the throw does not follow targets that move in between. The host's current action
 * picks the delay, and an action other than 1, 24 or 8 gets the lock alone.
 */
#include "src/battle/skills/CRVSpriteFightArtillery.h"

#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/TroopWeapons.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using engine::Point;

namespace {

const char* const kLockEffect = "Artillery_Effect_Lock";
constexpr float kLockLifeTime = 1.0f;
constexpr float kLockScale = 0.5f;
constexpr float kWakeLockScale = 0.8f;

void scaleBy(engine::Node* node, float factor) {
    node->setScaleX(node->getScaleX() * factor);
    node->setScaleY(node->getScaleY() * factor);
}

} // namespace

void CRVSpriteFightArtillery::reset() {
    CRVSpriteFightAI::reset();
    interrupt();
    m_aimPoint = Point();
}

void CRVSpriteFightArtillery::interrupt() {
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kTroopActionTag);
}

Point CRVSpriteFightArtillery::aim() {
    lua_CRVSpriteAI* unit = host();
    if (m_pTargetList && m_pTargetList->count() > 0) {
        CRVSpriteTargetList::SortParam param;
        param.priorityHero = m_bPriorityHero;
        param.priorityLocationMask = m_nPriorityLocation;
        m_pTargetList->sortFromNearToFar(param);
        // Walks from the end because the list was just sorted from near to far, and skips empty
        // entries. With three entries i takes the values 2, 1 and 0.
        for (unsigned i = m_pTargetList->count(); i-- > 0;)
            if (lua_CRVSpriteAI* farthest = m_pTargetList->get(i))
                return Point(farthest->getPositionX(), farthest->getGroundHeight());
    }
    return Point(unit->getPositionX() + getDirectionPhasor() * 6 * battleTileSize().width,
                 unit->getPositionY());
}

void CRVSpriteFightArtillery::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    m_aimPoint = aim();
    Lua_ArmSprite* lock = unit->addPlugin(unit, nullptr, unit, kLockEffect);
    if (lock) lock->setPosition(m_aimPoint);
    const int action = getFightAction();
    float delay = 0;
    if (action == 1 || action == 24) {
        delay = kShellDelay;
        if (lock) {
            scaleBy(lock, kLockScale);
            // The lifetime of 1.0 is longer than the shell delay of 0.72, so the mark outlasts the
            // launch.
            CRVUnitPluginServices::shared()->setPluginLifeTime(lock, kLockLifeTime);
        }
    } else if (action == 8) {
        delay = kWakeShellDelay;
        if (lock) scaleBy(lock, kWakeLockScale);
    } else {
        return;
    }
    // The delayed call holds its own reference, so the module outlives the wait.
    engine::RefPtr<CRVSpriteFightArtillery> keep(this);
    runAfter(unit, delay, [keep] { keep->realFight(); });
}

void CRVSpriteFightArtillery::realFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    CRVSpriteFightParam param;
    fillFightParam(m_pTargetList ? m_pTargetList->get(0) : nullptr, param);
    lua_CRVSpriteAI* shell = createWeapon(getWeaponShootPosition(), param, "");
    if (!launchWeapon(shell, unit, true)) return;
    throwWeaponAt(shell, m_aimPoint, "realFight");
}
