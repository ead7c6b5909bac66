/*
 * Fires a gun and, while waking, sets down a force field instead. The field is a weapon with its
 * own behaviour tree: it stands, raises the field, waits out the field time and then attacks.
 * Beside the tree, a scheduled step hands out plugins to the units inside; the two meet in
 * m_bInForceField and m_nPassesLeft, which setInForceField changes together. The field time must
 * be configured before the weapon enters the stage and builds its tree, since both read it once.
 */
#include "src/battle/heroes/CRVSpriteFightTiberane.h"

#include "engine/director/Scheduler.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;

constexpr int kActionStandby = 2;
constexpr int kSlow = 9;
// The field's plugin passes over its time.
constexpr float kPassesPerField = 10;

CRVSpriteFightTiberaneWeaponWake* field(Agent* a) {
    return static_cast<CRVSpriteFightTiberaneWeaponWake*>(a);
}

} // namespace

// --- the gun ---

lua_CRVSpriteAI* CRVSpriteFightTiberane::createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                                      const std::string& name) {
    if (!isWaking()) return CRVSpriteFightMultiBarrel::createWeapon(point, param, name);
    // Calls CRVSpriteFight directly and so passes over the barrel classes in between; the position
    // is then set by adjustWakeWeapon.
    lua_CRVSpriteAI* weapon = CRVSpriteFight::createWeapon(point, param, name);
    adjustWakeWeapon(weapon);
    return weapon;
}

void CRVSpriteFightTiberane::adjustWakeWeapon(lua_CRVSpriteAI* weapon) {
    lua_CRVSpriteAI* unit = host();
    if (!weapon || !unit) return;
    const engine::Point mid = getMidPosInTargetList(getFullScreenByType(unit, 2));
    engine::Point at(mid.x, unit->getPositionY());
    // A midpoint of exactly (0, 0) is taken to mean that there was no enemy. With tiles 100 wide
    // the field then falls 400 ahead of the host; without a map the tile counts as 0 and it falls
    // on the host itself.
    if (mid.x == 0 && mid.y == 0) {
        CRVTMXTiledMap* map = CRVTMXTiledMap::share();
        const float tile = map ? map->getTileSize().width : 0;
        at = unit->getPosition() + engine::Point(unit->transNumByAttackDir(kEmptyFieldDistance * tile), 0);
    }
    weapon->setPosition(at);
    const int z = unit->getZOrder() + 1;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // A node can have one parent only, so a weapon already in the scene just gets its z-order
    // changed.
    if (!weapon->getParent() && map)
        map->addChild(weapon, z);
    else
        weapon->setZOrder(z);
}

// --- the force field ---

void CRVSpriteFightTiberaneWeaponWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    m_fFieldTime = item ? item->getFloat("fAttackTimer", 1, 0.0f) : 0.0f;
}

void CRVSpriteFightTiberaneWeaponWake::onEnter() {
    CRVSpriteFightHeavy::onEnter();
    // A field time of 5 seconds gives a step every 0.5. The timer runs from entering the stage,
    // not from the raising of the field; until then forceField returns without using up a pass.
    schedule(schedule_selector(CRVSpriteFightTiberaneWeaponWake::forceField), m_fFieldTime / kPassesPerField);
}

void CRVSpriteFightTiberaneWeaponWake::onExit() {
    unschedule(schedule_selector(CRVSpriteFightTiberaneWeaponWake::forceField));
    CRVSpriteFightHeavy::onExit();
}

void CRVSpriteFightTiberaneWeaponWake::reset() {
    CRVSpriteFightHeavy::reset();
    setInForceField(false);
}

void CRVSpriteFightTiberaneWeaponWake::setInForceField(bool on) {
    m_bInForceField = on;
    m_nPassesLeft = on ? static_cast<int>(kPassesPerField) : 0;
}

void CRVSpriteFightTiberaneWeaponWake::standby() {
    if (lua_CRVSpriteAI* unit = host()) unit->changeAction(kActionStandby);
}

void CRVSpriteFightTiberaneWeaponWake::onRealFight() {
    CRVSpriteFightHeavy::onRealFight();
    // Lowered after the base's hit, which ends the plugin passes even if some are left.
    setInForceField(false);
}

// Stand, keep the field up for its time, then the attack's hit.
BehaviorTreeNode* CRVSpriteFightTiberaneWeaponWake::initBehaviorTree() {
    // Built first but added last, so the hit follows the delay that keeps the field up.
    BehaviorTreeNode* attack = initAttackBTNode();
    auto* root = new SequentialNode();
    root->addChild(initCheckTargetBTNode())
        ->addChild(new Call([](Agent* a) { field(a)->standby(); }))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(true); }))
        ->addChild(new Call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(new Call([](Agent* a) { field(a)->setInForceField(true); }))
        ->addChild(new Delay(m_fFieldTime))
        ->addChild(attack);
    return root;
}

void CRVSpriteFightTiberaneWeaponWake::forceField(float) {
    lua_CRVSpriteAI* unit = host();
    const QueryFactor* eye = getQueryFactor();
    CRVQueryMap* query = CRVQueryMap::current();
    // A step that can't query the map leaves the pass count as it was.
    if (!m_bInForceField || m_nPassesLeft <= 0 || !unit || !eye || !query) return;
    --m_nPassesLeft;
    QueryFactor filter = *eye;
    // The host's own factor is const, so a copy is changed: the pass wants every matching unit in
    // the area, not just the first.
    filter.firstOnly = false;
    engine::Point lower, upper;
    getAttackAreaByExpand(unit->getCollisionPos(0, engine::Point(0.5f, 0.5f), false), m_expandLB, m_expandRT,
                          lower, upper);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    query->querySpriteByPixel(lower, upper, list, filter);
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* target = list->get(i);
        // A unit that still has status 9 is passed over, so its plugins are not added again on
        // each pass.
        if (target && !target->hasStatus(kSlow))
            unit->addPlugins(getConfigItem(), unit, unit, target, "lsPluginsOnce");
    }
}
