#pragma once

#include "src/battle/units/CRVSpriteBrain.h"
#include "src/core/factory/DynamicClassFactory.h"

// The brain of a projectile or summoned weapon: it plays the birth and
// flies, attacks whenever its cool-down allows and walks on after each
// attack, and dies when its pass-through count is used up, when it has
// flown its distance or when it leaves the screen. It ticks at most once
// per "fAnimationInterval" of its item (level 1, default 0.05 s). Agent:
// the weapon unit; a unit of another class is not driven.
class CRVSpriteBrainWeapon : public CRVSpriteBrain {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainWeapon)
    using Node = BehaviorTree::BehaviorTreeNode;

    CRVSpriteBrainWeapon() { m_fTickInterval = 0; }
    void setConfig(CRVSpriteConfigItem* item) override;
    void initBehaviorTree() override;
    void* getAgent() const override;

protected:
    // Sequence(alive; stop the particles; Death).
    static Node* die();
    // When the cool-down has elapsed: start an attack, let the attack
    // module run it and wait for its end.
    static Node* attackUntilDone();
};
