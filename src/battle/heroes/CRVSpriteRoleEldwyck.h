#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/units/CRVSpriteHero.h"

#include "engine/base/Object.h"

namespace engine {
class LayerColor;
class Node;
} // namespace engine

// Eldwyck: thorns and a sweeping wake. From the end of her Wake action she
// wears a thorns aura for 4 s, during which every role that hits her loses
// as much HP as the hit dealt; her normal attack is a dash and a leap, and
// her wake sweeps the screen back and forth, hitting the whole screen seven
// times under two white flashes.
class CRVSpriteRoleEldwyck : public CRVSpriteHero {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleEldwyck)

    // How long the thorns last, from the end of the Wake action.
    static constexpr float kThornsTime = 4.0f;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void reset() override;
    bool setWaking(bool waking) override;
    void calculateDamage(CRVSpriteFightParam* param) override;

    void enterWakeState();
    void exitWakeState();
    bool isThornsOn() const { return m_fThornsTimer >= 0; }
    float getThornsTimer() const { return m_fThornsTimer; }

private:
    float m_fThornsTimer = -1; // -1 while off
};

// Eldwyck's normal attack: for the first fight action a dash back, a rush
// forward and a leap, timed on the host under one action tag.
class CRVSpriteFightEldwyck : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightEldwyck)

    static constexpr int kMoveTag = 9999;

    void interrupt() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    void moveFight();
};

// Eldwyck's wake: the sweep across the screen, seven whole-screen hits of a
// seventh of the damage factor each, the closing effect with the shakes,
// and the white light layer that flashes twice.
class CRVSpriteFightEldwyckWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightEldwyckWake)

    // The host's sequences: the sweep, the hits, the closing effect, the
    // shakes; the light layer's flashes.
    static constexpr int kSweepTag = 10000;
    static constexpr int kAttackTag = 10001;
    static constexpr int kEffectTag = 10002;
    static constexpr int kShakeTag = 10003;
    static constexpr int kLightTag = 10004;
    static constexpr int kLightZOrder = 500;

    void interrupt() override;
    void onRealFight() override;

    // One whole-screen hit of a seventh of the host's damage factor.
    void attack();
    void createPlugin();
    // The light layer of the live battle map: the one made for it, or a new
    // one when the map is another (or there is none yet); null without a map.
    engine::LayerColor* lightLayer();

private:
    void runSweep(lua_CRVSpriteAI* unit);
    void runAttacks(lua_CRVSpriteAI* unit);
    void runEffect(lua_CRVSpriteAI* unit);
    void runShakes(lua_CRVSpriteAI* unit);
    void runLight();

    // The battle map owns the layer; it is reused while that map lives.
    engine::WeakRef<engine::LayerColor> m_light;
    engine::WeakRef<engine::Node> m_lightMap;
};
