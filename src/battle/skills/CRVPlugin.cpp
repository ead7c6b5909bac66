/*
 * Runs a plugin's life, from copy through use on a unit to its return to the pool. copyInto gives
 * a copy its own configuration, behaviour lists and brain; recover readies it for each hand-out;
 * execute binds the units and starts it through the enter behaviours. From then on update advances
 * the clock that the lifetime and unit-time tests read. trashNow ends the life and gives the
 * object back, with its behaviour lists intact for the next one. Host and target are stored with
 * their unit ids, so a unit whose id has changed no longer counts.
 */
#include "src/battle/skills/CRVPlugin.h"

#include "engine/actions/RepeatForever.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/sprite/Animate.h"
#include "engine/sprite/AnimationCache.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVPluginBrain.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/skills/FunctionCallEx.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/FunctionCall.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <algorithm>
#include <cmath>

using engine::Point;
using engine::Size;

namespace {

CRVSpriteConfigItem* pluginItem(const std::string& name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return set ? set->find(name) : nullptr;
}

// A point of the node's space (its parent's for a point that is the
// node's position) carried into another node's space through the world.
Point intoSpace(engine::Node* from, const Point& p, engine::Node* to) {
    const Point world = from ? from->convertToWorldSpace(p) : p;
    return to ? to->convertToNodeSpace(world) : world;
}

} // namespace

CRVPlugin::CRVPlugin() = default;

Size CRVPlugin::mapTileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map a tile counts as one pixel, so tilesToPixels returns its input unchanged.
    return map ? map->getTileSize() : Size(1, 1);
}

Point CRVPlugin::tilesToPixels(const Point& p) {
    const Size tile = mapTileSize();
    return Point(p.x * tile.width, p.y * tile.height);
}

CRVPlugin::~CRVPlugin() = default;

// --- host and target ---

lua_CRVSpriteAI* CRVPlugin::getHost() const {
    // The id recorded by setHost must still match. A unit object that has since taken another id
    // is treated as gone, so callers must expect null even while the pointer is set.
    lua_CRVSpriteAI* host = m_pHost.get();
    return host && host->getUnitID() == m_nHostID ? host : nullptr;
}

lua_CRVSpriteAI* CRVPlugin::getTarget() const {
    lua_CRVSpriteAI* target = m_pTarget.get();
    return target && target->getUnitID() == m_nTargetID ? target : nullptr;
}

void CRVPlugin::setHost(lua_CRVSpriteAI* host) {
    m_pHost.reset(host);
    m_nHostID = host ? host->getUnitID() : kNoUnitID;
}

void CRVPlugin::setTarget(lua_CRVSpriteAI* target) {
    m_pTarget.reset(target);
    m_nTargetID = target ? target->getUnitID() : kNoUnitID;
}

// Only the pointers go. The ids stay, because remove() still needs the target's id to find the
// manager's record; reset() clears them.
void CRVPlugin::releaseUnits() {
    m_pHost.reset();
    m_pTarget.reset();
}

// --- copying and configuration ---

engine::Object* CRVPlugin::copyWithZone(engine::CopyZone* zone) {
    return copyAs<CRVPlugin>(zone);
}

void CRVPlugin::copyInto(CRVPlugin* target) {
    engine::CopyZone into{target};
    Lua_Armature::copyWithZone(&into);
    target->initConfig(getName());
    if (target->init(ArmatureResourceManager::getTureName(qelGetArmatureNameBySpriteName(getName())))) {
        target->setScale(1.02f);
        target->resetAnimationRate();
    }
    // The lists and the brain are emptied before onInitModule, which appends to the lists and
    // makes a brain only when there is none. Otherwise the enter and exit actions could be doubled
    // and the copy could be left without a brain of its own.
    target->m_vEnter.clear();
    target->m_vExit.clear();
    target->m_vUnitTime.clear();
    target->m_vPrecondition.clear();
    target->releaseUnits();
    target->m_pBrain = nullptr;
    target->onInitModule();
}

void CRVPlugin::initConfig(const std::string& name) {
    Lua_ArmSprite::initConfig(name);
    CRVSpriteConfigItem* item = pluginItem(name);
    ENGINE_ASSERT(item != nullptr, "");
    if (item) onInitSpriteConfig(item);
    setActionTable(CRVActionEvent::share());
}

void CRVPlugin::onInitModule() {
    CRVSpriteConfigItem* item = getConfigItem();
    int play = kActionPluginPlay;
    if (item) {
        const std::string name = item->getString("sPluginPlay", "");
        const int id = name.empty() ? -1 : CRVActionEvent::share()->get(name);
        // An empty or unknown action name keeps the default play action.
        if (id >= 0) play = id;
        setAnimationRate(item->getFloat("fAnimationRate", 1.0f));
    }
    appendBehavior(m_vEnter, changeActionLeaf(play));
    appendBehavior(m_vExit, changeActionLeaf(kActionPluginStop));
    createBrain();
}

// The leaf stores the action id, so one method serves both the enter and the exit list.
std::unique_ptr<BehaviorTree::BehaviorTreeNode> CRVPlugin::changeActionLeaf(int actionId) {
    return std::make_unique<BehaviorTree::FunctionCallEx<CRVPlugin, void, int>>(&CRVPlugin::changeAction,
                                                                                actionId);
}

void CRVPlugin::createBrain() {
    // Makes repeated calls harmless: an existing brain is kept.
    if (m_pBrain) return;
    CRVSpriteConfigItem* item = getConfigItem();
    const std::string name = item ? item->getString("sBrain", "brain_Plugin") : std::string("brain_Plugin");
    CRVSpriteModule* brain = createModule<CRVSpriteBrain>(this, name, "CRVPluginBrain");
    if (!brain) {
        // No item of that name: the plain plugin brain drives the plugin.
        auto* made = new CRVPluginBrain();
        made->autorelease();
        made->setHost(this);
        made->init(this);
        brain = made;
    }
    m_pBrain = brain;
}

void CRVPlugin::recoverFromServer(const std::string&) {
    // Only the CRVDataPlug part of the plugin is copied. The record is made once, later calls
    // overwrite it, and it keeps no configuration item.
    if (!m_pServerRecord) m_pServerRecord = std::make_unique<CRVDataPlug>();
    *m_pServerRecord = *this;
    m_pServerRecord->setConfigItem(nullptr);
}

// --- the pool's hand-out and give-back ---

void CRVPlugin::recover() {
    Lua_ArmSprite::recover();
    CRVSpriteConfigItem* item = getConfigItem();
    ENGINE_ASSERT(item != nullptr, "recover ! no configuration item of the plugin");
    if (item) onInitSpriteConfig(item);
    if (m_pBrain) m_pBrain->recover();
    // -1 means the relation is still unset: plugin type 0 then gets 1, any other type 0.
    if (m_nRelateTarget == -1) m_nRelateTarget = m_nPluginType == 0 ? 1 : 0;
    // A negative rate stands for the battle field's role scale.
    if (m_fAutoScaleRate < 0) m_fAutoScaleRate = lua_RVBattleField::m_fRoleScale;
    const bool checksDistance = m_validDistance.x != 0 || m_validDistance.y != 0;
    // The behaviour lists outlive a return to the pool, so the flag keeps a second hand-out from
    // adding the check again. One non-zero axis is enough to ask for it.
    if (checksDistance && !m_bValidDistanceCheck) {
        m_vUnitTime.push_back(std::make_unique<BehaviorTree::FunctionCall<CRVPlugin>>(
            [](CRVPlugin* plugin) { plugin->checkValidDistance(); }));
        m_bValidDistanceCheck = true;
    }
    recoverParticle();
    setActive(true);
    setValid(true);
}

// The brain is switched together with the plugin's own flag, so the two do not drift apart.
void CRVPlugin::setActive(bool active) {
    if (m_pBrain) m_pBrain->setActive(active);
    CRVDataPlug::setActive(active);
}

void CRVPlugin::reset() {
    // Changes with each reset, so a serial remembered from an earlier life no longer matches.
    ++m_uLifeSerial;
    releaseUnits();
    // Cleared here as well as the pointers, so nothing of the old units carries over into the next
    // life.
    m_nHostID = m_nTargetID = kNoUnitID;
    m_fLiveTime = 0;
    m_fUnitTimeMark = 0;
    m_bBreak = false;
    m_bLoopPending = false;
    stopParticle();
    // The armature sprite's own reset (its recover), not the plugin's
    // recover, which would hand the plugin out again.
    Lua_ArmSprite::recover();
}

void CRVPlugin::trashNow() {
    // A plugin already given back is not valid, so a second call does nothing and the pool does
    // not receive it twice.
    if (!getValid()) return;
    // Giving back and leaving the parent can each drop a reference, and the code below still uses
    // the object.
    engine::RefPtr<CRVPlugin> keep(this);
    m_pAmount.reset();
    setActive(false);
    setAlive(false);
    setValid(false);
    changeAction(-1);
    stopAllActions();
    // Resetting comes before giveBack, so the pool receives a plugin that no longer holds its
    // units.
    reset();
    CRVSpriteCatch::share()->giveBack(this);
    if (getParent()) removeFromParentAndCleanup(false);
}

void CRVPlugin::remove() {
    // Uses the stored id rather than getTarget(), so the record can be found even when the target
    // is released or has changed its id.
    if (m_nTargetID != kNoUnitID)
        if (CRVPluginManager* manager = CRVPluginManager::existing())
            manager->remove(m_nTargetID, this, false);
    // Not recorded (or the record is gone): straight back to the pool.
    if (getValid()) trashNow();
}

void CRVPlugin::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseUnits();
    Lua_ArmSprite::onExit();
}

// --- behaviours ---

void CRVPlugin::appendBehavior(Behaviors& behaviors, std::unique_ptr<BehaviorTree::BehaviorTreeNode> leaf) {
    if (leaf) behaviors.push_back(std::move(leaf));
}

// Runs the leaves in order until one sets the break flag. The flag is cleared at the start, so an
// earlier run has no effect, and left as it is at the end for isPluginPreconditionBreak to read.
void CRVPlugin::runBehaviors(Behaviors& behaviors) {
    // A behaviour may end the plugin, so it is held until the loop is done.
    engine::RefPtr<CRVPlugin> keep(this);
    m_bBreak = false;
    // A void pointer loses its type, so the leaves must get exactly a CRVPlugin pointer to cast
    // back.
    void* agent = static_cast<CRVPlugin*>(this);
    // By index: a behaviour may not add to the list it runs from, but the
    // list is read afresh each step all the same.
    for (std::size_t i = 0; i < behaviors.size(); ++i) {
        BehaviorTree::BehaviorTreeNode* leaf = behaviors[i].get();
        if (!leaf) {
            ENGINE_ASSERT(false, "push a null func into behavior vector yet?");
            continue;
        }
        leaf->execute(agent);
        if (m_bBreak) break;
    }
}

// In the base the unit is both host and target, and the other two arguments are not used.
bool CRVPlugin::execute(lua_CRVSpriteAI* host, CRVPlugin*, int) {
    setHost(host);
    setTarget(host);
    onPluginEnter();
    return true;
}

// The returned plugin has already been through trashNow, so it shows which plugin ran and is not
// one still at work.
CRVPlugin* CRVPlugin::executePluginOnce(CRVPlugin* plugin, lua_CRVSpriteAI* unit) {
    if (!plugin) return nullptr;
    plugin->execute(unit);
    plugin->trashNow();
    return plugin;
}

// A null plugin does not count as a break.
bool CRVPlugin::isPluginPreconditionBreak(CRVPlugin* plugin) {
    if (!plugin) return false;
    plugin->runBehaviors(plugin->m_vPrecondition);
    return plugin->m_bBreak;
}

// Restarts both clocks for a plugin that is applied again. The enter behaviours run a second time
// only when the item asks for it, and the flag is read at level 1 whatever the plugin's level.
void CRVPlugin::continues() {
    m_fLiveTime = 0;
    m_fUnitTimeMark = 0;
    CRVSpriteConfigItem* item = getConfigItem();
    if (item && item->getBool("bContinueEnter", 1, false)) onPluginEnter();
}

// --- clocks and life cycle ---

bool CRVPlugin::isOutOfLiftTime() const {
    // A negative lifetime never runs out. The comparison is strict, so a lifetime of 0 is over
    // once the live time is above 0, which is how checkValidDistance ends a plugin.
    return m_fLifeTime >= 0 && m_fLiveTime > m_fLifeTime;
}

bool CRVPlugin::isStopParticlesTimeOut() const {
    if (m_fLifeTime < 0) return false;
    // Particles stop half a second before the end when the life is longer than 0.95: a life of 2
    // stops them past 1.5, a life of 0.8 only past 0.8.
    return m_fLifeTime > 0.95f ? m_fLiveTime > m_fLifeTime - 0.5f : m_fLiveTime > m_fLifeTime;
}

bool CRVPlugin::WaitingForUnitTime() {
    if (m_fLiveTime - m_fUnitTimeMark < m_fUnitTime) return false;
    // The mark moves by one unit, not to the current time, so a long frame loses no ticks. With
    // unit time 0.5 and live time 1.2, two calls answer true, moving the mark to 0.5 and 1.0, and
    // the third answers false.
    m_fUnitTimeMark += m_fUnitTime;
    return true;
}

// The plugin becomes alive only when the born action finishes, in onActionFinish.
void CRVPlugin::onPluginBorn() {
    if (!getAlive()) changeAction(kActionBorn);
}

void CRVPlugin::update(float dt) {
    engine::RefPtr<CRVPlugin> keep(this);
    // The clock also runs while the plugin is inactive; following the target and starting the loop
    // wait until it is active.
    m_fLiveTime += dt;
    if (getActive()) {
        checkLinkage();
        if (m_bLoopPending) {
            m_bLoopPending = false;
            changeAction(kActionPluginLoop);
        }
    }
    Lua_ArmSprite::update(dt);
}

void CRVPlugin::onActionFinish(engine::Node* node, int actionId) {
    if (actionId == kActionPluginPlay && isActionValid(actionId))
        m_bLoopPending = true;
    else if (actionId == kActionPluginStop)
        setAlive(false);
    else if (actionId == kActionBorn)
        setAlive(true);
    Lua_ArmSprite::onActionFinish(node, actionId);
}

void CRVPlugin::runPluginAnimation(const std::string& name) {
    engine::Node* child = name.empty() ? nullptr : getChildByTag(1);
    if (!child) return;
    engine::Animation* animation = engine::AnimationCache::sharedAnimationCache()->animationByName(name);
    if (!animation) return;
    child->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

// Relation 2 follows the target's x and keeps the plugin's own y, and relation 3 follows the inset
// point. With other values, or a target outside the scene tree, the position is left alone.
void CRVPlugin::checkLinkage() {
    lua_CRVSpriteAI* target = getTarget();
    engine::Node* targetParent = target ? target->getParent() : nullptr;
    if (!targetParent) return;
    engine::Node* parent = getParent();
    if (m_nRelateTarget == 2) {
        const Point p = intoSpace(targetParent, target->getPosition(), parent);
        setPosition(Point(p.x, getPositionY()));
    } else if (m_nRelateTarget == 3) {
        setPosition(getInsetPoint(target, parent));
    }
}

// The rectangle is in map pixels around the host's collision centre; the
// target's position is carried into the map's space. A plugin without a
// target has nothing to keep near and keeps its life.
void CRVPlugin::checkValidDistance() {
    lua_CRVSpriteAI* host = getHost();
    if (!host || host->getHP() <= 0) {
        // Setting the lifetime to 0 does not remove the plugin here; it makes isOutOfLiftTime()
        // true.
        m_fLifeTime = 0;
        return;
    }
    lua_CRVSpriteAI* target = getTarget();
    if (!target) return;
    const engine::Rect box = host->getCollisionAABB(0);
    const Point centre(box.getMidX(), box.getMidY());
    // The distance is a half extent in tiles: (2, 1) on 64 by 32 tiles allows 128 pixels to each
    // side and 32 up or down. The edge counts as inside, and the sign of the setting does not
    // matter.
    const Point half = tilesToPixels(m_validDistance);
    engine::Node* map = CRVTMXTiledMap::share();
    const Point at = intoSpace(target->getParent(), target->getPosition(), map);
    const bool inside =
        std::fabs(at.x - centre.x) <= std::fabs(half.x) && std::fabs(at.y - centre.y) <= std::fabs(half.y);
    if (!inside) m_fLifeTime = 0;
}
