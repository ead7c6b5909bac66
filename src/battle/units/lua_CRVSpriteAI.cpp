/*
 * Runs a battle unit: it builds the unit from a configuration item, gives seeing, fighting, moving
 * and deciding to four modules, and keeps the target list, the pause count and the wake request.
 * Set-up goes through initConfig, init, onInitModule and takeNewUnitID in that order, since init
 * and onInitModule read the item that initConfig looks up. Each update steps the sprite and, for
 * an active unit, drops the cached query lists and ends a wake on request. The fight and eye
 * methods forward to the module in place, which replaceFight and replaceEye can swap during a
 * battle.
 */
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/actions/ActionManager.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Assert.h"
#include "src/battle/field/CRVBattleDebugSwitches.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVActionCount.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVActionRateConfig.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitHitServices.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <algorithm>

using engine::Point;
using engine::Rect;

int64_t lua_CRVSpriteAI::m_lAutoID = 1;

namespace {

constexpr float kLowestActionRate = 0.2f;

// The pointer is taken by reference and set to null after the release, so a second call on the
// same field does nothing.
void releaseList(CRVSpriteTargetList*& list) {
    if (list) list->release();
    list = nullptr;
}

// Units are looked up in configuration set 0. Null means that the set is not loaded or has no such
// name.
CRVSpriteConfigItem* unitItem(const std::string& name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return set ? set->find(name) : nullptr;
}

} // namespace

lua_CRVSpriteAI::lua_CRVSpriteAI() = default;

lua_CRVSpriteAI::~lua_CRVSpriteAI() {
    if (m_pEye) m_pEye->stop(); // no proxy outlives the unit
    releaseList(m_pTargetList);
    releaseQueryCaches();
}

lua_CRVSpriteAI* lua_CRVSpriteAI::createFromConfig(const std::string& name) {
    // Tested before anything is built, because initConfig asserts on a missing item.
    if (!unitItem(name)) return nullptr;
    auto* unit = new lua_CRVSpriteAI();
    // The nameless init prepares the sprite first. The named one has to wait until after
    // initConfig, because it reads the animation name from the configuration item.
    unit->Lua_ArmSprite::init();
    unit->initConfig(name);
    unit->init(ArmatureResourceManager::getTureName(qelGetArmatureNameBySpriteName(name)));
    unit->onInitModule();
    unit->takeNewUnitID();
    // The unit is returned autoreleased, so a caller that wants to keep it must retain it.
    unit->autorelease();
    return unit;
}

// --- construction and set-up ---

engine::Object* lua_CRVSpriteAI::copyWithZone(engine::CopyZone* zone) {
    // An object in the zone is one already made by someone else that is to be filled. With no
    // zone, an empty one or an object of another type, a new unit is made here.
    auto* target = zone && zone->object ? dynamic_cast<lua_CRVSpriteAI*>(zone->object) : nullptr;
    const bool made = target == nullptr;
    if (made) {
        target = new lua_CRVSpriteAI();
        target->Lua_ArmSprite::init();
    }
    copyInto(target, made);
    // A unit made here is not autoreleased, so the reference from its creation passes to the
    // caller.
    return target;
}

void lua_CRVSpriteAI::copyInto(lua_CRVSpriteAI* target, bool made) {
    // The zone hands the target to the base class, which then copies into it instead of making an
    // object of its own.
    engine::CopyZone into{target};
    Lua_Armature::copyWithZone(&into);
    if (made) copyAllSpriteChild(target);
    target->initConfig(getName());
    if (target->init(ArmatureResourceManager::getTureName(qelGetArmatureNameBySpriteName(getName())))) {
        target->setScale(1.02f);
        // The copy starts at rate 1, whatever rate the source is running at.
        target->resetAnimationRate();
    }
    // Modules and unit id are not copied: the target builds its own modules from the configuration
    // and takes a fresh id.
    target->onInitModule();
    target->takeNewUnitID();
}

void lua_CRVSpriteAI::initConfig(const std::string& name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    ENGINE_ASSERT(set != nullptr, "initConfig ! the unit configuration is not loaded");
    Lua_ArmSprite::initConfig(name);
    // The null tests here and below keep the method going where a failed assert does not stop the
    // program.
    CRVSpriteConfigItem* item = set ? set->find(name) : nullptr;
    ENGINE_ASSERT(item != nullptr, "initConfig ! no configuration item of the unit");
    if (item) {
        onInitSpriteConfig(item);
        const std::string animation = item->getString("sAnimation", "");
        if (!animation.empty()) initAnimation(animation);
        // An item may borrow the animation of another name through sAnimation; without it the
        // unit's own name picks the bank.
        loadAnimationBank(animation.empty() ? name : animation);
    }
    setActionTable(CRVActionEvent::share());
    const std::string& custom = getCustomArm();
    // A custom name, if there is one, replaces the unit's name in the material lookup.
    m_nArmourMaterial = CRVUnitHitServices::shared()->getArmorMaterial(custom.empty() ? name : custom);
}

// The armature takes the name passed in, while the animation data may come from the item's
// sAnimation. Without an item or an entry there, one name serves for both.
bool lua_CRVSpriteAI::init(const std::string& name) {
    CRVSpriteConfigItem* item = getConfigItem();
    const std::string animation = item ? item->getString("sAnimation", "") : std::string();
    return Lua_ArmSprite::init(name, animation.empty() ? name : animation);
}

void lua_CRVSpriteAI::onInitModule() {
    CRVSpriteConfigItem* item = getConfigItem();
    // Without an item no modules are made, which is one reason why the other methods test the
    // module pointers.
    if (!item) return;
    // The item's own entry is handed over first, with a class as default: the one registered
    // through setDefaultModuleClass or, for fight and brain, a built-in one if none is registered.
    // The eye and move modules may get an empty default.
    auto defaultOf = [this](const char* key) {
        const char* name = getModuleClass(key);
        return name ? std::string(name) : std::string();
    };
    const std::string fightClass = defaultOf("sFight");
    m_pFight = createModule<CRVSpriteFightModule>(this, item->getString("sFight", ""),
                                                  fightClass.empty() ? CRVSpriteFightModule::kDefaultClass
                                                                     : fightClass);
    m_pEye = createModule<CRVSpriteEye>(this, item->getString("sEye", ""), defaultOf("sEye"));
    m_pMove = createModule<CRVSpriteMoveVector>(this, item->getString("sMove", ""), defaultOf("sMove"));
    const std::string brainClass = defaultOf("sBrain");
    m_pBrain = createModule<CRVSpriteModule>(this, item->getString("sBrain", ""),
                                             brainClass.empty() ? "CRVSpriteBrainSimply" : brainClass);
}

void lua_CRVSpriteAI::setDefaultModuleClass(const std::string& key, const std::string& className) {
    // The table is read by onInitModule, so an entry has to be made before it; a later one does
    // not replace a module already built. Setting a key again overwrites its class.
    m_defaultModuleClasses[key] = className;
}

// The pointer refers to the string stored in the table, so it must not be kept across another
// setDefaultModuleClass for the same key. Null means that no default is registered.
const char* lua_CRVSpriteAI::getModuleClass(const std::string& key) const {
    auto it = m_defaultModuleClasses.find(key);
    return it == m_defaultModuleClasses.end() ? nullptr : it->second.c_str();
}

void lua_CRVSpriteAI::recover() {
    Lua_ArmSprite::recover();
    ENGINE_ASSERT(getConfigItem() != nullptr, "recover ! the unit has no configuration item");
    // The item's values are applied again before the modules recover, so that the modules start
    // from them. The unit is made active only at the very end.
    onInitSpriteConfig(getConfigItem());
    for (CRVSpriteModule* module :
         {m_pBrain, static_cast<CRVSpriteModule*>(m_pFight), static_cast<CRVSpriteModule*>(m_pEye),
          static_cast<CRVSpriteModule*>(m_pMove)})
        if (module) module->recover();
    recoverParticle();
    setActive(true);
}

void lua_CRVSpriteAI::recoverFromServer(const std::string& serverItemName) {
    if (!serverItemName.empty()) {
        setServerItemName(serverItemName);
        // Server items are looked up in set 5. A name not found there is still stored but changes
        // no values. The initial record is taken in each case, after any server values are in.
        CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(5);
        if (CRVSpriteConfigItem* item = set ? set->find(serverItemName) : nullptr) onInitServerConfig(item);
    }
    takeInitialRecord();
}

void lua_CRVSpriteAI::onFinishInit() {
    if (m_pEye) m_pEye->onFinishInit();
}

void lua_CRVSpriteAI::reset() {
    if (getRebel()) setRebel(false);
    for (CRVSpriteModule* module :
         {static_cast<CRVSpriteModule*>(m_pFight), static_cast<CRVSpriteModule*>(m_pEye),
          static_cast<CRVSpriteModule*>(m_pMove), m_pBrain})
        if (module) module->reset();
    if (m_pActionCount) m_pActionCount->reset();
    m_fUnitClock = 0;
    m_nWakeState = 0;
    m_passiveSkills.clear();
    m_bInAir = false;
    m_nPauseCount = 0;
    m_bCloseWakeRequest = false;
    m_nFightID = 0;
    stopParticle();
    // The list is given up as a whole; getTargetSpriteSafe fetches another when a target is next
    // added.
    releaseList(m_pTargetList);
    m_nHatred = 0;
    // The object goes on as a new unit, so it does not keep the id of its former use.
    takeNewUnitID();
    Lua_ArmSprite::recover(); // the armature sprite's reset, not the unit's recover
}

// --- per frame and state ---

void lua_CRVSpriteAI::update(float dt) {
    // The step below may cost the unit its last outside reference, and its members are still used
    // afterwards.
    engine::RefPtr<lua_CRVSpriteAI> keep(this);
    Lua_ArmSprite::update(dt);
    // The clock is advanced before the active test, so it also runs for an inactive unit. The
    // cached queries and a wake request wait until the unit is active again.
    m_fUnitClock += dt;
    if (!CRVDataSprite::getActive()) return;
    // The cached query results do not outlive the frame, since units may have moved by the next
    // one.
    releaseQueryCaches();
    // The wake ends as a whole: its notifications and the saved modules
    // back (a role's setWaking), not only the state.
    if (m_bCloseWakeRequest) {
        // Cleared before the call, so that a request raised while the wake is ending stays for the
        // next frame.
        m_bCloseWakeRequest = false;
        setWaking(false);
    }
}

void lua_CRVSpriteAI::setActive(bool active) {
    for (CRVSpriteModule* module :
         {m_pBrain, static_cast<CRVSpriteModule*>(m_pEye), static_cast<CRVSpriteModule*>(m_pMove),
          static_cast<CRVSpriteModule*>(m_pFight)})
        if (module) module->setActive(active);
    CRVDataSprite::setActive(active);
}

// Pauses nest, and only the first pause and the last resume do the work and return true. Two calls
// with true and then two with false return true, false, false, true. A resume without a pause is
// ignored, so the count does not fall below 0.
bool lua_CRVSpriteAI::setPause(bool pause) {
    bool changed = false;
    if (pause) {
        changed = m_nPauseCount++ == 0;
        if (changed) {
            if (engine::ArmatureAnimation* animation = getAnimation()) animation->pause();
            if (getActionManager()) getActionManager()->pauseTarget(this);
            m_soundPlayer.pause();
        }
    } else if (m_nPauseCount > 0) {
        changed = --m_nPauseCount == 0;
        if (changed) {
            if (engine::ArmatureAnimation* animation = getAnimation()) animation->resume();
            if (getActionManager()) getActionManager()->resumeTarget(this);
            m_soundPlayer.resume();
        }
    }
    // The modules are switched one by one instead of through the unit's setActive, so the unit's
    // own active flag keeps its value during a pause.
    if (changed)
        for (CRVSpriteModule* module :
             {m_pBrain, static_cast<CRVSpriteModule*>(m_pEye), static_cast<CRVSpriteModule*>(m_pMove),
              static_cast<CRVSpriteModule*>(m_pFight)})
            if (module) module->setActive(!pause);
    return changed;
}

void lua_CRVSpriteAI::setPosition(const Point& position) {
    Lua_ArmSprite::setPosition(position);
    // The eye and the fight module are told after the base class has moved the unit, so that they
    // work from the new position and not the old one.
    updateEyePosition();
    if (m_pFight) m_pFight->updatePosition();
}

void lua_CRVSpriteAI::onEnter() {
    Lua_ArmSprite::onEnter();
    // The unit may come under another parent without a setPosition call, so the eye is placed
    // again on entry.
    updateEyePosition();
}

// While the battle's layer is on stage the unit is only being detached.
void lua_CRVSpriteAI::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) {
        releaseList(m_pTargetList);
        releaseQueryCaches();
    }
    Lua_ArmSprite::onExit();
}

void lua_CRVSpriteAI::draw() {
    Lua_ArmSprite::draw();
    if (m_pEye && CRVBattleDebugSwitches::share()->m_bDebugDrawUnit) m_pEye->drawDebugEye();
}

void lua_CRVSpriteAI::releaseQueryCaches() {
    releaseList(m_pEyeCache);
    releaseList(m_pEnlargeCache);
}

void lua_CRVSpriteAI::addFightAbility(const PassiveSkill& skill) {
    // A skill without a name is dropped silently. Repeated names are kept, each with its own
    // entry.
    if (!skill.name.empty()) m_passiveSkills.push_back(skill);
}

CRVSpriteTargetList* lua_CRVSpriteAI::getTargetSpriteSafe() {
    // The list is fetched on first use. The retain gives the unit a reference of its own, which
    // releaseList later gives back, so the list stays valid between frames.
    if (!m_pTargetList) {
        m_pTargetList = CRVSpriteTargetManager::share()->get();
        ENGINE_ASSERT(m_pTargetList != nullptr, "getTargetSpriteSafe ! get target list failed?");
        if (m_pTargetList) m_pTargetList->retain();
    }
    return m_pTargetList;
}

void lua_CRVSpriteAI::addTargetSprite(lua_CRVSpriteAI* unit) {
    if (!unit) return;
    if (CRVSpriteTargetList* own = getTargetSpriteSafe()) own->add(unit);
}

void lua_CRVSpriteAI::removeTargetSprite(lua_CRVSpriteAI* unit) {
    // No list is fetched just to remove something from it.
    if (unit && m_pTargetList) m_pTargetList->remove(unit);
}

void lua_CRVSpriteAI::setTargetSprite(CRVSpriteTargetList* list, bool append) {
    if (!list) {
        // A null list means no targets, whatever append says: the unit's list is emptied but kept
        // for later use.
        if (m_pTargetList) m_pTargetList->clean();
        return;
    }
    CRVSpriteTargetList* own = getTargetSpriteSafe();
    // If the unit's own list is passed in, clean() would empty the source before it is added, so
    // the call returns with the list as it is.
    if (!own || own == list) return;
    if (!append) own->clean();
    // The entries go into the unit's own list; the pointer to the given one is not kept.
    own->add(list);
}

bool lua_CRVSpriteAI::hasTargetSprite() const {
    // A list that was emptied still exists, so the pointer alone does not tell whether there is a
    // target.
    return m_pTargetList && m_pTargetList->get() != nullptr;
}

// --- modules ---

void lua_CRVSpriteAI::updateEyePosition() {
    if (m_pEye) m_pEye->updatePosition();
}

void lua_CRVSpriteAI::setModuleDirection(int direction) {
    for (CRVSpriteModule* module :
         {static_cast<CRVSpriteModule*>(m_pMove), static_cast<CRVSpriteModule*>(m_pEye),
          static_cast<CRVSpriteModule*>(m_pFight), m_pBrain})
        if (module) module->setDirection(direction);
}

// Puts in another eye and returns the one taken out, stopped and inactive but not released, so the
// caller can put it back later. With null nothing changes and the eye in place is returned.
CRVSpriteEye* lua_CRVSpriteAI::replaceEye(CRVSpriteEye* eye) {
    ENGINE_ASSERT(m_pEye != nullptr, "replaceEye ! no org eye?");
    if (!eye) return m_pEye;
    CRVSpriteEye* previous = m_pEye;
    if (previous) {
        // The old eye is shut down before the new one starts, so that the unit does not have two
        // eyes at work.
        previous->stop();
        previous->setActive(false);
    }
    m_pEye = eye;
    eye->setDirection(getOffensive());
    eye->setActive(true);
    // The records are refreshed last, when the new eye already has its direction and is active.
    eye->refreshProxyRecords();
    return previous;
}

// Works like replaceEye, and also changes the current action between stopping the old module and
// activating the new one, so the new module does not start in the middle of the old one's attack.
CRVSpriteFightModule* lua_CRVSpriteAI::replaceFight(CRVSpriteFightModule* fight) {
    ENGINE_ASSERT(m_pFight != nullptr, "replaceFight ! no org fight?");
    if (!fight) return m_pFight;
    CRVSpriteFightModule* previous = m_pFight;
    if (previous) {
        previous->stop();
        previous->setActive(false);
    }
    changeAction(-1);
    m_pFight = fight;
    fight->setDirection(getOffensive());
    // The target position moves over to the new module, so a swap in the middle of a battle does
    // not lose it.
    if (previous) fight->setNewTargetPos(previous->getNewTargetPos());
    fight->setActive(true);
    return previous;
}

// --- the attack module ---

void lua_CRVSpriteAI::OnDeadBegin() {
    if (m_pFight) m_pFight->onDeadBegin();
}

bool lua_CRVSpriteAI::isFightCooldown() {
    return m_pFight && m_pFight->isCooldown();
}

bool lua_CRVSpriteAI::isFighting() {
    return m_pFight && m_pFight->isFighting();
}

bool lua_CRVSpriteAI::isPlayingFightingAction() {
    ENGINE_ASSERT(m_pFight != nullptr, "isPlayingFightingAction ! no fight module");
    return m_pFight && m_pFight->isPlayingFightingAction();
}

bool lua_CRVSpriteAI::acceptFight(CRVSpriteFightParam*) {
    // The plain unit refuses without reading the parameter.
    return false;
}

void lua_CRVSpriteAI::injuredVisit(lua_CRVSpriteAI*, float, int) {}

void lua_CRVSpriteAI::attackVisit(lua_CRVSpriteAI*, float, int) {}

bool lua_CRVSpriteAI::fight() {
    if (!m_pFight) return false;
    const bool started = m_pFight->executeFight();
    // The fight id advances only when the module really started an attack, so a refused attempt
    // does not use one up.
    if (started) nextFightID();
    return started;
}

void lua_CRVSpriteAI::notifyWeaponFightFinish() {
    if (m_pFight) m_pFight->notifyWeaponFightFinish();
}

void lua_CRVSpriteAI::resetFight() {
    if (m_pFight) m_pFight->reset();
}

void lua_CRVSpriteAI::stopFight() {
    if (m_pFight) m_pFight->stop();
}

void lua_CRVSpriteAI::enableFightBehaviorTree(bool enable) {
    if (m_pFight) m_pFight->enableBehaviorTree(enable);
}

void lua_CRVSpriteAI::onQueryStateChanged() {
    if (m_pEye) m_pEye->refreshProxyRecords();
}

void lua_CRVSpriteAI::setEyeBlind(bool blind) {
    if (m_pEye) m_pEye->setBlind(blind);
}

void lua_CRVSpriteAI::reverseEyeView() {
    // Only the eye is turned, not the sprite or the other modules, and a second call turns it
    // back.
    if (m_pEye) m_pEye->setDirection(-m_pEye->getDirection());
}

Point lua_CRVSpriteAI::getConfrontDistance() {
    if (!m_pEye) return Point();
    // The distance is worked out again right before it is read, so the caller does not get a stale
    // value. This is why the method is not const, unlike getDetectionDistance.
    m_pEye->updateConfrontDistance();
    return m_pEye->getRealConfrontDistance();
}

Point lua_CRVSpriteAI::getDetectionDistance() const {
    return m_pEye ? m_pEye->getDetectionDistance() : Point();
}

// --- actions ---

void lua_CRVSpriteAI::onActionLoopFinish(engine::Node* node, int actionId) {
    // The round is counted before the base class reacts, since that may start the next action and
    // the choice of a variant depends on the count.
    countSeriesActionRound(actionId);
    Lua_ArmSprite::onActionLoopFinish(node, actionId);
}

float lua_CRVSpriteAI::getActionRate(int actionId) {
    const std::string& action = CRVActionEvent::share()->get(actionId);
    const float rate = CRVActionRateConfig::share()->getActionRate(m_sArmatureResource, action, true) *
                       getActionRateFactor();
    // The floor keeps strong slowing from bringing an action to a standstill: 0.5 * 0.3 = 0.15 is
    // raised to 0.2.
    return std::max(rate, kLowestActionRate);
}

// Keyed by the armature name, the name the rates are looked up by (the
// configuration name for ordinary units).
void lua_CRVSpriteAI::dynamicModifyActionRate(int actionId, float rate, bool reset) {
    const std::string& action = CRVActionEvent::share()->get(actionId);
    if (reset)
        CRVActionRateConfig::share()->resetActionRateDynamic(m_sArmatureResource, action);
    else
        CRVActionRateConfig::share()->setActionRateDynamic(m_sArmatureResource, action, rate);
}

int lua_CRVSpriteAI::getRandAction(int actionId, int& index) {
    ArmatureActionEvent* table = CRVActionEvent::share();
    // k stands for the plain action (0), the variant with suffix 2 (1) or the one with suffix 3
    // (2). For an action named hit, k = 2 tries hit3, then hit2, and ends at plain hit. If hit3 is
    // missing, hit2 is therefore chosen for two of the three values. One number is drawn per call,
    // whichever variants exist.
    int k = BF_rand() % 3;
    int result = actionId;
    while (k > 0) {
        const std::string name = table->get(actionId) + std::to_string(k + 1);
        const int id = table->get(name);
        // The action table is shared by all units, so a variant found in it must also be valid for
        // this one.
        if (id != -1 && isActionValid(name)) {
            result = id;
            break;
        }
        // Halving goes from 2 to 1 to 0, and 0 ends the loop with the plain action still in
        // result.
        k /= 2;
    }
    // Tells the caller which variant was taken: 0 for the plain action, 1 for suffix 2 and 2 for
    // suffix 3.
    index = k;
    return result;
}

int lua_CRVSpriteAI::getRandActionByCount(int actionId, int& index) {
    // The counter is made on first use, so a unit that has not chosen an action this way has none;
    // reset() and countSeriesActionRound test for that.
    if (!m_pActionCount) m_pActionCount = std::make_unique<CRVActionCount>();
    // While a series of the same action lasts, the earlier choice stands and no random number is
    // drawn. Otherwise a variant is drawn and passed to valueControl, whose answer is the action
    // returned.
    if (m_pActionCount->isSameToCurrentSeries(actionId)) return m_pActionCount->currentAction(index);
    const int variant = getRandAction(actionId, index);
    return m_pActionCount->valueControl(actionId, variant, index);
}

void lua_CRVSpriteAI::changeRandAction(int actionId) {
    int index = 0;
    changeAction(getRandActionByCount(actionId, index));
}

void lua_CRVSpriteAI::countSeriesActionRound(int actionId) {
    if (m_pActionCount) m_pActionCount->countRound(actionId);
}

// --- facing ---

bool lua_CRVSpriteAI::isFaceToDirection(int direction) const {
    // Facing is the sign of the horizontal scale times the direction the animation is drawn in:
    // direction 1 at scale -0.8 gives -1. A scale of 0 counts as not mirrored.
    const int facing = (getScaleX() >= 0 ? 1 : -1) * getAnimationDirection();
    return facing == direction;
}

void lua_CRVSpriteAI::turnAround() {
    // Only the sign changes, so the size stays: 1.02 becomes -1.02. The directions of the modules
    // are not set here; that is the work of setModuleDirection.
    setScaleX(-getScaleX());
}
