#include "src/shell/StandInTroop.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/sprite/Sprite.h"

namespace {

constexpr float kBearerScale = 4.0f;
constexpr float kBearerSpacing = 40.0f;

constexpr float kUnitSpacing = 90.0f;

// The demo's level data (the player's army, the groups ahead), which the
// battle script hands to the field; read here when the script did not.
constexpr const char* kLevelFiles[] = {"conf/TEST_Troop.json", "conf/TEST_NPC.json"};

// The server values (HP, attack, defence) that level data gives the
// stand-in units: in configuration set 5 for the battle, which drops that
// set as it ends.
void loadLevelData() {
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    if (level && level->find("DemoGuardData")) return;
    for (const char* file : kLevelFiles)
        CRVSpriteConfigManager::share()->load(file, 5, 1);
}

// A fighting unit of the configuration from the unit pool, ready on the
// battle: recovered (with its shadow) with the values of its server item,
// born, active and facing its side; null without the configuration item.
lua_CRVSpriteRole* makeUnit(const char* name, const char* serverItem, int side) {
    auto* unit =
        dynamic_cast<lua_CRVSpriteRole*>(CRVSpriteCatch::share()->getSprite(name, serverItem, 1, true));
    if (!unit) return nullptr;
    unit->setHasBorn(true);
    unit->setOffensive(side);
    unit->setAttackDirection(side);
    unit->setModuleDirection(side);
    if (!unit->isFaceToDirection(side)) unit->turnAround();
    return unit;
}

// The unit's shadow goes on the map under its feet.
void showShadowOnMap(lua_CRVSpriteAI* unit) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    engine::Node* map = unit ? unit->getParent() : nullptr;
    while (map && map->getParent() && !dynamic_cast<CRVTMXTiledMap*>(map))
        map = map->getParent();
    if (!role || !map) return;
    const engine::Point feet =
        map->convertToNodeSpace(role->getParent()->convertToWorldSpace(role->getPosition()));
    role->setGroundY(feet.y);
    role->showShadow(true);
    // An HP bar follows a unit of the map (the guard); the column's units
    // stand in the troop's space.
    if (role->getParent() == map) role->showBloodProgress(true);
}

bool sees(lua_CRVSpriteAI* unit) {
    CRVSpriteEye* eye = unit ? unit->getEye() : nullptr;
    return eye && eye->getAttackTarget();
}

} // namespace

StandInTroop* StandInTroop::create() {
    auto* troop = new StandInTroop();
    troop->init();
    loadLevelData();
    troop->addBearers();
    troop->autorelease();
    return troop;
}

void StandInTroop::addBearers() {
    for (int i = 0; i < kBearers; ++i) {
        lua_CRVSpriteAI* unit = makeUnit("DemoVanguard", "DemoVanguardData", 1);
        if (!unit) break;
        addChild(unit, kBearers - i);
        unit->setPosition(-i * kUnitSpacing, (i % 2) * 12.0f);
        unit->changeAction(0);
        m_units.emplace_back(unit);
    }
    if (!m_units.empty()) return;
    for (int i = 0; i < kBearers; ++i) {
        engine::Sprite* bearer = engine::Sprite::create("Flagman.png");
        if (!bearer) return;
        bearer->setScale(kBearerScale);
        bearer->setAnchorPoint(engine::Point(0.5f, 0));
        bearer->setPosition(-i * kBearerSpacing, (i % 2) * 12.0f);
        addChild(bearer, kBearers - i);
    }
}

// Each guard comes from the unit pool: after the first has died, the next
// one is the same unit, given back and taken again.
void StandInTroop::addGuard() {
    if (m_units.empty() || m_guard) return;
    lua_CRVSpriteAI* guard = addWatcher("DemoGuard", "DemoGuardData", kGuardDistance);
    if (!guard) return;
    m_guard.reset(guard);
}

// A unit of the other side on the map, the distance ahead of the troop,
// with its status control; it stands and watches. It is counted on the
// map, which counts it off again as the unit's death ends.
lua_CRVSpriteAI* StandInTroop::addWatcher(const char* name, const char* serverItem, float distance) {
    auto* map = dynamic_cast<CRVTMXTiledMap*>(getParent());
    lua_CRVSpriteAI* unit = map ? makeUnit(name, serverItem, -1) : nullptr;
    if (!unit) return nullptr;
    map->addChild(unit, getZOrder());
    map->getMapCount().dealWithSprite(unit, true);
    unit->setPosition(getPositionX() + distance, getPositionY());
    unit->setGroundHeight(getPositionY());
    addControl(unit);
    unit->changeAction(0);
    unit->setPause(true);
    showShadowOnMap(unit);
    return unit;
}

void StandInTroop::onEnter() {
    CRVGangUp::onEnter();
    addGuard();
    if (!m_raider) m_raider.reset(addWatcher("DemoRaider", "DemoRaiderData", kRaiderDistance));
    for (const auto& unit : m_units) {
        unit->updateEyePosition();
        showShadowOnMap(unit.get());
    }
    scheduleUpdate();
    setCameraFollow(true);
}

// The camera may be riding the troop: it goes back to the map first.
void StandInTroop::onExit() {
    CRVCamera::releaseNode(this);
    unscheduleUpdate();
    for (engine::RefPtr<lua_CRVSpriteAI>* watcher : {&m_guard, &m_raider}) {
        if (lua_CRVSpriteAI* unit = watcher->get()) {
            unit->reset();
            // A map already leaving the scene does not take a child it loses
            // out of the scene: the watcher leaves it itself, so that it lets
            // go of its shadow (which holds it) and the rest it keeps.
            engine::Node* map = unit->getParent();
            if (unit->isRunning() && map && !map->isRunning()) {
                unit->onExitTransitionDidStart();
                unit->onExit();
            }
            unit->removeFromParent();
        }
        watcher->reset();
    }
    CRVGangUp::onExit();
}

// The unit's status control module of its "sControlled" item, unless the
// unit made one itself.
void StandInTroop::addControl(lua_CRVSpriteAI* unit) {
    CRVSpriteConfigItem* item = unit->getConfigItem();
    if (!item || CRVSpriteControlled::controlledOf(unit)) return;
    CRVSpriteControlled* control =
        createModule<CRVSpriteControlled>(unit, item->getString("sControlled", ""), "CRVSpriteControlled");
    if (!control) return;
    control->recover();
    control->setActive(true);
}

// The head of the column strikes the guard it has just come to see: a
// knock-back along the column's way, then a stun.
void StandInTroop::strikeGuard() {
    lua_CRVSpriteAI* guard = m_guard.get();
    CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(guard);
    if (!control || m_units.empty()) return;
    CRVStatusParam stun;
    stun.kind = status_kind::Coma;
    stun.src = m_units.front().get();
    CRVStatusParam knockBack;
    knockBack.src = stun.src;
    knockBack.next = &stun;
    control->askStatus(status_kind::Repel, &knockBack);
}

bool StandInTroop::seesEnemy() const {
    for (const auto& unit : m_units)
        if (sees(unit.get())) return true;
    return false;
}

// Until units have brains: a unit that sees an enemy starts an attack once
// its cooldown has passed and lets the attack run; between attacks it
// plays its idle action.
void StandInTroop::attackWhenReady(lua_CRVSpriteAI* unit, int idleAction) {
    if (!unit || unit->isFighting()) return;
    // Thrown or stunned, a unit does not act on its own.
    CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(unit);
    if (control && control->isHitRecover()) return;
    if (sees(unit) && unit->isFightCooldown() && unit->fight()) {
        unit->enableFightBehaviorTree(true);
        return;
    }
    if (unit->getCurrentAction() != idleAction) unit->changeAction(idleAction);
}

// Until units have brains: every 0.1 s a unit with a troop mover that is
// neither thrown nor stunned confronts the target it is close enough to,
// or closes in on the one its mover keeps.
void StandInTroop::moveTowardSight(lua_CRVSpriteAI* unit, float dt) {
    m_fMoveClock += dt;
    if (m_fMoveClock < 0.1f) return;
    m_fMoveClock = 0;
    auto* move = dynamic_cast<CRVSpriteMoveTroop*>(unit->getMoveModule());
    CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(unit);
    if (!move || (control && control->isHitRecover())) return;
    if (move->hasTargetCloseEnough())
        move->setMoveStatus(CRVSpriteMoveTroop::enumConfront);
    else if (move->getCloseTarget())
        move->setMoveStatus(CRVSpriteMoveTroop::enumClose);
}

// The column strikes at what its eyes see and walks on, its head knocking
// the guard back each time it comes to see it; the guard stands until it
// sees the column, then fights back.
void StandInTroop::showSight(float dt) {
    const bool seen = seesEnemy();
    if (seen && !m_bColumnSees && !m_bGuardStruck) {
        m_bGuardStruck = true;
        strikeGuard();
    }
    m_bColumnSees = seen;
    for (const auto& unit : m_units)
        attackWhenReady(unit.get(), 0);
    lua_CRVSpriteAI* guard = m_guard.get();
    if (guard && !m_bGuardAwake && sees(guard)) {
        m_bGuardAwake = true;
        guard->setPause(false);
    }
    if (guard && m_bGuardAwake) attackWhenReady(guard, 2);
    lua_CRVSpriteAI* raider = m_raider.get();
    if (raider && !m_bRaiderAwake && sees(raider)) {
        m_bRaiderAwake = true;
        raider->setPause(false);
    }
    if (raider && m_bRaiderAwake) moveTowardSight(raider, dt);
}

// Until units have brains: a unit whose HP is gone dies; a unit whose
// death has ended is back in the pool and leaves the troop; a new guard
// waits ahead once the last one is gone.
void StandInTroop::buryTheDead() {
    auto dies = [](lua_CRVSpriteAI* unit) {
        if (unit && unit->getHP() < 1 && !unit->getDead()) unit->changeAction(3);
    };
    for (const auto& unit : m_units)
        dies(unit.get());
    dies(m_guard.get());
    dies(m_raider.get());
    std::erase_if(m_units, [](const engine::RefPtr<lua_CRVSpriteAI>& unit) { return !unit->getValid(); });
    if (m_raider && !m_raider->getValid()) m_raider.reset();
    if (m_guard && !m_guard->getValid()) {
        m_guard.reset();
        m_bGuardAwake = false;
        m_bGuardStruck = false;
        ++m_nGuardsDefeated;
    }
    if (!m_guard) addGuard();
}

void StandInTroop::update(float dt) {
    buryTheDead();
    if (!m_bWaiting) setPositionX(getPositionX() + kSpeed * dt);
    // The units stand still in the troop: their boxes move with it.
    for (const auto& unit : m_units)
        unit->updateEyePosition();
    showSight(dt);
}

void StandInTroop::setCameraFollow(bool follow) {
    CRVCamera* camera = follow ? CRVCamera::share() : CRVCamera::existing();
    if (!camera) return;
    if (follow)
        camera->StartFollow(this, false);
    else if (camera->getTrackTarget() == this)
        camera->StopFollow();
}
