/*
 * Fires a series of shots from a single attack action. checkFightAction picks the action, the shot
 * count and the weapon; the loop built by initFightLoop then adds shots without starting an
 * animation, with checkFightLoop setting each one's timing. m_nCombosLeft counts down through the
 * series and selects the frame key and the share of a target. The list in m_pAllTarget is taken at
 * the first shot and held across the series, so it has to be cleared before another attack can
 * collect its own.
 */
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightMultiBarrel;
using Call = FunctionCall<Agent>;
using Condition = BoolCondition<Agent>;
using Wait = WaitForSignalFunction<Agent>;

// One draw of the battle generator: a multiple of 0.02 within +- spread.
float jitter(float spread) {
    // A spread of 0.5 gives 51 steps, from -0.5 to 0.5. A spread of 0 gives one step and the
    // result 0, yet still uses up a draw; the lower bound of 1 keeps the modulus valid for a
    // negative spread.
    const int steps = static_cast<int>(2 * spread / 0.02f) + 1;
    return static_cast<float>(BF_rand() % std::max(steps, 1)) * 0.02f - spread;
}

} // namespace

CRVSpriteFightMultiBarrel::~CRVSpriteFightMultiBarrel() {
    if (m_pAllTarget) m_pAllTarget->release();
}

void CRVSpriteFightMultiBarrel::setAllTarget(CRVSpriteTargetList* list) {
    if (list == m_pAllTarget) return;
    // The new list is retained before the old one is released, and null just lets go of the old
    // one.
    if (list) list->retain();
    if (m_pAllTarget) m_pAllTarget->release();
    m_pAllTarget = list;
}

void CRVSpriteFightMultiBarrel::onExit() {
    CRVSpriteFightMultiShot::onExit();
    // While the flag is set the list survives leaving the scene, so the division of shots can go
    // on afterwards.
    if (!lua_CRVParallaxNode::m_bIsEnter) setAllTarget(nullptr);
}

void CRVSpriteFightMultiBarrel::reset() {
    CRVSpriteFightMultiShot::reset();
    // An empty list pointer is what makes the next checkTargetForRealFight collect targets afresh.
    setAllTarget(nullptr);
    m_nRemainder = 0;
    m_nShotsForTarget = 0;
    m_nTargetIndex = 0;
}

void CRVSpriteFightMultiBarrel::setTargetNull() {
    CRVSpriteFightMultiShot::setTargetNull();
    setAllTarget(nullptr);
}

// The action as the combo chooses it, but no loop or end action: the
// count comes from the action's key, the plain key or the range.
void CRVSpriteFightMultiBarrel::checkFightAction() {
    m_nAttackCount = 0;
    m_nFightAction = -1;
    m_nLoopAction = -1;
    // With no end action, the inherited checkFightEnd refuses and the series closes without one.
    m_nEndAction = -1;
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item) return;
    if (isWaking()) {
        m_nFightAction = 8;
        checkWakeCutIn();
        m_sLoopFrameKey = "fAttackFrameLoopWake";
    }
    // A waking action the host cannot play falls back to a random one, but keeps the wake's loop
    // key.
    if (m_nFightAction < 0 || !unit->isActionValid(m_nFightAction)) {
        int variant = 0;
        m_nFightAction = unit->getRandActionByCount(1, variant);
        if (!isWaking()) m_sLoopFrameKey = "fAttackFrameLoop" + getFightActionName();
    }
    const std::string action = getFightActionName();
    int count = item->getInt("nComboNum" + action, 1, 0);
    if (count == 0) count = item->getInt("nComboNum", 1, 0);
    if (count == 0) count = drawComboCount();
    // The count includes the first shot: 5 leaves 4 to follow, and the total is 4 as well. A
    // negative key gives a total of 0.
    m_nCombosLeft = count - 1;
    m_nComboTotal = std::max(m_nCombosLeft, 0);
    // These checks come last because they build on the action and the total set above; the damage
    // bonus, for one, is divided by the total plus 1.
    checkFightTime();
    checkWeapon();
    checkDamageBonus();
    checkLimitSameNum();
}

void CRVSpriteFightMultiBarrel::checkWeapon() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    const int level = levelOfHost();
    const std::string action = getFightActionName();
    m_nRandWeaponNum = item->getInt("nWeaponRandNum" + action, 1, 0);
    if (m_nRandWeaponNum != 0) {
        m_sRandWeaponBase = item->getString("sWeaponRand" + action, 1, "");
        // A set of 3 appends a number from 1 to 3 to the base name.
        m_sWeaponName = m_sRandWeaponBase + std::to_string(BF_rand() % m_nRandWeaponNum + 1);
    } else {
        m_sWeaponName = item->getString("sWeapon" + action, level, "");
        if (m_sWeaponName.empty()) m_sWeaponName = item->getString("sWeaponFight", level, "");
    }
    checkWeaponEquip("sWeapon" + action);
}

// One shot more, at its own loop frame and perhaps with another weapon of
// the set.
bool CRVSpriteFightMultiBarrel::checkFightLoop() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    if (!item || !unit) return false;
    float frames = item->getFloat(m_sLoopFrameKey, levelOfHost(), 0);
    char key[96];
    // The number is taken before the countdown below. In a series of 3 shots the second shot reads
    // _F1 and the third _F2; a missing key falls back to the action's common loop frame.
    std::snprintf(key, sizeof key, "fAttackFrameLoop%s_F%d", getFightActionName().c_str(),
                  m_nComboTotal - m_nCombosLeft + 1);
    frames = item->getFloat(key, 1, frames);
    m_fAttackFrameTime = unit->getFrameToTime(frames);
    if (m_nRandWeaponNum != 0)
        m_sWeaponName = m_sRandWeaponBase + std::to_string(BF_rand() % m_nRandWeaponNum + 1);
    m_nCombosLeft -= 1;
    return true;
}

BehaviorTreeNode* CRVSpriteFightMultiBarrel::initFightLoop() {
    auto* shot = new SequentialNode();
    shot->addChild(new Condition([](Agent* a) { return a->checkFightLoop(); }, true))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(initRealFightBTNode());
    auto* round = new SequentialNode();
    round->addChild(new Condition([](Agent* a) { return a->isEnableCombo(); }, true))
        ->addChild(new Wait([](Agent* a) { return a->isRealFighting(); }, false))
        ->addChild(shot);
    return (new RepeatNode(-1))->addChild(round);
}

// The targets of the first shot are the ones the shots are shared among.
void CRVSpriteFightMultiBarrel::checkTargetForRealFight() {
    CRVSpriteFightMultiShot::checkTargetForRealFight();
    if (!m_pAllTarget) {
        // This is done before checkDivideTarget narrows the current list to one target, so the
        // full list is the one kept.
        setAllTarget(m_pTargetList);
        m_nShotsForTarget = 0;
    }
    checkDivideTarget();
}

// Each target takes shots / targets shots, the last ones one more each
// while the shots left are below the remainder. A target limit of -1
// shares among all the targets.
void CRVSpriteFightMultiBarrel::checkDivideTarget() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item || !m_pAllTarget || !item->getBool("bDivideTarget", 1, false)) return;
    const int all = static_cast<int>(m_pAllTarget->count());
    const int n = m_nTargetLimit < 0 ? all : std::min(all, m_nTargetLimit);
    // An empty list or a limit of 0 leaves the shots undivided.
    if (n < 1) return;
    const int shots = m_nComboTotal + 1;
    const int per = std::max(shots / n, 1);
    m_nRemainder = shots % n;
    // For 7 shots at 3 targets, per is 2 and the remainder 1. The first six shots go in pairs to
    // targets 0, 1 and 2; at the last one m_nCombosLeft is 0, below the remainder, and it goes to
    // target 2 again, which makes 2, 2 and 3.
    const int quota = m_nCombosLeft < m_nRemainder ? per + 1 : per;
    // Weapons created from here on carry this quota as their limit of hits on one target.
    m_nSameTargetCap = quota;
    if (m_nShotsForTarget <= 0) m_nShotsForTarget = quota;
    // Using up the last target's quota moves the index to n; the clamp keeps the lookup in range
    // and gives leftover shots to the last target.
    m_nTargetIndex = std::min(m_nTargetIndex, n - 1);
    // A separate list is filled, so m_pAllTarget stays whole for the shots to come.
    CRVSpriteTargetList* one = CRVSpriteTargetManager::share()->get();
    one->add(m_pAllTarget->get(static_cast<unsigned>(m_nTargetIndex)));
    setSpriteTarget(one);
    if (--m_nShotsForTarget <= 0) ++m_nTargetIndex;
}

lua_CRVSpriteAI* CRVSpriteFightMultiBarrel::createWeapon(const engine::Point& point,
                                                         CRVSpriteFightParam& param,
                                                         const std::string& name) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightMultiShot::createWeapon(point, param, name);
    if (weapon) adjustWeapon(weapon);
    return weapon;
}

void CRVSpriteFightMultiBarrel::adjustWeapon(lua_CRVSpriteAI* weapon) {
    CRVSpriteConfigItem* item = getConfigItem();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!weapon || !item || !map) return;
    const engine::Size tile = map->getTileSize();
    const float scale =
        item->getFloat("fWeaponScale", 1, 1) + jitter(item->getFloat("fWeaponScaleFloat", 1, 0));
    weapon->setScaleX(weapon->getScaleX() * scale);
    weapon->setScaleY(weapon->getScaleY() * scale);
    engine::Point position = weapon->getPosition();
    position.y += checkWeaponPos() * tile.height;
    const engine::Point spread = item->getPoint("ptWeaponRandPos" + getFightActionName(), 1, engine::Point());
    // The spread is measured in tiles, x by the width and y by the height. Both draws are made
    // even when the spread is 0, so the number of draws per weapon does not depend on the
    // configuration.
    position.x += tile.width * jitter(spread.x);
    position.y += tile.height * jitter(spread.y);
    weapon->setPosition(position);
}
