#pragma once

#include "src/battle/skills/CRVSpriteFightThrow.h"

#include <string>

// The catapult's rock (the host is the rock): it hits once it is down near
// the ground, may stun what it hits ("fStunOdds" of the hits, for
// "fStunTime " seconds; never a unit of army base type 10), and leaves its
// "sLeaveOverWeapon" plugin where it ends.
class CRVSpriteFightCatapultyWeapon : public CRVSpriteFightThrow {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCatapultyWeapon)

    // Below this height the rock hits whatever it meets.
    static constexpr float kHitHeight = 20;
    // The army base type no rock stuns.
    static constexpr int kUnstunnableBaseType = 10;

    void setConfig(CRVSpriteConfigItem* item) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initWaitingFinishBTNode() override;
    bool enableFight() override;

    void createLeaveOverWeapon();

    const std::string& getLeaveOverWeapon() const { return m_sLeaveOverWeapon; }
    float getStunOdds() const { return m_fStunOdds; }
    float getStunTime() const { return m_fStunTime; }

private:
    std::string m_sLeaveOverWeapon;
    float m_fStunOdds = 1;
    float m_fStunTime = 1;
};
