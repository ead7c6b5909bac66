#pragma once

#include "src/battle/units/CRVSpriteBrainSimply.h"

// A hero's brain: heroes never hold Defend; under the defend order they
// fight.
class CRVSpriteBrainHero : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainHero)
    BehaviorTree::BehaviorTreeNode* initBrainDefend() override;
};

// A unit that never moves: where a soldier would confront or close in, it
// stands by.
class CRVSpriteBrainNoMove : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainNoMove)
    BehaviorTree::BehaviorTreeNode* initBrainFight() override;
};

// The flag bearer: it follows the orders' moves and keeps its Walk action
// on every tick, but never attacks.
class CRVSpriteBrainFlagman : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainFlagman)
    BehaviorTree::BehaviorTreeNode* initBrainOrder() override;
};

// One lightning strike after its birth, then the unit kills itself.
class CRVSpriteBrainThunder : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainThunder)
    void initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initBrainAttack() override;
};

// A dropped object: it disappears 3 s after its birth.
class CRVSpriteBrainDropThing : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainDropThing)
    void initBehaviorTree() override;
};
