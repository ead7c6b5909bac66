/*
 * Lunges the attacking unit toward its target while its attack action plays. changeFightAction
 * lets the base class start the attack and then calls catching, which picks a destination from the
 * first listed target and passes it to catchAction with two times read from the config. The lunge
 * runs on the host as one tagged action, so a restart or a reset can stop it by its tag alone.
 */
#include "src/battle/skills/CRVSpriteFightCatch.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

void CRVSpriteFightCatch::reset() {
    CRVSpriteFightHeavy::reset();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kCatchTag);
    m_bCatching = false;
}

void CRVSpriteFightCatch::changeFightAction() {
    CRVSpriteFightHeavy::changeFightAction();
    catching();
}

float CRVSpriteFightCatch::frameTime(const char* key) {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    if (!item || !unit) return 0;
    return unit->getFrameToTimeWithRate(item->getFloat(key, 1, 0));
}

void CRVSpriteFightCatch::catching() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    // A catch frame count that is absent or below 0.01 means this attack has no lunge, and the
    // flag and origin keep their earlier values.
    if (!item || !unit || item->getFloat("fCatchFrame", 1, 0) < 0.01f) return;
    // Stays true after the move has ended; in this class reset is what clears it.
    m_bCatching = true;
    m_catchOrigin = unit->getPosition();
    const Point destination = getCatchDestn(m_pTargetList ? m_pTargetList->get(0) : nullptr);
    catchAction(destination, frameTime("fCatchStartFrame"), frameTime("fCatchFrame"));
}

Point CRVSpriteFightCatch::getCatchDestn(lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return Point();
    const float w = battleTileSize().width;
    Point destination = unit->getPosition();
    if (target) {
        const float edge = target->getCollisionPosByDir(0, Point(0, 0.5f), unit->getAttackDirection()).x;
        // The confront distance is in tiles: with the edge at x 500, 40-pixel tiles and a distance
        // of 1.5, a host attacking toward larger x stops at 440.
        destination.x = edge - unit->transNumByAttackDir(unit->getConfrontDistance().x * w);
    } else {
        destination.x += unit->transNumByAttackDir(3 * w);
    }
    return destination;
}

engine::FiniteTimeAction* CRVSpriteFightCatch::catchMove(const Point& point, float duration) {
    return engine::MoveTo::create(duration, point);
}

void CRVSpriteFightCatch::catchAction(const Point& point, float delay, float duration) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    unit->stopActionByTag(kCatchTag);
    engine::Action* lunge =
        engine::Sequence::create({engine::DelayTime::create(delay), catchMove(point, duration)});
    lunge->setTag(kCatchTag);
    unit->runAction(lunge);
}
