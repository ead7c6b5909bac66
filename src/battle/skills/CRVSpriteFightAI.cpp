/*
 * Builds one attack as a behaviour tree and runs it across frames. init has the virtual builders
 * assemble the tree, executeFight gives it the first tick, and update goes on ticking it while the
 * module is active, has a host and has its tree enabled. The branches talk through flags on the
 * module: the hit and animation branches raise theirs, and the closing branch waits for both to
 * fall. A safeReset or safeStop made inside a tick is parked in m_pendingCall and carried out by
 * the next update, ahead of its own tick.
 */
#include "src/battle/skills/CRVSpriteFightAI.h"

#include "engine/base/Assert.h"
#include "src/battle/skills/BoolAlway.h"
#include "src/core/behaviour/BehaviorTree.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using Condition = BoolCondition<Agent>;
using Wait = WaitForSignalFunction<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

} // namespace

CRVSpriteFightAI::CRVSpriteFightAI() = default;

CRVSpriteFightAI::~CRVSpriteFightAI() {
    delete m_pTree;
}

void CRVSpriteFightAI::init(Lua_ArmSprite* host) {
    CRVSpriteFight::init(host);
    ENGINE_ASSERT(m_pTree == nullptr, "init ! the attack already has its tree");
    // Built here and not in the constructor, where a virtual call could not yet reach a derived
    // class's builders. A second init keeps the existing tree.
    if (!m_pTree) m_pTree = initBehaviorTree();
}

// Find the target, record the start, choose the action, then hit and play
// side by side until both are over.
BehaviorTreeNode* CRVSpriteFightAI::initBehaviorTree() {
    BehaviorTreeNode* attack = initAttackBTNode();
    auto* root = new SequentialNode();
    root->addChild(initCheckTargetBTNode())
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(true); }))
        ->addChild(new Call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(attack);
    return root;
}

BehaviorTreeNode* CRVSpriteFightAI::initAttackBTNode() {
    // The closing branch goes in last, so that the two before it have raised their flags by the
    // time it first reads them.
    auto* attack = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    attack->addChild(initRealFightBTNode())
        ->addChild(initPlayFightActionBTNode())
        ->addChild(initWaitingFinishBTNode());
    return attack;
}

BehaviorTreeNode* CRVSpriteFightAI::initCheckTargetBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->checkPreTargetFromEye(); }))
        ->addChild(new Condition([](Agent* a) { return a->isDetectionPreTarget(); }, true))
        ->addChild(new Call([](Agent* a) { a->preTargetToMainTarget(); }));
    return node;
}

BehaviorTreeNode* CRVSpriteFightAI::initRealFightBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(initSectionFight())
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

BehaviorTreeNode* CRVSpriteFightAI::initPlayFightActionBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }));
    return node;
}

BehaviorTreeNode* CRVSpriteFightAI::initWaitingFinishBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Wait([](Agent* a) { return a->isRealFighting(); }, false))
        ->addChild(new Wait([](Agent* a) { return a->isPlayingFightingAction(); }, false));
    addAttackEnd(node);
    return node;
}

void CRVSpriteFightAI::addAttackEnd(BehaviorTreeInternalNode* sequence) {
    sequence->addChild(new Call([](Agent* a) { a->closeWake(); }))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setTargetNull(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(false); }))
        ->addChild(new Call([](Agent* a) { a->enableBehaviorTree(false); }));
}

// The first section at the attack frame, each further one after its
// interval, until the sections run out.
BehaviorTreeNode* CRVSpriteFightAI::initSectionFight() {
    auto* reorient = new SequentialNode();
    // The condition holds the address of the member, so it reads the flag's current value and ties
    // the tree to this instance.
    reorient->addChild(new Condition(&m_bSectionReorientation, true))->addChild(new Call([](Agent* a) {
        a->checkTargetForRealFight();
    }));
    auto* section = new SequentialNode();
    section->addChild(new Condition([](Agent* a) { return a->isWithinAttackSectionLimit(); }, true))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->delayBySpeedForSection(start, accumulated, threshold);
        }))
        ->addChild((new BoolAlway(true))->addChild(reorient))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }));
    auto* further = new PriorityNode();
    // The repeat ends when the section limit fails the section, and AlwaysSuccess turns that
    // failure into success. Without it setRealFighting(false) would be skipped and the closing
    // branch would go on waiting for isRealFighting() to fall.
    further->addChild((new RepeatNode(-1))->addChild(section))->addChild(new AlwaysSuccess());
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->checkTargetForRealFight(); }))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }))
        ->addChild(further);
    return node;
}

void CRVSpriteFightAI::initBrain() {
    m_bNeedsInit = false;
    if (m_pTree) m_pTree->init(static_cast<Agent*>(this));
}

void CRVSpriteFightAI::setBrain(BehaviorTreeNode* tree) {
    ENGINE_ASSERT(tree != nullptr, "setBrain ! no tree");
    // The tree already held must not reach the delete below. A new one is initialised by the next
    // update or executeFight, whichever comes first.
    if (!tree || tree == m_pTree) return;
    delete m_pTree;
    m_pTree = tree;
    m_bNeedsInit = true;
}

bool CRVSpriteFightAI::executeFight() {
    if (!m_pTree || !m_bActive) return false;
    // Holds a reference for the length of the tick: a callback may drop the last other one, and
    // m_bInTick is still written afterwards.
    engine::RefPtr<CRVSpriteFightAI> keep(this);
    initBrain();
    m_bInTick = true;
    const BEHAVIOR_STATUS status = m_pTree->execute(static_cast<Agent*>(this));
    m_bInTick = false;
    return status == BT_RUNNING;
}

void CRVSpriteFightAI::update(float dt) {
    engine::RefPtr<CRVSpriteFightAI> keep(this);
    CRVSpriteFight::update(dt);
    // Taken out and cleared first, so that one request is carried out once. After a reset the tree
    // is initialised again below but not ticked, because reset also disables it.
    const PendingCall pending = m_pendingCall;
    m_pendingCall = PendingCall::None;
    if (pending == PendingCall::Reset) reset();
    if (pending == PendingCall::Stop) stop();
    if (m_bNeedsInit) initBrain();
    if (!m_pTree || !getHost() || !m_bActive || !m_bTreeEnabled) return;
    m_bInTick = true;
    m_pTree->execute(static_cast<Agent*>(this));
    m_bInTick = false;
}

void CRVSpriteFightAI::reset() {
    CRVSpriteFight::reset();
    if (m_pTree) m_pTree->breakExecute(true);
    m_bNeedsInit = true;
    m_bTreeEnabled = false;
    m_bInTick = false;
    m_pendingCall = PendingCall::None;
}

// Resetting at once inside a tick would break the tree off while it is executing. There is room
// for one request: a stop asked for later in the same tick replaces the reset.
void CRVSpriteFightAI::safeReset() {
    if (m_bInTick)
        m_pendingCall = PendingCall::Reset;
    else
        reset();
}

void CRVSpriteFightAI::safeStop() {
    if (m_bInTick)
        m_pendingCall = PendingCall::Stop;
    else
        stop();
}
