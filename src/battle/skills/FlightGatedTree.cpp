/*
 * Builds a behaviour tree that holds an attack back until a gate condition comes true, and
 * supplies a ready gate based on the eye.
 */
#include "src/battle/skills/FlightGatedTree.h"

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/core/behaviour/BehaviorTree.h"

#include <utility>

using namespace BehaviorTree;

BehaviorTreeNode* buildFlightGatedTree(CRVSpriteFightAI* fight, std::function<void(CRVSpriteFightAI*)> start,
                                       std::function<bool(CRVSpriteFightAI*)> gate, BehaviorTreeNode* extra) {
    using Agent = CRVSpriteFightAI;
    // The attack succeeds only when all its branches have, so an extra branch can hold up its end.
    auto* attack = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    attack->addChild(fight->initRealFightBTNode())
        ->addChild(fight->initPlayFightActionBTNode())
        ->addChild(fight->initWaitingFinishBTNode());
    if (extra) attack->addChild(extra);
    auto* root = new SequentialNode();
    root->addChild(new FunctionCall<Agent>(std::move(start)))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->setFighting(true); }))
        ->addChild(new WaitForSignalFunction<Agent>(std::move(gate), true))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->checkFightAction(); }))
        ->addChild(attack);
    return root;
}

// Refreshes the targets first. A find makes them the main targets; no find keeps a moving unit
// waiting, but takes a still one out of fighting.
bool gateOnEyeWhileMoving(CRVSpriteFightAI* fight, bool moving) {
    fight->checkPreTargetFromEye();
    const bool detected = fight->isDetectionPreTarget();
    if (detected)
        fight->preTargetToMainTarget();
    else if (!moving)
        fight->setFighting(false);
    return detected;
}
