// The unit's behaviour: the rules of its actions and its death, its
// sounds, facing and side, screen test, wake and fury, resistances and
// skill plugins.
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVActionCount.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVStateShip.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "src/battle/units/CRVSpriteBrain.h"
#include "src/core/audio/CRVSound.h"
#include "src/core/audio/lua_CRVSoundCatch.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

using engine::Point;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr int kNpcTypeOfDoubleFury = 5;
constexpr int kResistedByRepel[] = {11, 12, 13, 20}; // Impact, Repel, Jacked, Upthrow

// Kinds outside 0 to 31 give an empty mask, so testing, adding or removing them has no effect and
// the shift stays in range. Kind 11, for example, gives 0x800.
uint32_t resistanceBit(int kind) {
    return kind >= 0 && kind < 32 ? 1u << kind : 0u;
}

template <class Map> bool holds(const Map& lists, const std::string& key) {
    return lists.count(key) != 0;
}

} // namespace

// --- actions ---

bool lua_CRVSpriteAI::enableChangeAction(int actionId) const {
    // Refuses the action already playing and, once the unit is dead, any other action. Death is
    // thus final until the dead flag is cleared.
    return actionId != getCurrentAction() && !getDead();
}

void lua_CRVSpriteAI::changeAction(int actionId) {
    if (!enableChangeAction(actionId)) return;
    // The series count is moved to the new action before the switch below, so the sound and rate
    // steps run after it.
    if (m_pActionCount) m_pActionCount->changeSeriesAction(actionId);
    switch (actionId) {
    case 0:  // Walk
    case 5:  // Run
    case 6:  // Defend
    case 10: // WalkBack
    case 11: // DefendBack
        break;
    case 2: // Standby
    case 4: // Born
        // Standing by and being born hold the unit in place, so its destination is dropped along
        // with its movement.
        stopMove();
        break;
    case 3: // Death
        // The dead flag is set in here, yet the death action still plays: the guard at the top has
        // already been passed, and the base class is called directly at the end.
        dieNow();
        break;
    default:
        // The action the fight module is using roots the unit to the spot, unless getAcross() is
        // non-zero.
        if (m_pFight && actionId == m_pFight->getFightAction() && getAcross() == 0) stopMove();
        break;
    }
    playSound(actionId, 0, nullptr);
    setAnimationRate(getActionRate(actionId));
    Lua_ArmSprite::changeAction(actionId);
}

void lua_CRVSpriteAI::dieNow() {
    // HP and the flags change first, so the hooks, the ghost and the drop below all find a unit
    // that is already dead and inactive.
    setHP(-1);
    setDead(true);
    setActive(false);
    OnDeadBegin();
    createGhost();
    dropSomething();
}

// A reset asked from inside the brain's own tick waits for its next tick.
void lua_CRVSpriteAI::resetBrain() {
    if (auto* brain = dynamic_cast<CRVSpriteBrain*>(m_pBrain))
        brain->safeReset();
    else if (m_pBrain)
        m_pBrain->reset();
}

// Brain and fight are cleared first so neither goes on driving the old action. The guard in
// changeAction still applies: a dead unit stays dead, and the current action is not restarted.
void lua_CRVSpriteAI::changeActionEnforce(int actionId) {
    resetBrain();
    stopFight();
    changeAction(actionId);
}

void lua_CRVSpriteAI::onActionFinish(engine::Node* node, int actionId) {
    // The end of the death action retires the unit, and the end of the birth action marks it as
    // born. The fight module hears of the other actions only, so it can close an attack.
    if (actionId == 3) {
        setVisible(false);
        onDeadFadeOutFinish();
    } else if (actionId == 4) {
        setHasBorn(true);
    } else if (m_pFight) {
        m_pFight->endFightActionNotify(actionId);
    }
    countSeriesActionRound(actionId);
    Lua_ArmSprite::onActionFinish(node, actionId);
}

// Dies the ordinary way, through action 3, with its ghost, drop and closing animation. A unit
// without HP is ignored.
void lua_CRVSpriteAI::kill() {
    if (getHP() > 0) changeAction(3);
}

// Removes the unit without a death action: dieNow is not run, so there is no ghost or drop, and
// the hand-over happens within this call. For a unit already dead, changeAction(-1) is refused and
// only the hand-over remains.
void lua_CRVSpriteAI::trashNow() {
    if (!getValid()) return;
    setActive(false);
    setHP(-1);
    changeAction(-1);
    onDeadFadeOutFinish();
}

// The flag is read by onDeadFadeOutFinish, which trashNow reaches within the same call. It sends
// the unit back through the unit services instead of the map.
void lua_CRVSpriteAI::trashOffMap() {
    m_bTrashOffMap = true;
    trashNow();
    m_bTrashOffMap = false;
}

// The wait is an action of the unit itself, so a stopAllActions before the delay has passed also
// cancels the removal.
void lua_CRVSpriteAI::trash(float delay) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create([this] { trashNow(); })}));
}

// The map hands the unit to the pool, which may reuse it at once: the unit
// is kept alive through the hand-over and touched no more after it. A unit
// already handed back (no longer valid) is not counted off the map or
// pooled a second time.
void lua_CRVSpriteAI::onDeadFadeOutFinish() {
    if (!getValid()) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(this);
    setValid(false);
    stopAllActions();
    CRVUnitPluginServices::shared()->removeAllPlugins(this);
    // Plugins are removed and the state reset before the hand-over, so that whoever takes the unit
    // next does not inherit them.
    reset();
    if (m_bTrashOffMap) {
        CRVBattleUnitServices::shared()->giveBackSprite(this);
        if (getParent()) removeFromParentAndCleanup(false);
    } else if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) {
        map->trashSprite(this);
    }
}

void lua_CRVSpriteAI::leaveBattle() {
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    centre->removeAllObservers(this);
    // Modules are child nodes that observe under their own pointers, so removing the unit's own
    // observers does not reach them.
    for (engine::Node* child : getChildren())
        if (dynamic_cast<CRVSpriteModule*>(child)) centre->removeAllObservers(child);
    if (m_pEye) m_pEye->stop();
    if (m_pTargetList) m_pTargetList->release();
    m_pTargetList = nullptr;
    releaseQueryCaches();
    takeNewUnitID();
}

void lua_CRVSpriteAI::createGhost() {
    if (isVisible() && getType() == 1) addPlugin(this, nullptr, this, "Ghost");
}

// --- sounds ---

bool lua_CRVSpriteAI::playSoundOf(CRVSound* entry, int action, int mode, const char* name) {
    // A name takes precedence and plays a custom sound. Without one, a negative mode picks a fight
    // sound by action number, mode 0 the sound for the start of the action's event, and a positive
    // mode the one for its end. The result is true only when a listed sound really started, which
    // lets playSound try another entry.
    if (!entry) return false;
    if (name) return holds(entry->m_customSounds, name) && entry->playCustomSound(name) != 0;
    if (mode < 0) {
        // Slot 0 is not used, and an action past the end of the list counts as unlisted. Action 3
        // needs a list of at least four entries with text in the fourth.
        const bool listed = action > 0 && static_cast<size_t>(action) < entry->m_fightSounds.size() &&
                            !entry->m_fightSounds[static_cast<size_t>(action)].empty();
        return listed && entry->playFightSound(action) != 0;
    }
    const std::string& event = CRVActionEvent::share()->get(action);
    const bool end = mode != 0;
    if (!holds(end ? entry->m_endEventSounds : entry->m_beginEventSounds, event)) return false;
    return entry->playEventSound(event, end) != 0;
}

// The unit's own entry is tried first and the public one second. A unit with no entry of its own
// stays silent: it does not reach the public sounds.
bool lua_CRVSpriteAI::playSound(int action, int mode, const char* name) {
    lua_CRVSoundCatch* catalogue = lua_CRVSoundCatch::share();
    CRVSound* entry = catalogue->getCRVSound(getName());
    if (!entry) return false;
    return playSoundOf(entry, action, mode, name) || playSoundOf(catalogue->getPublic(), action, mode, name);
}

// --- callback forms ---

void lua_CRVSpriteAI::sleepBody(engine::Node* node, bool sleep) {
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->pauseNode(node, sleep);
}

void lua_CRVSpriteAI::pauseAction(engine::Node*, bool pause) {
    engine::ArmatureAnimation* animation = getAnimation();
    if (!animation) return;
    if (pause)
        animation->pause();
    else
        animation->resume();
}

void lua_CRVSpriteAI::setCanBeDetectedEx(engine::Node*, bool detectable) {
    setDetectable(detectable);
}

// --- facing and side ---

void lua_CRVSpriteAI::turnDirection(int direction) {
    // Zero means no preference. The picture and the attack direction are checked apart, because
    // the picture may already face the right way while the stored direction and the modules still
    // hold the old one.
    if (direction == 0) return;
    if (!isFaceToDirection(direction)) turnAround();
    if (CRVDataSprite::getAttackDirection() == direction) return;
    setAttackDirection(direction);
    for (CRVSpriteModule* module : std::initializer_list<CRVSpriteModule*>{m_pMove, m_pEye, m_pFight})
        if (module) module->setDirection(direction);
}

int lua_CRVSpriteAI::getDirectionToTarget(const lua_CRVSpriteAI* unit) const {
    if (!unit) return 0;
    // Equal x positions count as lying to the right, so a unit that exists never yields 0.
    return unit->getPositionX() - getPositionX() < 0 ? -1 : 1;
}

bool lua_CRVSpriteAI::askForTurnDirectionTo(const lua_CRVSpriteAI* unit) const {
    // A freely moving unit may turn to anything. Another one turns only to a free mover that is
    // not in the air.
    return unit && (isFreeMove() || (unit->isFreeMove() && !unit->isInAir()));
}

float lua_CRVSpriteAI::rotateToDegreesByAttackDir(float degrees) const {
    // For direction 1 the angle is negated, so 30 becomes -30. Otherwise it is also mirrored
    // across the vertical, so 30 becomes 150.
    return CRVDataSprite::getAttackDirection() == 1 ? -degrees : 180 - degrees;
}

// Changing sides also points the attack direction and the modules towards the new side, so a
// direction set earlier is lost.
void lua_CRVSpriteAI::setOffensive(int side) {
    CRVDataSprite::setOffensive(side);
    setAttackDirection(side);
    setModuleDirection(side);
}

void lua_CRVSpriteAI::setRebel(bool rebel) {
    // Without this test a repeated call would flip the unit back to its old side.
    if (rebel == getRebel()) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const bool onMap = map && getParent() == map;
    // The map counts units by their present state, so the unit is taken out before its side
    // changes and put back afterwards. Counting after the change would take it from the wrong
    // side.
    if (onMap) map->getMapCount().dealWithSprite(this, false);
    turnAround();
    setOffensive(-getOffensive());
    if (onMap) map->getMapCount().dealWithSprite(this, true);
    if (getHP() > 0) {
        resetBrain();
        resetFight();
    }
    CRVDataSprite::setRebel(rebel);
}

// --- the screen ---

bool lua_CRVSpriteAI::isOutOfScreen() {
    // When this setting is on, the unit is never reported as out of the screen.
    if (getEnableOutOfScreen()) return false;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    engine::Director* director = engine::Director::existingDirector();
    if (!map || !director) return false;
    const engine::Size win = director->getWinSize();
    // The window's corners are brought into map space, so the map's scroll and scale are already
    // accounted for.
    const Point lb = map->convertToNodeSpace(Point(0, 0));
    const Point rt = map->convertToNodeSpace(Point(win.width, win.height));
    Point p = getPosition();
    if (engine::Node* parent = getParent(); parent && parent != map)
        p = map->convertToNodeSpace(parent->convertToWorldSpace(p));
    const engine::Size tile = map->getTileSize();
    // One tile of margin is allowed left, right and above, but none below. With the left edge at
    // 1000 and tiles 64 wide, a unit is out once x falls below 936.
    return p.x < lb.x - tile.width || p.x > rt.x + tile.width || p.y < lb.y || p.y > rt.y + tile.height;
}

// --- wake and fury ---

bool lua_CRVSpriteAI::setWaking(bool waking) {
    m_nWakeState = waking ? 2 : 0;
    return true;
}

bool lua_CRVSpriteAI::enableWake() {
    return getHP() >= 1 && getWakeEnabled();
}

bool lua_CRVSpriteAI::waking() {
    return enableWake() && setWaking(true);
}

void lua_CRVSpriteAI::interrupt() {
    onFightFinish();
    if (m_pFight) m_pFight->interrupt();
    // A waking unit only loses its wake here. Any other unit has its brain and fight cleared
    // directly.
    if (isWaking()) {
        setWaking(false);
    } else {
        resetBrain();
        stopFight();
    }
    m_soundPlayer.stop();
}

void lua_CRVSpriteAI::updateWakeFury(float delta, bool force) {
    // Fury is frozen while the unit is waking or transformed, unless the caller forces the change.
    if ((isWaking() || getTransformed()) && !force) return;
    if (std::fabs(delta) < kEpsilon) return;
    const float cap = getNpcType() == kNpcTypeOfDoubleFury ? 200.0f : 100.0f;
    // The result is held between 0 and the cap: 95 plus 10 gives 100 for an ordinary unit, but 105
    // for NPC type 5, whose cap is 200.
    setFury(std::max(0.0f, std::min(cap, getFury() + delta)));
}

uint32_t lua_CRVSpriteAI::getUnitStatusBits() const {
    uint32_t bits = 0;
    for (int kind = status_kind::First; kind <= status_kind::Last; ++kind)
        if (hasStatus(kind)) bits |= status_kind::bit(kind);
    return bits;
}

// --- resistances ---

bool lua_CRVSpriteAI::isResistenceStatus(int kind) const {
    return ((getResistanceBits() | m_uAddedResistance) & resistanceBit(kind)) != 0;
}

void lua_CRVSpriteAI::addResistenceStatus(int kind) {
    // Added kinds are single bits and are not counted, so one removal undoes any number of
    // additions of the same kind.
    m_uAddedResistance |= resistanceBit(kind);
}

// Only what was added goes: a configured resistance stays, and a kind
// never added is not granted.
void lua_CRVSpriteAI::removeResistenceStatus(int kind) {
    m_uAddedResistance &= ~resistanceBit(kind);
}

void lua_CRVSpriteAI::resistenceRepelAndJacked(bool resist) {
    for (int kind : kResistedByRepel) {
        if (resist)
            addResistenceStatus(kind);
        else
            removeResistenceStatus(kind);
    }
}

// --- plugins ---

Lua_ArmSprite* lua_CRVSpriteAI::addPlugin(lua_CRVSpriteAI* host, lua_CRVSpriteAI* alternative,
                                          lua_CRVSpriteAI* target, const std::string& name) {
    if (name.empty()) return nullptr;
    // The plugin takes the host's level. Without a host, the level of the unit making the call is
    // used.
    const int level = host ? host->getLevel() : getLevel();
    return CRVUnitPluginServices::shared()->addPlugin(name, host, alternative, target, level);
}

void lua_CRVSpriteAI::addPlugins(CRVSpriteConfigItem* item, lua_CRVSpriteAI* host,
                                 lua_CRVSpriteAI* alternative, lua_CRVSpriteAI* target,
                                 const std::string& key) {
    if (!item) return;
    for (const std::string& name : item->getListString(key, {}))
        if (!name.empty()) addPlugin(host, alternative, target, name);
}

void lua_CRVSpriteAI::addRandPlugins(CRVSpriteConfigItem* item, lua_CRVSpriteAI* host,
                                     lua_CRVSpriteAI* alternative, lua_CRVSpriteAI* target,
                                     const std::string& key) {
    if (!item) return;
    const std::vector<std::string> names = item->getListString(key, {});
    if (names.empty()) return;
    // The draw comes after the empty check, which keeps the divisor above zero and uses no random
    // number when there is nothing to choose.
    const size_t index = static_cast<size_t>(BF_rand()) % names.size();
    addPlugin(host, alternative, target, names[index]);
}

void lua_CRVSpriteAI::addPluginToHost(engine::Node*, CRVSpriteConfigItem* item) {
    if (item) addPlugin(this, nullptr, this, item->getString("sName", ""));
}

// --- small helpers ---

bool lua_CRVSpriteAI::DelayBySpeed(float& last, float& accumulated, float limit) const {
    // The caller keeps both values. A last time of zero means not started, so the first call adds
    // nothing. Later calls add elapsed time scaled by the animation rate: from 1.0 to 1.5 at rate
    // 2 adds 1.0. The caller must clear the total to start a new wait.
    if (last < kEpsilon) last = m_fUnitClock;
    accumulated += (m_fUnitClock - last) * getAnimationRate();
    last = m_fUnitClock;
    return accumulated > limit;
}

void lua_CRVSpriteAI::log(const std::string& text) const {
    // The pointer is narrowed to fit %x, so a 64-bit build prints only its lower half.
    engine::log("%x %s %s \n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), getName().c_str(),
                text.c_str());
}
