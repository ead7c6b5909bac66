/*
 * Supplies the steps that hero attacks and wakes are put together from: finding units, rolling
 * chances, adding and placing plugins, and filling heal records. A cure can chain them:
 * heroAllyFilter feeds heroQueryFullScreen, heroWeakestAlly picks from the list and heroFillCure
 * fills the record. Random choices draw from BF_rand, and picking from an empty range or list
 * draws nothing, so the shared sequence does not advance. The helpers keep no state between calls;
 * only HeroFuryFreeHit holds something, for its own lifetime.
 */
#include "src/battle/heroes/HeroPattern.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVSpriteFight.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVTimeLimitHenshin.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/base/Assert.h"

#include <cmath>

QueryFactor heroAllyFilter(const lua_CRVSpriteAI* host) {
    QueryFactor filter;
    filter.typeMask = 1;
    filter.layerMask = 3;
    filter.side = host ? host->getOffensive() : 0;
    return filter;
}

bool heroHasBattleMap(const HeroSite& site) {
    if (CRVTMXTiledMap::share() && CRVQueryMap::current()) return true;
    const std::string message = std::string(site.operation) + " ! no battle map";
    engine::engineAssert(false, message.c_str(), site.file, site.operation, site.line);
    return false;
}

CRVSpriteTargetList* heroQueryFullScreen(lua_CRVSpriteAI* host, const QueryFactor* filter,
                                         const HeroSite& site) {
    // The map check comes first, so a missing map is reported even when the host is null too. The
    // pooled list is taken only after these checks and the filter check have passed.
    if (!heroHasBattleMap(site) || !host) return nullptr;
    const QueryFactor* used = filter ? filter : host->GetEyeInfo();
    if (!used) return nullptr;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    CRVQueryMap::current()->querySpriteFullScreen(getPosInMap(host), list, *used);
    return list;
}

bool heroRollSucceeds(float odds, int draw) {
    // The comparison is strict: odds 0.5 succeed on draw 16383 (about 0.49998) and fail on 16384
    // (about 0.50002), and odds 0 fail even on draw 0.
    return odds > static_cast<float>(draw) / 32767.0f;
}

bool heroRoll(float odds) {
    return heroRollSucceeds(odds, BF_rand());
}

int heroRandBelow(int n) {
    // Draw 23 with n = 10 gives 3; the guard also keeps the modulo from a zero divisor.
    return n < 1 ? 0 : BF_rand() % n;
}

lua_CRVSpriteAI* heroDrawFromList(CRVSpriteTargetList* list) {
    if (!list || list->count() == 0) return nullptr;
    return list->get(static_cast<unsigned>(heroRandBelow(static_cast<int>(list->count()))));
}

void heroScaleWeapon(lua_CRVSpriteAI* weapon, const engine::Point& factors) {
    if (!weapon) return;
    weapon->setScaleX(weapon->getScaleX() * factors.x);
    weapon->setScaleY(weapon->getScaleY() * factors.y);
}

Lua_ArmSprite* heroAddPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* second,
                             lua_CRVSpriteAI* target, const HeroPluginOptions& options) {
    Lua_ArmSprite* plugin =
        CRVUnitPluginServices::shared()->addPlugin(name, host, second, target, options.level);
    if (!plugin) return nullptr;
    if (options.lifeTime) CRVUnitPluginServices::shared()->setPluginLifeTime(plugin, *options.lifeTime);
    if (const lua_CRVSpriteAI* unit = options.scaleAgainst) {
        // Magnitudes only, so a mirrored unit does not flip the plugin: a unit at -2 turns a
        // plugin scale of 1 into 0.5. An axis of scale 0 is skipped to avoid dividing by zero.
        const float sx = std::fabs(unit->getScaleX());
        const float sy = std::fabs(unit->getScaleY());
        if (sx > 0) plugin->setScaleX(plugin->getScaleX() / sx);
        if (sy > 0) plugin->setScaleY(plugin->getScaleY() / sy);
    }
    return plugin;
}

void heroPlaceInMap(engine::Node* node, const engine::Point& mapPoint) {
    if (!node) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Node* parent = node->getParent();
    if (!map || !parent || parent == map) {
        node->setPosition(mapPoint);
        return;
    }
    // World space is the bridge between the map's space and that of a parent elsewhere in the node
    // tree.
    node->setPosition(parent->convertToNodeSpace(map->convertToWorldSpace(mapPoint)));
}

void heroFinishHenshin(CRVTimeLimitHenshin* henshin) {
    // Four transitions at most.
    for (int i = 0; henshin && henshin->isRunning() && i < 4; ++i) {
        // pause() is called only on a transformation that is already paused, to let it go before
        // stop(). The pass limit ends the loop even if it still reports running.
        if (henshin->isPaused()) henshin->pause();
        henshin->stop();
    }
}

lua_CRVSpriteAI* heroWeakestAlly(const CRVSpriteTargetList* allies) {
    if (!allies) return nullptr;
    lua_CRVSpriteAI* hero = nullptr;
    lua_CRVSpriteAI* weakest = nullptr;
    for (unsigned i = 0; i < allies->count(); ++i) {
        lua_CRVSpriteAI* ally = allies->get(i);
        if (!ally) continue;
        // Heroes are tracked apart from the overall minimum, so a hero at 80% is chosen over a
        // soldier at 10%.
        if (ally->isHero() && (!hero || ally->getHP_Percent() < hero->getHP_Percent())) hero = ally;
        if (!weakest || ally->getHP_Percent() < weakest->getHP_Percent()) weakest = ally;
    }
    return hero ? hero : weakest;
}

void heroFillCure(CRVSpriteFight& fight, lua_CRVSpriteAI* ally, CRVSpriteFightParam& cure) {
    // The fill must come first, since the negation works on its result: powers of 100 to 150
    // become -100 to -150.
    fight.fillFightParam(ally, cure);
    cure.m_nMinAttack = -cure.m_nMinAttack;
    cure.m_nMaxAttack = -cure.m_nMaxAttack;
    cure.m_bTreatment = 1;
    cure.m_bAttackDamage = 0;
}

bool heroRollSelfHeal(lua_CRVSpriteAI* host, float odds, float ratio, CRVSpriteFightParam& heal) {
    if (!host || !heroRoll(odds)) return false;
    const CRVDataSprite* base = host->getInitialRecord();
    // The cast drops the fraction: 1001 HP at ratio 0.25 heals 250. Both powers get this same
    // amount, so the heal has no spread.
    const int amount = static_cast<int>(static_cast<float>(base ? base->getHP() : host->getMaxHP()) * ratio);
    heal.m_pTarget = host;
    heal.m_pAttacker = host;
    heal.m_nMinAttack = -amount;
    heal.m_nMaxAttack = -amount;
    heal.m_bTreatment = 1;
    // A heal, not a damaging hit (which would clamp the powers to 0).
    heal.m_bAttackDamage = 0;
    heal.m_fBonusFactor = 1.0f;
    return true;
}

HeroFuryFreeHit::HeroFuryFreeHit(lua_CRVSpriteAI* target) : m_pTarget(target) {
    if (!m_pTarget) return;
    // Retained so that the destructor can still write the fury value back if the target is let go
    // elsewhere during the hit.
    m_pTarget->retain();
    m_fFury = m_pTarget->getGethitAwakening();
    m_pTarget->setGethitAwakening(0);
}

HeroFuryFreeHit::~HeroFuryFreeHit() {
    if (!m_pTarget) return;
    m_pTarget->setGethitAwakening(m_fFury);
    m_pTarget->release();
}
