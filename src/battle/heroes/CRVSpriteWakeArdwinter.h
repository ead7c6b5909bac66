#pragma once

#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/skills/CRVSpriteFightAI.h"

#include <array>
#include <string>
#include <vector>

// Ardwinter's wake: up to six units on screen are locked, hit six times in
// half a second, and juggled: each is held by one of the armature's bones
// "Object0" to "Object5" while that bone shows, spinning, then thrown down
// 4 tiles ahead when the bone hides, and set free.
class CRVSpriteWakeArdwinter : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakeArdwinter)

    static constexpr int kLockLimit = 6;
    static constexpr int kHitsTag = 10000;
    static constexpr int kFireBonus = 20;
    static constexpr int kStatusHalt = 23;
    static constexpr int kActionHang = 18;
    static constexpr int kActionDown = 20;
    static constexpr float kSpinDegrees = 10;
    static constexpr float kDropTime = 0.4f;
    static constexpr float kDropTiles = 4;

    CRVSpriteWakeArdwinter();

    void update(float dt) override;
    void reset() override;
    void interrupt() override;
    void checkDamageBonus() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    void lockTarget();
    void fightTarget();
    bool throwOne(size_t i);
    void setOne(size_t i);
    void drowOne(size_t i);
    void normalOne(lua_CRVSpriteAI* unit);

    size_t getLockedCount() const { return m_locked.size(); }
    lua_CRVSpriteAI* getLocked(size_t i) const { return i < m_locked.size() ? m_locked[i].get() : nullptr; }
    bool isHeld(size_t i) const { return i < m_held.size() && m_held[i]; }

private:
    // Every held unit is let down where it is and freed; the locks go.
    void freeAll();

    std::array<bool, kLockLimit> m_held{};
    std::array<std::string, kLockLimit> m_boneNames;
    std::vector<ArmyUnitRef> m_locked;
    std::vector<int> m_zOrders;
    // The ground lines they stood on when locked.
    std::vector<float> m_groundYs;
};
