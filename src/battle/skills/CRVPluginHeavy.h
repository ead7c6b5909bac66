#pragma once

#include "src/battle/skills/CRVPluginTool.h"

#include "engine/actions/CallFunc.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class CRVSpriteFightParam;
class CRVStatusParam;

// The talent plugin: a configured plugin whose talent keys switch passive
// skills on (the plain key, on enter) and off (its exit key). A talent
// switched on observes battle notifications with the plugin as observer
// and changes the hit or status record, or the units, when its conditions
// hold; each reads its numbers from the plugin's item at level 1.
//
// A talent plugin that goes back to the pool or is reset without its exit
// keys (a plugin run once, a plugin of a unit that left) leaves every
// notification it observed, so that no post reaches a pooled plugin.
class CRVPluginHeavy : public CRVPluginTool {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavy)

    ~CRVPluginHeavy() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void reset() override;

    // --- virtual, in slot order ---
    virtual void addAcceptBonusByGetHurt(bool) {}
    virtual void effectAfterAttackCount(bool) {}
    virtual void effectNearDeath(bool) {}
    virtual void effectForAllMates(bool) {}
    virtual void effectAtAttack(bool) {}

    // --- talent switches (true on, false off) ---
    void addRemoteApPercent(bool on);
    void addApByDefPercent(bool on);
    void addApPercentAtAttack(bool on);
    void attributesConvertToCure(bool on);
    void addWakeFuryAtAttack(bool on);
    void stealFuryAtBeAttacked(bool on);
    void getHurtConvertToCure(bool on);
    void harmByHpAsAttributes(bool on);
    void attackHarmConvertToCure(bool on);
    void addStatusAtAttack(bool on);
    void addHarmPercentForStatus(bool on);
    void bonusForCure(bool on);
    void addDefForStatusAround(bool on);
    void addStatusTimeBonus(bool on);
    void riseIconForStatus(bool on);
    void riseIconForWake(bool on);
    void addCriticalAfterWake(bool on);
    void addStatusAsTargetWake(bool on);
    void addWakeFuryAfterEncounter(bool on);
    void bombWhenTargetDead(bool on);
    void enchantFire(bool on);
    void drainWhenTargetDead(bool on);

    // --- helpers ---
    // The item's "sRiseIcon" rising above the unit.
    void riseIconForTalent(lua_CRVSpriteAI* unit);
    // "sRiseIcon<n>" above the target, larger for larger n.
    void riseIconForTalentEx(int n);
    // A roll of the unit's attack (by its skill injury rates when set).
    float getDamageByTargetAp(lua_CRVSpriteAI* unit);
    // A heal of the amount handed to the unit as a hit.
    static void cureHit(lua_CRVSpriteAI* unit, int amount);
    // The heal of the target's team mates, sharing the amount.
    void getHurtConvertToCure_treat(int amount);
    void addStatusAsTargetWake_status(lua_CRVSpriteAI* role);
    // The blast of a unit the target killed on the units around it.
    void bomb(lua_CRVSpriteAI* dead);
    // Energy from a dead role flying to the target and healing it.
    void drain(lua_CRVSpriteAI* dead);

    // --- the handlers (the notification's object: the record or unit) ---
    void onAddRemoteApPercent(engine::Object* object);
    void onAddApByDefPercent(engine::Object* object);
    void onAddApPercentAtAttack(engine::Object* object);
    void onAttributesConvertToCure(engine::Object* object);
    void onAddWakeFuryAtAttack(engine::Object* object);
    void onStealFuryAtBeAttacked(engine::Object* object);
    void onGetHurtConvertToCure(engine::Object* object);
    void onHarmByHpAsAttributes(engine::Object* object);
    void onAttackHarmConvertToCure(engine::Object* object);
    void onAddStatusAtAttack(engine::Object* object);
    void onAddHarmPercentForStatus(engine::Object* object);
    void onBonusForCure(engine::Object* object);
    void onAddDefForStatusGo(engine::Object* object);
    void onAddDefForStatusEnd(engine::Object* object);
    void onAddStatusTimeBonus(engine::Object* object);
    void onRiseIconForStatus(engine::Object* object);
    void onRiseIconForWake(engine::Object* object);
    void onAddCriticalAfterWake(engine::Object* object);
    void onAddStatusAsTargetWake(engine::Object* object);
    void onAddWakeFuryAfterEncounter(engine::Object* object);
    void onBombWhenTargetDead(engine::Object* object);
    void onEnchantFireGo(engine::Object* object);
    void onEnchantFireEnd(engine::Object* object);
    void onDrainWhenTargetDead(engine::Object* object);

protected:
    // One handler of a talent: the notification, the member, and whether
    // only posts whose sender is the target reach it.
    struct TalentHandler {
        const char* name;
        engine::SEL_CallFuncO callback;
        bool fromTarget = false;
    };
    // On: each handler observes its notification; off: the plugin leaves
    // each of those notifications.
    void switchTalent(bool on, std::initializer_list<TalentHandler> handlers);

    // The item's numbers at level 1 (0 or empty without them).
    float itemFloat(const char* key) const;
    int itemInt(const char* key) const;
    uint32_t itemBits(const char* key) const;
    bool itemBool(const char* key) const;
    std::string itemString(const char* key) const;

    // The hit record of a hit notification (damage hits only, unless cure).
    static CRVSpriteFightParam* damageHit(engine::Object* object);
    // Whether the unit is of the target's side.
    bool isAllied(const lua_CRVSpriteAI* unit) const;
    // The cure of the attacker's role by the share of the damage it dealt.
    void cureAttackerByHarm(CRVSpriteFightParam* hit);
};
