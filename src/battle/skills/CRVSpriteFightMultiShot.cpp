/*
 * Runs an attack as a first action, a number of repeated loop actions and an optional end action.
 * initBehaviorTree fixes that order, and checkFightAction chooses the actions and the length of
 * the combo before the first shot. m_nComboTotal holds the shots after the first and m_nCombosLeft
 * those still to come; isEnableCombo tests the latter before each loop and checkFightLoop lowers
 * it. The same numbers divide the damage bonus and tell the weapons which shot is the last.
 */
#include "src/battle/skills/CRVSpriteFightMultiShot.h"

#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <string>

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightMultiShot;
using Call = FunctionCall<Agent>;
using Condition = BoolCondition<Agent>;
using Wait = WaitForSignalFunction<Agent>;

} // namespace

void CRVSpriteFightMultiShot::reset() {
    CRVSpriteFightHeavy::reset();
    m_nLoopAction = -1;
    m_nEndAction = -1;
    m_nComboTotal = 0;
    m_nCombosLeft = 0;
    // A weapon name set during the last attack is replaced by the one configured for the host's
    // level.
    if (CRVSpriteConfigItem* item = getConfigItem())
        m_sWeaponName = item->getString("sWeaponFight", levelOfHost(), "");
    m_nSameTargetCap = 0;
}

int CRVSpriteFightMultiShot::variantAction(const char* base, int variant) {
    // Variant 0 uses the plain name and variant 1 the suffix 2, as in "FightLoop" and
    // "FightLoop2". Callers treat a negative result as no such action.
    const std::string name = variant == 0 ? std::string(base) : base + std::to_string(variant + 1);
    return CRVActionEvent::share()->get(name);
}

int CRVSpriteFightMultiShot::drawComboCount() {
    CRVSpriteConfigItem* item = getConfigItem();
    const engine::Point range =
        item ? item->getPoint("ptComboNum", 1, engine::Point(1, 1)) : engine::Point(1, 1);
    const int low = static_cast<int>(range.x);
    const int span = static_cast<int>(range.y - range.x) + 1;
    // A range of (2, 5) has a span of 4 and yields 2 to 5, both included. A reversed range gives
    // its lower value without a draw, which also avoids a modulus of 0.
    const int count = low + (span > 0 ? BF_rand() % span : 0);
    ENGINE_ASSERT(count >= 1, "minimum is 1");
    return count;
}

void CRVSpriteFightMultiShot::checkFightAction() {
    m_nAttackCount = 0;
    m_nFightAction = -1;
    m_nLoopAction = -1;
    m_nEndAction = -1;
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item) return;
    if (isWaking()) {
        m_nFightAction = 8;
        checkWakeCutIn();
    }
    // One shot is the default, and a waking action that can be played keeps it: no combo is drawn
    // for it.
    m_nCombosLeft = 1;
    if (m_nFightAction < 0 || !unit->isActionValid(m_nFightAction)) {
        int variant = 0;
        m_nFightAction = unit->getRandActionByCount(1, variant);
        m_nLoopAction = variantAction("FightLoop", variant);
        m_nEndAction = variantAction("FightEnd", variant);
        // The odds are drawn after the loop action has proved playable. At 30 the results 0 to 29
        // start a combo; at the default of 100 every draw does.
        if (m_nLoopAction >= 0 && unit->isActionValid(m_nLoopAction) &&
            BF_rand() % 100 < item->getInt("nComboOdds", 1, 100))
            m_nCombosLeft = drawComboCount();
    }
    // The first shot is taken off here, so a count of 3 leaves 2 to follow and a total of 2.
    m_nCombosLeft -= 1;
    m_nComboTotal = std::max(m_nCombosLeft, 0);
    checkFightTime();
    checkWeapon();
    // This needs the total set above, because it divides the bonus by the number of shots.
    checkDamageBonus();
    checkLimitSameNum();
}

// The host's bonus shared among the shots of the combo.
void CRVSpriteFightMultiShot::checkDamageBonus() {
    CRVSpriteFightHeavy::checkDamageBonus();
    if (lua_CRVSpriteAI* unit = host())
        m_fDamageBonus = unit->getAttackFactor() / static_cast<float>(m_nComboTotal + 1);
}

void CRVSpriteFightMultiShot::checkLimitSameNum() {
    CRVSpriteConfigItem* item = getConfigItem();
    m_nSameTargetCap = item ? item->getInt("nSameTargetNum", 1, 0) : 0;
}

int CRVSpriteFightMultiShot::getAttackSerialNum() {
    // With a total of 2, the values 2, 1 and 0 left give the shots 1, 2 and 3.
    return m_nComboTotal - m_nCombosLeft + 1;
}

bool CRVSpriteFightMultiShot::isEnableCombo() {
    if (m_nCombosLeft < 1) return false;
    CRVSpriteConfigItem* item = getConfigItem();
    // By default the combo goes on whether or not anyone is in sight; with the key off, each
    // further shot needs a target found by the host's eye.
    if (!item || item->getBool("bAlwaysCombo", 1, true)) return true;
    lua_CRVSpriteAI* unit = host();
    CRVSpriteTargetList* list = unit ? unit->getTargetFromEye(1, nullptr) : nullptr;
    return list && list->count() > 0;
}

bool CRVSpriteFightMultiShot::checkFightLoop() {
    if (m_nLoopAction < 0) return false;
    m_nFightAction = m_nLoopAction;
    // The timing is worked out again because the loop action has just replaced the previous one.
    checkFightTime();
    m_nCombosLeft -= 1;
    return true;
}

// An end action the host's armature cannot play is none.
bool CRVSpriteFightMultiShot::checkFightEnd() {
    lua_CRVSpriteAI* unit = host();
    if (m_nEndAction < 0 || !unit || !unit->isActionValid(m_nEndAction)) return false;
    m_nFightAction = m_nEndAction;
    return true;
}

lua_CRVSpriteAI* CRVSpriteFightMultiShot::createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                                       const std::string& name) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightHeavy::createWeapon(point, param, name);
    if (weapon) limitSameTarget(weapon);
    return weapon;
}

// --- the tree ---

// The first action, then the loops while the combo lasts, then the end.
BehaviorTreeNode* CRVSpriteFightMultiShot::initBehaviorTree() {
    // The end branch gets its turn once the loop branch fails, which happens when isEnableCombo or
    // checkFightLoop refuses.
    auto* rest = new PriorityNode();
    rest->addChild(initFightLoop())->addChild(initFightEnd());
    auto* root = new SequentialNode();
    root->addChild(initCheckTargetBTNode())
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(true); }))
        ->addChild(new Call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(initFighting())
        ->addChild(rest);
    return root;
}

BehaviorTreeNode* CRVSpriteFightMultiShot::initFighting() {
    // Both children have to succeed, so neither the shot nor the animation alone completes this
    // step.
    auto* node = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    node->addChild(initRealFightBTNode())->addChild(initPlayFightActionBTNode());
    return node;
}

BehaviorTreeNode* CRVSpriteFightMultiShot::initFightLoop() {
    auto* shot = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    shot->addChild(initRealFightBTNode())->addChild(initPlayFightActionBTNode());
    auto* loop = new SequentialNode();
    loop->addChild(new Condition([](Agent* a) { return a->checkFightLoop(); }, true))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(shot);
    auto* round = new SequentialNode();
    round->addChild(new Condition([](Agent* a) { return a->isEnableCombo(); }, true))
        ->addChild(new Wait([](Agent* a) { return a->isRealFighting(); }, false))
        ->addChild(new Wait([](Agent* a) { return a->isPlayingFightingAction(); }, false))
        ->addChild(loop);
    return (new RepeatNode(-1))->addChild(round);
}

// The end action plays only when there is one.
BehaviorTreeNode* CRVSpriteFightMultiShot::initFightEnd() {
    auto* end = new PriorityNode();
    // The condition expects false: with no end action it succeeds and the play node is passed
    // over. Otherwise it fails, checkFightEnd has already put the end action in place, and the
    // play node runs it.
    end->addChild(new Condition([](Agent* a) { return a->checkFightEnd(); }, false))
        ->addChild(initPlayFightActionBTNode());
    auto* node = new SequentialNode();
    // The end branch can be entered while the last shot or its animation is still under way, so it
    // waits for both.
    node->addChild(new Wait([](Agent* a) { return a->isRealFighting(); }, false))
        ->addChild(new Wait([](Agent* a) { return a->isPlayingFightingAction(); }, false))
        ->addChild(end)
        ->addChild(initWaitingFinishBTNode());
    return node;
}

// The weapons of the combo hit one target at most the cap's times; the
// last one's hit clears the counts.
void CRVSpriteFightMultiShot::limitSameTarget(lua_CRVSpriteAI* weapon) {
    auto* thrown = dynamic_cast<CRVSpriteWeapon*>(weapon);
    // A cap of 0 means no limit, and a unit that is not a CRVSpriteWeapon is left as it is.
    if (thrown && m_nSameTargetCap != 0) thrown->limitSameTarget(m_nSameTargetCap, isLastCombo());
}
