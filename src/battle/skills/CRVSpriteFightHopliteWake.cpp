/*
 * Turns one strike into a repeated action on the host: each round lowers the count of areas left,
 * looks up a bone's box and hits the units found there. The count left is shared between the
 * rounds and picks the bone, so it must be set before the action starts. A reset stops the action
 * and with it the remaining bursts.
 */
#include "src/battle/skills/CRVSpriteFightHopliteWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/armature/Bone.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cstdio>

using engine::Point;

void CRVSpriteFightHopliteWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (item) m_fLavaIntervalFrame = item->getFloat("fLavaIntervalFrame", 1, 0);
}

void CRVSpriteFightHopliteWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit) return;
    const int count = item ? item->getInt("nLavaCount", 1, 3) : 3;
    m_nLavaAreasLeft = count;
    if (count < 1) return;
    // The bonus is split in place, so each burst hits with its share: 1.5 over three areas gives
    // 0.5.
    m_fDamageBonus /= static_cast<float>(count);
    // The callback runs after this method has returned; the reference keeps the attack alive until
    // the action is gone.
    engine::RefPtr<CRVSpriteFightHopliteWake> self(this);
    auto* burst = engine::Sequence::create(
        {engine::CallFunc::create([self] { self->useWakeFight(); }),
         engine::DelayTime::create(unit->getFrameToTimeWithRate(m_fLavaIntervalFrame))});
    auto* run = engine::Repeat::create(burst, static_cast<unsigned>(count));
    run->setTag(kLavaTag);
    // Stops bursts left over from an earlier strike before the new ones start, since both would
    // lower the same count.
    unit->stopActionByTag(kLavaTag);
    unit->runAction(run);
}

void CRVSpriteFightHopliteWake::useWakeFight() {
    // Lowered before the attack, because attackArea derives the bone's number from what is left.
    m_nLavaAreasLeft -= 1;
    attackArea();
}

bool CRVSpriteFightHopliteWake::getAreaRect(int number, engine::Rect& rect) const {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    char name[32];
    std::snprintf(name, sizeof name, "Area_%d", number);
    engine::Bone* bone = unit ? unit->getBone(name) : nullptr;
    if (!bone || !map) return false;
    // The bone's box is in the host's space; it goes to world space first and from there into the
    // map's, where the query works.
    rect = unit->nodeToWorldTransform().concat(map->worldToNodeTransform()).applyRect(bone->getBoundingBox());
    return true;
}

void CRVSpriteFightHopliteWake::attackArea() {
    // Set again for each burst so that it counts as a last section, which lets "bLastHeavy"
    // statuses apply in each area.
    m_nSectionsLeft = 1;
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = getQueryFactor();
    engine::Rect rect;
    // A missing bone skips this burst alone; the repeated action goes on to the next.
    if (!query || !filter || !getAreaRect(3 - m_nLavaAreasLeft, rect)) return;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteByPixel(
        rect.origin, Point(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height), list, *filter);
    fightAttackList(list);
}

void CRVSpriteFightHopliteWake::reset() {
    CRVSpriteFightHeavy::reset();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kLavaTag);
    m_nLavaAreasLeft = 0;
}
