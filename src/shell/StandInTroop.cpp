#include "src/shell/StandInTroop.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/sprite/Sprite.h"

namespace {

constexpr float kBearerScale = 4.0f;
constexpr float kBearerSpacing = 40.0f;

constexpr float kUnitSpacing = 90.0f;

// A fighting unit of the configuration, ready on the battle: recovered
// (with its shadow), born, active and facing its side; null without the
// configuration item.
lua_CRVSpriteRole* makeUnit(const char* name, int side) {
    lua_CRVSpriteRole* model = lua_CRVSpriteRole::createRoleFromConfig(name);
    if (!model) return nullptr;
    auto* unit = static_cast<lua_CRVSpriteRole*>(model->copy());
    unit->autorelease();
    unit->setValid(true);
    unit->recover();
    unit->recoverFromServer("");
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
    troop->addBearers();
    troop->autorelease();
    return troop;
}

void StandInTroop::addBearers() {
    for (int i = 0; i < kBearers; ++i) {
        lua_CRVSpriteAI* unit = makeUnit("DemoVanguard", 1);
        if (!unit) break;
        addChild(unit, kBearers - i);
        unit->setPosition(-i * kUnitSpacing, (i % 2) * 12.0f);
        unit->onFinishInit();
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

void StandInTroop::addGuard() {
    if (m_units.empty() || m_guard) return;
    lua_CRVSpriteAI* guard = addWatcher("DemoGuard", kGuardDistance);
    if (!guard) return;
    m_guard.reset(guard);
    m_raider.reset(addWatcher("DemoRaider", kRaiderDistance));
}

// A unit of the other side on the map, the distance ahead of the troop,
// with its status control; it stands and watches.
lua_CRVSpriteAI* StandInTroop::addWatcher(const char* name, float distance) {
    engine::Node* map = getParent();
    lua_CRVSpriteAI* unit = map ? makeUnit(name, -1) : nullptr;
    if (!unit) return nullptr;
    map->addChild(unit, getZOrder());
    unit->setPosition(getPositionX() + distance, getPositionY());
    unit->setGroundHeight(getPositionY());
    addControl(unit);
    unit->onFinishInit();
    unit->changeAction(0);
    unit->setPause(true);
    showShadowOnMap(unit);
    return unit;
}

void StandInTroop::onEnter() {
    CRVGangUp::onEnter();
    addGuard();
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
    if (seen && !m_bColumnSees) strikeGuard();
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

void StandInTroop::update(float dt) {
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
