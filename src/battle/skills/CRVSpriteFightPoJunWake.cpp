/*
 * Shifts the host to the middle of the screen during the heavy attack and later puts it back.
 * changeFightAction lets the base class act first, then queues both moves on the host with the two
 * configured delays.
 */
#include "src/battle/skills/CRVSpriteFightPoJunWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

void CRVSpriteFightPoJunWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_fDisappearTime = item->getFloat("fDisappearTime", 1, 0);
    m_fAttackContinuedTime = item->getFloat("fAttackContinuedTime", 1, 0);
}

float CRVSpriteFightPoJunWake::screenMiddleX() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Director* director = engine::Director::sharedDirector();
    const Point origin = director->getVisibleOrigin();
    const Point middle(origin.x + director->getVisibleSize().width / 2, origin.y);
    // The screen point is converted because unit positions are in map space, which differs from
    // screen space once the map has moved.
    return map ? map->convertToNodeSpace(middle).x : middle.x;
}

void CRVSpriteFightPoJunWake::changeFightAction() {
    CRVSpriteFightHeavy::changeFightAction();
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const Point before = unit->getPosition();
    // The callbacks hold this reference, so the host stays alive until they are released.
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    // With delays of 0.5 and 2 the host moves at 0.5 s and returns at 2.5 s. The middle is worked
    // out when the first callback runs, not when the sequence is queued.
    unit->runAction(engine::Sequence::create({
        engine::DelayTime::create(m_fDisappearTime),
        engine::CallFunc::create([keep] { keep->setPositionX(screenMiddleX()); }),
        engine::DelayTime::create(m_fAttackContinuedTime),
        engine::CallFunc::create([keep, before] { keep->setPosition(before); }),
    }));
}
