/*
 * Carries what the talents share: joining and leaving notifications, reading the item's numbers,
 * and small helpers for hits, heals and icons. A talent calls switchTalent with its handlers, and
 * a posted object then reaches a handler, which narrows it with damageHit or isAllied and reads
 * its numbers through the item getters. Destruction and reset both withdraw the plugin from the
 * notification centre.
 */
#include "src/battle/skills/CRVPluginHeavy.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cstdio>

CRVPluginHeavy::~CRVPluginHeavy() {
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing()) center->removeAllObservers(this);
}

engine::Object* CRVPluginHeavy::copyWithZone(engine::CopyZone* zone) {
    // A zone that already has an object comes from a derived copy, so only the fields are copied.
    // Otherwise a new CRVPluginHeavy is made and initialised first, then handed down in a zone of
    // its own.
    if (zone && zone->object) return CRVPluginTool::copyWithZone(zone);
    auto* target = new CRVPluginHeavy();
    target->Lua_ArmSprite::init();
    engine::CopyZone own{target};
    return CRVPluginTool::copyWithZone(&own);
}

// Trashing resets too: a plugin that goes without its exit keys leaves its
// notifications here.
void CRVPluginHeavy::reset() {
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing()) center->removeAllObservers(this);
    CRVPluginTool::reset();
}

void CRVPluginHeavy::switchTalent(bool on, std::initializer_list<TalentHandler> handlers) {
    CRVNotificationCenter* center =
        on ? CRVNotificationCenter::sharedNotificationCenter() : CRVNotificationCenter::existing();
    if (!center) return;
    for (const TalentHandler& h : handlers) {
        // A null sender lets posts from any sender through. Removal goes by name alone, so
        // fromTarget has no effect when switching off.
        if (on)
            center->addObserver(this, h.callback, h.name, h.fromTarget ? getTarget() : nullptr);
        else
            center->removeObserver(this, h.name);
    }
}

// --- the item's numbers ---

float CRVPluginHeavy::itemFloat(const char* key) const {
    CRVSpriteConfigItem* item = getConfigItem();
    return item ? item->getFloat(key, 1, 0.0f) : 0.0f;
}

int CRVPluginHeavy::itemInt(const char* key) const {
    CRVSpriteConfigItem* item = getConfigItem();
    return item ? item->getInt(key, 1, 0) : 0;
}

uint32_t CRVPluginHeavy::itemBits(const char* key) const {
    CRVSpriteConfigItem* item = getConfigItem();
    // An item that is absent gives an empty mask, which matches no kind.
    return item ? item->getPowerOf2(key, 1, 0u) : 0u;
}

bool CRVPluginHeavy::itemBool(const char* key) const {
    CRVSpriteConfigItem* item = getConfigItem();
    return item && item->getBool(key, 1, false);
}

std::string CRVPluginHeavy::itemString(const char* key) const {
    CRVSpriteConfigItem* item = getConfigItem();
    return item ? item->getString(key, 1, std::string()) : std::string();
}

// --- helpers ---

CRVSpriteFightParam* CRVPluginHeavy::damageHit(engine::Object* object) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(object);
    // Heals built by cureHit clear m_bAttackDamage, so handlers that use this filter ignore them
    // and a talent's heal does not set off further damage talents.
    return hit && hit->m_bAttackDamage ? hit : nullptr;
}

bool CRVPluginHeavy::isAllied(const lua_CRVSpriteAI* unit) const {
    return isSameSide(unit, getTarget());
}

void CRVPluginHeavy::riseIconForTalent(lua_CRVSpriteAI* unit) {
    const std::string icon = itemString("sRiseIcon");
    if (unit && !icon.empty()) unit->riseCharacter(icon, 1.2f, true, 1.0f);
}

void CRVPluginHeavy::riseIconForTalentEx(int n) {
    lua_CRVSpriteAI* target = getTarget();
    char key[32];
    std::snprintf(key, sizeof key, "sRiseIcon%d", n);
    const std::string icon = itemString(key);
    // The last argument grows by 0.16 per step: 1.1 for n = 2, 1.26 for 3 and 1.42 for 4.
    if (target && !icon.empty()) target->riseCharacter(icon, 1.2f, true, 1.1f + (n - 2) * 0.16f);
}

float CRVPluginHeavy::getDamageByTargetAp(lua_CRVSpriteAI* unit) {
    if (!unit) {
        ENGINE_ASSERT(false, "target should not be null");
        return 0;
    }
    const float lo = static_cast<float>(unit->getMinAp());
    const float hi = static_cast<float>(unit->getMaxAp());
    // A linear roll between the bounds: with 100 and 200, a BF_rand of 0 gives 100 and 32767 gives
    // 200.
    float value = lo + BF_rand() / 32767.0f * (hi - lo);
    if (getSkillInjuryRates() > 0) value *= mulGrowthFactor(unit, getSkillInjuryRates());
    return value;
}

void CRVPluginHeavy::cureHit(lua_CRVSpriteAI* unit, int amount) {
    if (!unit) return;
    CRVSpriteFightParam hit;
    // A heal is a negative addition: an amount of 50 is passed on as -50.
    hit.m_nFixedAddition = -amount;
    hit.m_fLabelScale = -1.0f;
    hit.m_bAttackDamage = 0;
    unit->acceptFight(&hit);
}
