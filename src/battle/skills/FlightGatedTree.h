#pragma once

#include <functional>

class CRVSpriteFightAI;

namespace BehaviorTree {
class BehaviorTreeNode;
}

// The tree of an attack whose host moves first (thrown, bouncing or diving):
// the motion starts, the attack counts as fighting, and it waits until the
// gate lets it hit (the gate looks through the eye while the motion runs);
// then it records its start, chooses its action and hits, plays and ends
// side by side as the plain attack does. A further child, when given, joins
// those three.
BehaviorTree::BehaviorTreeNode* buildFlightGatedTree(CRVSpriteFightAI* fight,
                                                     std::function<void(CRVSpriteFightAI*)> start,
                                                     std::function<bool(CRVSpriteFightAI*)> gate,
                                                     BehaviorTree::BehaviorTreeNode* extra = nullptr);

// The gate of a moving projectile: the eye's targets, when it found any,
// become the main targets (true); without them a projectile that no longer
// moves ends its fight.
bool gateOnEyeWhileMoving(CRVSpriteFightAI* fight, bool moving);
