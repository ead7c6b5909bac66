/*
 * Keeps a plugin in step with a host moving through water. Once it has entered, each active update
 * compares the host's height over ground with the water depth, then its walking direction with its
 * facing. While the host is out, outside action changes are swallowed, and the action saved on
 * leaving comes back on landing. Fighting actions arm a pending flag that later movement of the
 * host's part 40 turns into jump requests.
 */
#include "src/battle/skills/CRVPluginSpray.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

void CRVPluginSpray::extendConfig(CRVSpriteConfigItem* item) {
    CRVPlugin::extendConfig(item);
    m_fWaterDepth = item ? item->getFloat("fWaterDepth", 1, 0.0f) : 0.0f;
}

void CRVPluginSpray::reset() {
    CRVPlugin::reset();
    m_bReversed = m_bOutOfWater = m_bEntered = m_bHostHasPlugIn = m_bUpPending = m_bFallPending = false;
    m_nSavedAction = -1;
}

void CRVPluginSpray::onEnter() {
    CRVPlugin::onEnter();
    float scaleX = getScaleX() * getAnimationDirection();
    lua_CRVSpriteAI* host = getHost();
    if (host) {
        scaleX *= host->getOffensive();
        setOffensive(host->getOffensive());
    }
    setScaleX(scaleX);
    m_bReversed = false;
    m_bEntered = true;
    m_bHostHasPlugIn = host && host->getPlugIn(kHostPlugIn) != nullptr;
}

void CRVPluginSpray::update(float dt) {
    // Holds the object in case the base update drops its last other reference, as members are read
    // afterwards.
    engine::RefPtr<CRVPluginSpray> keep(this);
    CRVPlugin::update(dt);
    if (!getActive() || !m_bEntered) return;
    checkWater();
    checkDirection();
}

void CRVPluginSpray::requestJump(int upOrFall) {
    if (lua_CRVSpriteAI* host = getHost()) host->addJumpEffect(CRVJumpParam::create(upOrFall, 2));
}

void CRVPluginSpray::checkWater() {
    lua_CRVSpriteAI* host = getHost();
    if (!host) return;
    const float t = mapTileSize().height;
    const float h = host->getPositionY() - host->getGroundHeight();
    // The depth counts in tiles: at 1.5 with tiles 40 high, the host is out above 60.
    const bool out = h > t * m_fWaterDepth;
    if (out != m_bOutOfWater) {
        m_bOutOfWater = out;
        const int current = getCurrentAction();
        if (out) {
            m_nSavedAction = current;
            // The base version is called because the override returns at once while m_bOutOfWater
            // is set.
            CRVPlugin::changeAction(h < 5 * t ? kActionDisappear : kActionDefeat);
        } else if (current == kActionDefeat || current == kActionDisappear || current == -1) {
            CRVPlugin::changeAction(m_nSavedAction);
        }
        return;
    }
    if (!m_bHostHasPlugIn) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const float y40 = host->getPlugInPositionInNode(kHostPlugIn, map).y;
    const float hy = host->getPositionY();
    // At most one request goes out per update. A part well above the host while up is pending asks
    // for 0 first, and 1 on a later update.
    if (m_bUpPending && y40 - hy < -0.5f * t) {
        requestJump(1);
        m_bUpPending = false;
    } else if (y40 - hy > 2 * t * m_fWaterDepth) {
        if (m_bUpPending) {
            requestJump(0);
            m_bUpPending = false;
            m_bFallPending = true;
        } else if (m_bFallPending) {
            requestJump(1);
            m_bFallPending = false;
        }
    }
}

void CRVPluginSpray::checkDirection() {
    lua_CRVSpriteAI* host = getHost();
    if (!host) return;
    const bool reversed = host->getMoveDirection() != host->getOffensive();
    if (reversed == m_bReversed) return;
    m_bReversed = reversed;
    const int sign = getScaleX() < 0 ? -1 : 1;
    const int wanted = reversed ? -getOffensive() : getOffensive();
    // Scale sign times animation direction is the side shown now; the scale flips only when that
    // differs from the wanted side.
    if (sign * getAnimationDirection() != wanted) setScaleX(-getScaleX());
}

void CRVPluginSpray::changeAction(int actionId) {
    if (actionId == getCurrentAction() || m_bOutOfWater) return;
    int play = kActionStandby;
    switch (actionId) {
    case 0:
    case 6:
    case 10:
    case 11:
    case 29:
    case 54:
    case 55:
        play = kActionWalk;
        break;
    case 5:
    case 21:
        play = kActionRun;
        break;
    case kActionDefeat:
    case kActionDisappear:
    case -1:
        play = actionId;
        break;
    default: {
        lua_CRVSpriteAI* host = getHost();
        // Actions not listed above play as standby, and arm the jump only while the host is in a
        // fighting action.
        if (m_bHostHasPlugIn && host && host->getFightModule() && host->isPlayingFightingAction()) {
            m_bUpPending = true;
            m_bFallPending = false;
        }
    }
    }
    CRVPlugin::changeAction(play);
}
