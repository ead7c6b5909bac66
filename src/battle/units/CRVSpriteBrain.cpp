/*
 * Drives one unit's behaviour tree from frame time: update gathers time until the tick interval is
 * exceeded, then a tick carries out a postponed reset, initialises the tree if it is marked for
 * that, and executes it on the agent.
 */
#include "src/battle/units/CRVSpriteBrain.h"

#include "src/battle/units/lua_CRVSpriteAI.h"

CRVSpriteBrain::~CRVSpriteBrain() {
    delete m_pRoot;
}

void CRVSpriteBrain::setRoot(BehaviorTree::BehaviorTreeNode* root) {
    // The old tree goes first, so root must not be the tree already held.
    delete m_pRoot;
    m_pRoot = root;
    m_bNeedsInit = true;
}

void CRVSpriteBrain::init(Lua_ArmSprite* host) {
    CRVSpriteModule::init(host);
    initBehaviorTree();
}

void* CRVSpriteBrain::getAgent() const {
    return getUnit();
}

void CRVSpriteBrain::initBrain() {
    void* agent = getAgent();
    // Without a tree or an agent the mark stays set, and the next tick tries again.
    if (!m_pRoot || !agent) return;
    m_pRoot->init(agent);
    m_bNeedsInit = false;
}

void CRVSpriteBrain::reset() {
    if (m_pRoot) m_pRoot->breakExecute(true);
    m_bNeedsInit = true;
    m_bTicking = false;
    m_bResetPending = false;
    CRVSpriteModule::reset();
}

void CRVSpriteBrain::safeReset() {
    // Breaking the tree while execute is still inside its nodes would disturb the running call, so
    // the request is only noted here.
    if (m_bTicking)
        m_bResetPending = true;
    else
        reset();
}

void CRVSpriteBrain::update(float dt) {
    m_fBrainClock += dt;
    // Strictly greater: at an interval of 0.05 and frames of 0.02 s the clock reads 0.02, 0.04,
    // 0.06, and the third frame ticks.
    if (!(m_fBrainClock - m_fLastTick > m_fTickInterval)) return;
    m_fLastTick = m_fBrainClock;
    tick(dt);
}

void CRVSpriteBrain::tick(float dt) {
    CRVSpriteModule::update(dt);
    if (m_bResetPending) reset();
    if (m_bNeedsInit) initBrain();
    void* agent = getAgent();
    if (!m_pRoot || !agent || !getActive()) return;
    m_bTicking = true;
    m_pRoot->execute(agent);
    m_bTicking = false;
}
