/*
 * Plays an ultimate as start, loop and end, with the hit tied to the loop. The three nodes built
 * here work together through three flags: the play node raises the looping flag, the real fight
 * node waits for it before hitting, and notifyWeaponFightFinish lowers it so the end animation can
 * start. The end of that animation releases the finish node, which closes the wake and turns the
 * tree off.
 */
#include "src/battle/skills/CRVSpriteFightThreeStage.h"

#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Self = CRVSpriteFightThreeStage;
using Call = FunctionCall<Agent>;
using Wait = WaitForSignalFunction<Agent>;

// The cast is unchecked; it holds because the nodes using it are built by this class for its own
// agent.
Self* self(Agent* a) {
    return static_cast<Self*>(a);
}

} // namespace

// A flag left set would let the next run pass its wait at once: an old pre-end flag, for example,
// would skip the start animation.
void CRVSpriteFightThreeStage::resetAllState() {
    m_bWakeLooping = false;
    m_bWakePreEnd = false;
    m_bWakeEnd = false;
}

void CRVSpriteFightThreeStage::reset() {
    CRVSpriteFightAI::reset();
    resetAllState();
}

void CRVSpriteFightThreeStage::interrupt() {
    resetAllState();
}

void CRVSpriteFightThreeStage::changeFightAction() {
    CRVSpriteFightAI::changeFightAction();
    // Raised after the base class has changed the action, so the hit waiting on this flag comes
    // once the loop has been started.
    if (m_nFightAction == kWakeLoop) setIsWakeLooping(true);
}

// The end of the loop animation is ignored on purpose of the flow: a weapon's finish notice ends
// that stage. The end of kWakeEnd sets two things, since the real fight node waits for the flag
// and the finish node also waits for the playing state.
void CRVSpriteFightThreeStage::endFightActionNotify(int action) {
    if (action == kWake) {
        setIsWakePreEnd(true);
    } else if (action == kWakeEnd) {
        setIsWakeEnd(true);
        m_bPlayingFightAction = false;
    }
}

void CRVSpriteFightThreeStage::closeWake() {
    if (lua_CRVSpriteAI* unit = host()) unit->closeWake();
}

// The wake action, its loop until the weapons are done, its end.
BehaviorTreeNode* CRVSpriteFightThreeStage::initPlayFightActionBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }))
        ->addChild(new Wait([](Agent* a) { return self(a)->getIsWakePreEnd(); }, true))
        ->addChild(new Call([](Agent* a) {
            // The action must be set before the change, because changeFightAction reads it to
            // decide whether to raise the looping flag.
            self(a)->setFightAction(kWakeLoop);
            a->changeFightAction();
        }))
        ->addChild(new Wait([](Agent* a) { return self(a)->getIsWakeLooping(); }, false))
        ->addChild(new Call([](Agent* a) {
            self(a)->setFightAction(kWakeEnd);
            a->changeFightAction();
        }));
    return node;
}

BehaviorTreeNode* CRVSpriteFightThreeStage::initRealFightBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Wait([](Agent* a) { return self(a)->getIsWakeLooping(); }, true))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }))
        ->addChild(new Wait([](Agent* a) { return self(a)->getIsWakeEnd(); }, true))
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

// Both waits must pass before the cleanup, in whichever order the states clear. Turning the tree
// off comes last, since these steps run inside that tree.
BehaviorTreeNode* CRVSpriteFightThreeStage::initWaitingFinishBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Wait([](Agent* a) { return a->isRealFighting(); }, false))
        ->addChild(new Wait([](Agent* a) { return a->isPlayingFightingAction(); }, false))
        ->addChild(new Call([](Agent* a) { a->closeWake(); }))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setTargetNull(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(false); }))
        ->addChild(new Call([](Agent* a) { self(a)->resetAllState(); }))
        ->addChild(new Call([](Agent* a) { a->enableBehaviorTree(false); }));
    return node;
}
