// What the battle camera follows while an army marches and fights, and the
// pan to an enemy ahead.

#include "src/battle/army/lua_CRVArmy.h"

#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseSine.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"

namespace {

// A node's position in the map's space.
engine::Point onMap(engine::Node* node, engine::Node* map) {
    // A node whose parent is the map, or which has no parent, already gives its position in the
    // wanted space. Any other node goes through world space, because checkCameraInFight averages
    // the x of two nodes that may hang under different parents.
    engine::Node* parent = node->getParent();
    if (!parent || !map || parent == map) return node->getPosition();
    return map->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

} // namespace

void lua_CRVArmy::setCameraFollow(bool follow) {
    CRVGangUp::setCameraFollow(follow);
    if (!follow) followEnemyEnd();
}

// The cases rank from strongest to weakest: a waking captain stops the follow, an order other than
// the level order hands over to checkCameraInFight, a pan to an enemy keeps the camera to itself,
// and otherwise the camera follows the middle corps.
void lua_CRVArmy::updateCamera() {
    if (!getCameraFollow()) return;
    CRVCamera* camera = CRVCamera::share();
    if (!camera) return;
    if (isCaptainWaking()) {
        camera->StopFollow();
        return;
    }
    if (getOrder() != getLevelOrder()) {
        checkCameraInFight();
        return;
    }
    // followEnemy stays true for the whole pan, so StartFollow cannot take the camera back while
    // the move is still running.
    if (followEnemy()) return;
    camera->StartFollow(getMidPosCorps(), m_bCameraFollowMode);
}

engine::Node* lua_CRVArmy::getMidPosCorps() {
    // The index rounds down to the lower middle, so four corps give index 1 and a single corps
    // gives index 0.
    CRVGangUp* formation = m_formation.empty() ? nullptr : m_formation[(m_formation.size() - 1) / 2].get();
    CRVGangUp* captain = m_captains.empty() ? nullptr : m_captains[(m_captains.size() - 1) / 2].get();
    if (!formation && !captain) return this;
    if (!formation || !captain) return formation ? formation : captain;
    const int d1 = formation->getTeamPriority() - 3;
    const int d2 = captain->getTeamPriority() - 3;
    // Priorities on the same side of 3, or one exactly at 3, pick the higher one, and a tie goes
    // to the captain. For example 5 and 4 give 2 * 1, so the 5 wins, while 5 and 2 give 2 * -1 and
    // the army itself is followed.
    if (d1 * d2 >= 0) return d2 < d1 ? static_cast<engine::Node*>(formation) : captain;
    return this;
}

void lua_CRVArmy::checkCameraInFight() {
    CRVCamera* camera = CRVCamera::share();
    if (!camera) return;
    lua_CRVSpriteAI* head = m_headPosUnit.get();
    engine::Node* own = head;
    bool contested = false;
    if (head && head->isWaking()) {
        contested = true;
        CRVMapUnit* first = getHeadUnit();
        // While the head position unit is waking, the army's head unit stands in for it, provided
        // that it still belongs to a team; otherwise own stays null and the choice falls
        // elsewhere.
        own = first && first->getTeam() ? first->getUnitNode() : nullptr;
    }
    engine::Node* enemy = nullptr;
    auto* enemyHead = dynamic_cast<lua_CRVSpriteAI*>(getTeamTargetHeadPos());
    if (enemyHead && enemyHead->isWaking()) {
        contested = true;
        CRVMapUnit* theirs = getTeamTargetHead();
        enemy = theirs ? theirs->getTeam() : nullptr;
    }
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVTMXTiledMap* map = field ? field->getMap() : nullptr;
    // The agent is an empty node that gives the camera a point between two units. It is made once,
    // on the first fight with a map, and starts at the army's place; later code here moves its x
    // alone, so its height stays as it was.
    if (!m_pCameraAgent && map) {
        engine::Node* agent = engine::Node::create();
        agent->setContentSize(engine::Size(100, 100));
        agent->setAnchorPoint(engine::Point(0.5f, 0.5f));
        agent->setPosition(onMap(this, map));
        map->addChild(agent);
        m_pCameraAgent.reset(agent);
    }
    engine::Node* agent = m_pCameraAgent.get();
    engine::Node* choice = own;
    // Once the camera tracks the agent, a waking head on either side leaves the agent where it
    // stands, so the view does not jump to a new midpoint.
    if (agent && camera->getTrackTarget() == agent && contested) {
        choice = agent;
    } else if (!own) {
        choice = this;
    } else if (enemy && agent) {
        // With the own unit at x 400 and the enemy at x 1000, the agent goes to 700 and both sides
        // share the view.
        agent->setPositionX((onMap(own, map).x + onMap(enemy, map).x) / 2);
        choice = agent;
    }
    camera->StartFollow(choice, true);
}

bool lua_CRVArmy::followEnemy() {
    if (m_bFollowingEnemy) return true;
    lua_CRVSpriteRole* flagman = m_flagman.role();
    CRVCamera* camera = CRVCamera::share();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!flagman || !camera || !map) return false;
    engine::RefPtr<CRVSpriteTargetList> found(CRVSpriteTargetManager::share()->get());
    if (!flagman->isIntoField(armyValue("fLoaferFocusDistance"), found.get())) return false;
    lua_CRVSpriteAI* first = found->get(0u);
    if (!first) return false;
    CRVBattleArmyServices::shared()->setGroupsCanUpdate(false);
    camera->StopFollow();
    // The target starts from the camera's present position so that the pan changes x and keeps y.
    // An enemy edge at 900, an offset of 2 and tiles 50 wide give a target x of 1000.
    engine::Point target = camera->getPosition();
    target.x = first->getCollisionPos(0, engine::Point(1, 0.5f), false).x +
               armyValue("fLoaferFocusOffset") * map->getTileSize().width;
    camera->runAction(engine::Sequence::createWithTwoActions(
        engine::EaseSineInOut::create(engine::MoveTo::create(kEnemyPanTime, target)),
        engine::CallFunc::create(this, callfunc_selector(lua_CRVArmy::followEnemyEnd))));
    m_bFollowingEnemy = true;
    return true;
}

// Spawning resumes only after a pan that paused it: a pan's end and
// following turned off do not both resume it.
void lua_CRVArmy::followEnemyEnd() {
    if (!m_bFollowingEnemy) return;
    m_bFollowingEnemy = false;
    CRVBattleArmyServices::shared()->setGroupsCanUpdate(true);
}
