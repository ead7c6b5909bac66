#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

class CRVStatusParam;

// The melee attack and the base of most variants: what a blow does to its
// target besides the damage. A knock-back push in chosen sections, a
// status on hit with its chance and chained statuses, screen shakes in
// chosen sections, a configured attack cut-in, impact boxes that re-target
// the attack, hits that charge no fury, halting a target and placing the
// weapons it spawns at the target.
class CRVSpriteFightHeavy : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightHeavy)

    // How deep a chain of statuses ("sStatusNext") is followed.
    static constexpr int kStatusChainLimit = 16;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void checkPreTargetFromEye() override;
    void checkRealTargetFromEye() override;
    lua_CRVSpriteAI* fightAttackThrownWeapon() override;
    void fightAttackList(CRVSpriteTargetList* list) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    void checkAttackCutIn(lua_CRVSpriteAI* target) override;

    // --- virtual, in slot order ---
    // Whether a push may move the target.
    virtual bool enablePush(lua_CRVSpriteAI* target);

    void notGiveAwakening(lua_CRVSpriteAI* target, bool flag);
    // The current section's number (below 32) is in the key's bit set.
    bool isEnableInThisFightSection(const std::string& key);
    void checkShaking();
    // Statuses apply in this section: the last one with "bLastHeavy",
    // else the first.
    bool isEffectCount() const;
    bool haltTarget(lua_CRVSpriteAI* target, bool flag, int level);
    void fitWeapon(lua_CRVSpriteAI* weapon, lua_CRVSpriteAI* target);
    lua_CRVSpriteAI* fightAttackThrownWeapon(lua_CRVSpriteAI* target);
    void pushTarget(CRVSpriteFightParam& param);
    // Fills the request from the keys of the base name (the chain
    // included); false when no status is due.
    bool getStatusParam(CRVStatusParam* request, const std::string& base, int depth = 0);
    void statusAttack(lua_CRVSpriteAI* target);

    // The push in tiles for power p, a target d tiles away whose forward
    // offset is f (positive in front).
    static float pushDistance(const engine::Point& power, float distance, float forward);
    // The push's duration for a push of that many tiles.
    static float pushDuration(float tiles) { return tiles < 0 ? -tiles / 7 : tiles / 7; }

    bool getLastHeavy() const { return m_bLastHeavy; }
    bool getNotGiveAwakening() const { return m_bNotGiveAwakening; }
    int getShakeCount() const { return m_nShakeCount; }

protected:
    // "Wake" while waking, else the action's name.
    std::string statusBaseName() const;

    bool m_bLastHeavy = false;
    bool m_bNotGiveAwakening = false;
    int m_nShakeCount = 0;
};
