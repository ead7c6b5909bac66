#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// The attack whose attacker rushes forward during its attack animation:
// after a ready time the host moves up to the configured distance (no
// farther than its target's near edge) until the attack frame, and stops at
// the first unit its cushion in front meets. A charging host cannot be
// repelled.
class CRVSpriteFightCharge : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCharge)

    static constexpr int kChargeTag = 1000003;
    // The cushion in front of a charging host, in tiles.
    static constexpr float kCushion = 0.1f;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void updatePosition() override;
    void setTargetNull() override;
    void interrupt() override;
    void onRealFight() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    // Whether this attack's action charges: arms the charge (Repel
    // resisted) when its distance is configured.
    bool isChargeAction();
    void charge();
    void chargeEnd();
    engine::Point getChargeDstn();
    void checkObstacle();

    bool isCharging() const { return m_bCharging; }
    bool isArmed() const { return m_bArmed; }
    float getChargeDistance() const { return m_fChargeDistance; }
    float getChargeReadyTime() const { return m_fChargeReadyTime; }

private:
    void disarm();

    float m_fChargeDistance = -1;
    float m_fChargeReadyTime = 0;
    bool m_bCharging = false;
    bool m_bArmed = false;
    engine::Point m_origin;
};

class CRVSpriteFight;

// The host's collision box (box 0) in map pixels, extended on its facing
// side (the left edge when the module's direction is below 1, else the
// right) by extent tiles, 50 pixels when extent is 0 or less.
void getRangeByCollision(CRVSpriteFight* module, engine::Point& lb, engine::Point& rt, float extent);
// The units in that box that pass the module's query filter (the first is
// enough), or null when there are none.
CRVSpriteTargetList* checkObstacleInCushion(CRVSpriteFight* module, float cushion);
