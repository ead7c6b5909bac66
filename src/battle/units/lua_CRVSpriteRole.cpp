/*
 * Builds a battle unit from its configuration and adds team play, statuses, orders, a wake state
 * and cut-in pauses to the base unit. Creation reads the configuration before making the modules,
 * since they depend on it. Each frame, update advances the wake and cut-in clocks. A wake
 * exchanges the fight and eye modules for adapted ones kept in a map, and its end puts the saved
 * ones back. Changes of position, scale, action and pause pass through the base class first and
 * then on to the limbs. At death the unit leaves its team and drops its attachments before the
 * base class hands it over.
 */
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVLifeBar.h"
#include "src/battle/field/CRVMinimapFlag.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteLimbs.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVUnitShadow.h"
#include "src/binding/NodeMethods.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kActionStandby = 2;
constexpr int kActionDeath = 3;
constexpr int kActionBorn = 4;
constexpr int kActionCount = 61;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kOppressionInterval = 0.2f;

// An empty name, a missing table and an unknown unit all give null, so callers need only one test.
CRVSpriteConfigItem* unitItem(const std::string& name) {
    if (name.empty()) return nullptr;
    CRVSpriteConfig* units = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return units ? units->find(name) : nullptr;
}

CRVSpriteConfigItem* globalItem(const char* name) {
    CRVSpriteConfig* global = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    return global ? global->find(name) : nullptr;
}

void post(const char* name, engine::Object* object) {
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

std::string indexedName(const char* format, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

} // namespace

const char lua_CRVSpriteRole::className[] = "CRVSpriteRole";

lua_CRVSpriteRole::lua_CRVSpriteRole() = default;

lua_CRVSpriteRole::~lua_CRVSpriteRole() {
    releaseAttachments();
    setMurderer(nullptr);
    m_pOppressed.reset();
    m_injuredRecord.clear();
    m_attackRecord.clear();
    // The map owns one reference to each module in it, taken when the module was stored.
    for (auto& entry : m_adaptModules)
        entry.second->release();
    m_adaptModules.clear();
}

lua_CRVSpriteRole* lua_CRVSpriteRole::createRoleFromConfig(const std::string& name) {
    CRVSpriteConfig* units = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    // An unknown name gives null before anything is allocated.
    if (!units || !units->find(name)) return nullptr;
    auto* role = new lua_CRVSpriteRole();
    role->Lua_ArmSprite::init();
    // The configuration must be read before onInitModule, which takes the item and the default
    // module classes from it.
    role->initConfig(name);
    // A failed init only skips the rate reset: the role is still returned.
    if (role->init(name)) role->resetAnimationRate();
    role->onInitModule();
    role->takeNewUnitID();
    // The caller receives an autoreleased role and must retain it to keep it.
    role->autorelease();
    return role;
}

// --- construction and set-up ---

engine::Object* lua_CRVSpriteRole::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<lua_CRVSpriteRole>(zone);
}

void lua_CRVSpriteRole::initConfig(const std::string& name) {
    lua_CRVSpriteAI::initConfig(name);
    // This default has to be in place before the modules are made.
    setDefaultModuleClass("sMove", "CRVSpriteMoveTroop");
    setEnableOutOfScreen(true);
    CRVSpriteConfigItem* item = getConfigItem();
    // Both values are set before the item is checked, so a unit without configuration still has
    // defined ones.
    m_fWakeInterruptFrame = 0;
    m_bFlagman = false;
    if (!item) return;
    if (CRVSpriteConfigItem* pause = unitItem(item->getString("sPauseWake", "")))
        m_fWakeInterruptFrame = pause->getFloat("fInterruptFrame", 0.0f);
    m_bFlagman = item->getBool("bIsFlagman", 1, false);
}

void lua_CRVSpriteRole::onInitModule() {
    lua_CRVSpriteAI::onInitModule();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    auto defaultOf = [this](const char* key, const char* fallback) {
        const char* name = getModuleClass(key);
        // A module class that was not set comes back as null, which must not be turned into a
        // string.
        return name ? std::string(name) : std::string(fallback);
    };
    m_pControlled = createModule<CRVSpriteControlled>(this, item->getString("sControlled", ""),
                                                      defaultOf("sControlled", ""));
    m_pLimbs = createModule<CRVSpriteLimbs>(this, item->getString("sLimbs", ""), defaultOf("sLimbs", ""));
    m_pTeam = nullptr;
    initAdaptModule();
}

void lua_CRVSpriteRole::recover() {
    lua_CRVSpriteAI::recover();
    if (m_pControlled) m_pControlled->recover();
    if (m_pLimbs) m_pLimbs->recover();
    for (auto& entry : m_adaptModules)
        entry.second->recover();
    initShadow();
}

void lua_CRVSpriteRole::onFinishInit() {
    lua_CRVSpriteAI::onFinishInit();
    // Heroes and NPC type 5 keep their scale. For others an unset size becomes 1, which shrinks
    // the unit to 0.833, while size 2 enlarges it to 1.3. The factor multiplies the present scale,
    // so running this twice at size 2 would give 1.69.
    if (!isHero() && getNpcType() != 5) {
        if (getNpcSize() == -1) setNpcSize(1);
        const float factor = getNpcSize() == 1 ? 0.833f : getNpcSize() == 2 ? 1.3f : 1.0f;
        setScaleX(getScaleX() * factor);
        setScaleY(getScaleY() * factor);
    }
    CRVSpriteConfigItem* item = getConfigItem();
    if (item && item->getBool("bResistenceRepelAndJacked", 1, false)) resistenceRepelAndJacked(true);
}

void lua_CRVSpriteRole::reset() {
    // The original fight and eye modules go back first, so the base reset at the end finds them in
    // place and not the adapted ones.
    resetAdaptModule();
    if (m_pControlled) m_pControlled->reset();
    if (m_pLimbs) m_pLimbs->reset();
    if (m_pLifeBar) m_pLifeBar->reset();
    m_nOrder = 0;
    m_nWakeAttackCount = 0;
    m_bOrderLock = false;
    m_pCutInItem = nullptr;
    m_bCutInPending = false;
    m_bInCutIn = false;
    // All three cut-in times go back to zero together with the flags above. A leftover time could
    // start or end the next cut-in early.
    m_fCutInClock = m_fCutInTrigger = m_fCutInContinue = 0;
    m_bFillGap = false;
    m_fFuryAccumulator = 0;
    m_fWakeClock = 0;
    m_bWakeClockRunning = false;
    m_bPauseWake = false;
    m_nWakeFuryFlag = WakeFury_None;
    m_injuredRecord.clear();
    m_attackRecord.clear();
    m_bEnteredBattle = false;
    m_bShadowOnBirth = false;
    m_nCorpsPriority = 0;
    m_bOppressed = false;
    m_bFrenzyGate = true;
    // The wake button and the murderer hold on to other objects, so they are let go here and not
    // carried into the unit's next use.
    releaseWakeButton();
    setMurderer(nullptr);
    lua_CRVSpriteAI::reset();
}

// --- per frame, stage and state ---

void lua_CRVSpriteRole::update(float dt) {
    lua_CRVSpriteAI::update(dt);
    // An inactive unit stops both clocks, so a cut-in that is waiting neither starts nor ends
    // until the unit is active again.
    if (!getActive()) return;
    // The wake clock follows the animation rate, so it stays in step with the frames that
    // enableInterruptWake compares it with.
    if (m_bWakeClockRunning) m_fWakeClock += dt * getAnimationRate();
    if (m_bCutInPending) cutInUpdate(dt);
}

void lua_CRVSpriteRole::onEnter() {
    lua_CRVSpriteAI::onEnter();
    if (auto* limbs = dynamic_cast<CRVSpriteLimbs*>(m_pLimbs)) limbs->hostEnter();
    schedule(schedule_selector(lua_CRVSpriteRole::checkOppressed), kOppressionInterval);
}

void lua_CRVSpriteRole::onExit() {
    unschedule(schedule_selector(lua_CRVSpriteRole::checkOppressed));
    // While this flag is set, leaving the stage keeps the attachments and the murderer, so the
    // unit can come back with them.
    if (!lua_CRVParallaxNode::m_bIsEnter) {
        releaseAttachments();
        setMurderer(nullptr);
        m_pOppressed.reset();
    }
    lua_CRVSpriteAI::onExit();
    if (auto* limbs = dynamic_cast<CRVSpriteLimbs*>(m_pLimbs)) limbs->hostExit();
}

void lua_CRVSpriteRole::cleanup() {
    releaseAttachments();
    lua_CRVSpriteAI::cleanup();
}

void lua_CRVSpriteRole::releaseAttachments() {
    // Each pointer is cleared after its release. Exit, cleanup, death and the destructor can
    // therefore all call this without releasing anything twice.
    if (m_pLifeBar) {
        m_pLifeBar->release();
        m_pLifeBar = nullptr;
    }
    if (m_pShadow) {
        m_pShadow->release();
        m_pShadow = nullptr;
    }
    if (m_pMinimapFlag) {
        m_pMinimapFlag->release();
        m_pMinimapFlag = nullptr;
    }
}

void lua_CRVSpriteRole::setActive(bool active) {
    lua_CRVSpriteAI::setActive(active);
    if (m_pControlled) m_pControlled->setActive(active);
    if (m_pLimbs) m_pLimbs->setActive(active);
    if (m_pLifeBar) m_pLifeBar->setActive(active);
}

bool lua_CRVSpriteRole::setPause(bool pause) {
    const bool changed = lua_CRVSpriteAI::setPause(pause);
    // The limbs are told only when the pause state really changed, which keeps them in step with
    // the unit when a call is repeated.
    if (changed)
        if (auto* limbs = dynamic_cast<CRVSpriteLimbs*>(m_pLimbs)) limbs->setPause(pause);
    return changed;
}

CRVSpriteLimbs* lua_CRVSpriteRole::limbs() const {
    // Gives null both when there is no limbs module and when the module is of another class.
    return dynamic_cast<CRVSpriteLimbs*>(m_pLimbs);
}

void lua_CRVSpriteRole::setScaleX(float scale) {
    lua_CRVSpriteAI::setScaleX(scale);
    // The limbs follow after the base class holds the new value. The other transform setters below
    // keep the same order.
    if (CRVSpriteLimbs* l = limbs()) l->updateLimbsScale();
}

void lua_CRVSpriteRole::setScaleY(float scale) {
    lua_CRVSpriteAI::setScaleY(scale);
    if (CRVSpriteLimbs* l = limbs()) l->updateLimbsScale();
}

void lua_CRVSpriteRole::setPosition(const engine::Point& position) {
    lua_CRVSpriteAI::setPosition(position);
    if (CRVSpriteLimbs* l = limbs()) l->updatePosition();
}

void lua_CRVSpriteRole::setAnchorPoint(const engine::Point& anchor) {
    lua_CRVSpriteAI::setAnchorPoint(anchor);
    if (CRVSpriteLimbs* l = limbs()) l->updateAnchorPoint();
}

void lua_CRVSpriteRole::setVisible(bool visible) {
    lua_CRVSpriteAI::setVisible(visible);
    if (m_pShadow) m_pShadow->setVisible(visible);
    if (m_pLifeBar) m_pLifeBar->setVisible(visible);
    if (CRVSpriteLimbs* l = limbs()) l->setVisible(visible);
}

void lua_CRVSpriteRole::turnAround() {
    lua_CRVSpriteAI::turnAround();
    if (CRVSpriteLimbs* l = limbs()) l->turnAround();
}

void lua_CRVSpriteRole::setModuleDirection(int direction) {
    lua_CRVSpriteAI::setModuleDirection(direction);
    if (m_pControlled) m_pControlled->setDirection(direction);
    if (m_pLimbs) m_pLimbs->setDirection(direction);
}

bool lua_CRVSpriteRole::playAction(const std::string& movement) {
    const bool played = lua_CRVSpriteAI::playAction(movement);
    if (CRVSpriteLimbs* l = limbs()) l->playAction(movement);
    // The result speaks for the unit's own animation only: whether the limbs could play the
    // movement is not reported.
    return played;
}

void lua_CRVSpriteRole::setAnimationRate(float rate) {
    // A negative rate is raised to 0, so animations can stand still but not run backwards.
    lua_CRVSpriteAI::setAnimationRate(std::max(rate, 0.0f));
    if (CRVSpriteLimbs* l = limbs()) l->updateLimbsAnimationRate();
}

int lua_CRVSpriteRole::pushMeToLua(lua_State* L) {
    Lunar<lua_CRVSpriteRole>::push(L, this, false);
    return 1;
}

int lua_CRVSpriteRole::pushObject(lua_State* L) {
    return pushMeToLua(L);
}

int lua_CRVSpriteRole::getObject(lua_State* L) {
    return pushMeToLua(L);
}

// --- actions and death ---

void lua_CRVSpriteRole::changeAction(int actionId) {
    // The base class makes the same test, but it is needed here too: without it, a second death
    // request would post the notification and leave the team again.
    if (!enableChangeAction(actionId)) return;
    if (actionId == kActionDeath) {
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        if (getParent() && field) {
            // Running actions could still move the unit, so they stop before it is put on the
            // ground.
            stopAllActions();
            CRVTMXTiledMap* map = CRVTMXTiledMap::share();
            engine::Point ground(getPosition().x, getGroundHeight());
            if (map && getParent() != map) {
                // The ground height is in map space. When the unit hangs on another node, the
                // height goes through world space into that node's space, and only its y is used.
                const engine::Point inParent = getParent()->convertToNodeSpace(
                    map->convertToWorldSpace(engine::Point(0, getGroundHeight())));
                ground.y = inParent.y;
            }
            setPosition(ground);
            setRotation(0);
        }
        setFury(0);
        quenchWakeButton(true);
        // The team is left while the unit's HP and dead flag are still unchanged, since dieNow
        // runs later in the base class.
        leaveTeam();
        if (m_pLifeBar) m_pLifeBar->setActive(false);
        if (m_pMinimapFlag) m_pMinimapFlag->show(false);
        // This too goes out before the base class marks the unit dead, so an observer must not
        // rely on the dead flag yet.
        post(notification::RoleDead, this);
    }
    lua_CRVSpriteAI::changeAction(actionId);
    if (CRVSpriteLimbs* l = limbs()) l->changeAction(actionId);
    // A unit that shows its shadow at birth gets it as the birth action starts. Its blood display
    // waits until that action has finished.
    if (actionId == kActionBorn && m_bShadowOnBirth) showShadow(true);
    changeShadowAction(actionId);
}

void lua_CRVSpriteRole::onActionFinish(engine::Node* node, int actionId) {
    if (actionId == kActionBorn && m_bShadowOnBirth) showBloodProgress(true);
    // The status module and the limbs are told first, because for a death the base class ends by
    // handing the unit over.
    if (auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled)) control->onActionFinish(actionId);
    if (CRVSpriteLimbs* l = limbs()) l->onHostActionFinish(actionId);
    lua_CRVSpriteAI::onActionFinish(node, actionId);
}

void lua_CRVSpriteRole::leaveTeam() {
    CRVGangUp* team = m_pTeam;
    if (!team) return;
    // The pointer is cleared before the team is told, so a call back into leaveTeam finds no team
    // and stops there.
    m_pTeam = nullptr;
    team->reduceMenber(this, team, 0);
}

void lua_CRVSpriteRole::onDeadFadeOutFinish() {
    // A unit removed without dying has not passed through the death action, so the button and the
    // team are dealt with here as well. After a death both steps have already been done.
    quenchWakeButton(true);
    leaveTeam();
    if (m_pLifeBar) m_pLifeBar->removeFromParentAndCleanup(true);
    if (m_pShadow) {
        m_pShadow->setActive(false);
        m_pShadow->removeFromParentAndCleanup(true);
    }
    if (m_pMinimapFlag) m_pMinimapFlag->removeFromParentAndCleanup(true);
    // The nodes were taken off their parents above. This drops the role's own references, before
    // the base class gives the unit away.
    releaseAttachments();
    lua_CRVSpriteAI::onDeadFadeOutFinish();
}

void lua_CRVSpriteRole::trashNow() {
    lua_CRVSpriteAI::trashNow();
    if (CRVSpriteLimbs* l = limbs()) l->trashAllLimbs(true);
}

void lua_CRVSpriteRole::onFightFinish() {
    // Only a movement module of the vector kind is told. With any other kind nothing happens.
    if (auto* move = dynamic_cast<CRVSpriteMoveVector*>(getMoveModule())) move->onFightFinish();
}

void lua_CRVSpriteRole::interrupt() {
    // A running cut-in keeps the unit paused, so it ends first: otherwise the interrupted unit
    // would stay frozen.
    if (m_bInCutIn) endCutIn();
    lua_CRVSpriteAI::interrupt();
}

bool lua_CRVSpriteRole::isFightCooldown() {
    // A waking unit counts as cooling down, whatever the base class says.
    return isWaking() || lua_CRVSpriteAI::isFightCooldown();
}

// --- statuses and orders ---

bool lua_CRVSpriteRole::setStatus(int kind, CRVStatusParam* request) {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    // Statuses need a status module and a living, detectable unit. Anything else is refused before
    // the request is looked at.
    if (!control || getHP() < 1 || !getDetectable()) return false;
    return control->statusControl(kind, request);
}

bool lua_CRVSpriteRole::stopStatus(int kind, const lua_CRVSpriteAI* src) {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    return control && getHP() > 0 && control->stopStatus(kind, src);
}

bool lua_CRVSpriteRole::stopMultiStatus(uint32_t bits) {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    // Unlike stopStatus, this does not ask for HP, so several statuses can still be cleared from a
    // dead unit.
    return control && control->stopMultiStatus(bits);
}

bool lua_CRVSpriteRole::hasStatus(int kind) const {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    return control && control->hasStatus(kind);
}

bool lua_CRVSpriteRole::hasMultiStatus(uint32_t bits) const {
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    return control && control->hasMultiStatus(bits);
}

bool lua_CRVSpriteRole::setTeamOrder(int order) {
    if (getHP() < 1 || m_bOrderLock || order == m_nOrder) return false;
    auto* control = dynamic_cast<CRVSpriteControlled*>(m_pControlled);
    // The status module may refuse the order. The new order is stored only after it agrees, so a
    // refused one can be asked for again.
    if (control && !control->orderControl(order)) return false;
    m_nOrder = order;
    return true;
}

void lua_CRVSpriteRole::defend(bool defend) {
    // The changes are relative, so calls must come in pairs: two starts in a row would add 10 to
    // the value and 4 to the attack interval, and one stop would take back only half.
    setDp(getDp() + (defend ? 5 : -5));
    if (getFightModule()) setAttackInterval(getAttackInterval() + (defend ? 2.0f : -2.0f));
}

void lua_CRVSpriteRole::onMateBuff(const std::vector<lua_CRVSpriteAI*>& units, const std::string&) {
    for (lua_CRVSpriteAI* unit : units) {
        // Mates of other classes are skipped. Each role among the units is buffed with this unit
        // as the source.
        if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit)) role->buff(this);
    }
}

void lua_CRVSpriteRole::setFillGap(bool fill) {
    if (getMoveModule()) m_bFillGap = fill;
}

void lua_CRVSpriteRole::setMurderer(lua_CRVSpriteAI* murderer) {
    if (murderer == m_pMurderer) return;
    // The new unit is retained before the old one is released. The held reference keeps the
    // murderer valid even if it leaves the battle first.
    if (murderer) murderer->retain();
    if (m_pMurderer) m_pMurderer->release();
    m_pMurderer = murderer;
}

void lua_CRVSpriteRole::setMinimapFlag(CRVMinimapFlag* flag) {
    if (flag == m_pMinimapFlag) return;
    if (flag) flag->retain();
    if (m_pMinimapFlag) m_pMinimapFlag->release();
    m_pMinimapFlag = flag;
}

void lua_CRVSpriteRole::refreshBlood() {
    if (m_pLifeBar) m_pLifeBar->refresh();
}

// --- wake ---

float lua_CRVSpriteRole::furyCap() const {
    // The same limits as in the base class's updateWakeFury. checkFrenzy compares against this
    // value, so the two must stay equal or full fury would not be recognised.
    return getNpcType() == 5 ? 200.0f : 100.0f;
}

bool lua_CRVSpriteRole::waking() {
    const bool woke = lua_CRVSpriteAI::waking();
    // The order is set directly, past the order lock and the status module, so a waking unit
    // fights whatever it was told before.
    if (woke) m_nOrder = TeamOrder_Fight;
    return woke;
}

bool lua_CRVSpriteRole::setWaking(bool waking) {
    // A repeated request is turned away, so each change posts its notification and swaps the
    // modules once. The base version has no such test.
    if (waking == isWaking()) return false;
    const bool changed = lua_CRVSpriteAI::setWaking(waking);
    if (waking) {
        post(notification::WakeBegin, this);
        if (m_pTeam) m_pTeam->setWaking(this);
        // The wake uses the adapted modules of type 2. If there is no such fight module, the
        // current fight is stopped instead.
        adaptModule(2, true);
        // The brain restarts after the swap, so its next decision is made with the new modules.
        resetBrain();
        m_nWakeAttackCount = 1;
        // Only side 1 reads its number of wake attacks from the global table. The other side keeps
        // 1, and so does side 1 when the table has no entry.
        if (getOffensive() == 1) {
            CRVSpriteConfigItem* army = globalItem("Army");
            m_nWakeAttackCount = army ? army->getInt("nTroopWakeCount", 1) : 1;
        }
    } else {
        post(notification::WakeEnd, this);
        if (isHero() || getNpcType() == 5) post(notification::HeroBossWakeEnd, this);
        // The saved modules return before the brain is reset, the mirror of the order used when
        // the wake began.
        restoreAdaptModule(true);
        resetBrain();
        m_nWakeAttackCount = 0;
        m_bWakeClockRunning = false;
    }
    return changed;
}

void lua_CRVSpriteRole::countWakeAttack() {
    // A team without a head target has nothing left to fight, so the wake closes at once and no
    // attack is counted.
    if (m_pTeam && !m_pTeam->getHeadTarget())
        closeWake();
    else
        --m_nWakeAttackCount;
}

bool lua_CRVSpriteRole::enableInterruptWake() {
    // A unit that is not waking can be interrupted. So can one without a pause item, unless that
    // item exists and forbids it outright.
    if (!isWaking()) return true;
    CRVSpriteConfigItem* item = getConfigItem();
    CRVSpriteConfigItem* pause = item ? unitItem(item->getString("sPauseWake", "")) : nullptr;
    if (!pause) return true;
    if (!pause->getBool("bEnableInterrupt", 1, true)) return false;
    // A negative frame sets no limit. The clock runs only after the wake's cut-in has ended, so
    // until then the frame does not count either.
    if (m_fWakeInterruptFrame < 0 || !m_bWakeClockRunning) return true;
    // From here on, the wake can be interrupted only before the configured frame is reached.
    return m_fWakeClock < getFrameToTime(m_fWakeInterruptFrame);
}

bool lua_CRVSpriteRole::enableAutoWake() {
    if (!enableWake()) return false;
    // The base version is called on purpose: it leaves out this class's team filter, so a target
    // outside the team's list is enough for a wake.
    CRVSpriteTargetList* targets = lua_CRVSpriteAI::getTargetFromEye(1, nullptr);
    return targets && !targets->empty();
}

bool lua_CRVSpriteRole::checkFrenzy() {
    // False means that a wake has just begun, or that there is no fight module. True means that no
    // wake was started.
    if (!getFightModule()) return false;
    if (!m_bFrenzyGate) return true;
    // Full fury goes straight to the target check. Otherwise a draw from 0 to 99 must fall below
    // the awaken percentage: with 25, the draws 0 to 24 pass.
    if (std::fabs(getFury() - furyCap()) > kEpsilon) {
        if (!(BF_rand() % 100 < getAwakenPercent())) return true;
    }
    if (!enableAutoWake()) return true;
    setWaking(true);
    // Fury is set directly, because updateWakeFury ignores unforced changes once the unit is
    // waking.
    setFury(0);
    return false;
}

void lua_CRVSpriteRole::updateWakeFury(float delta, bool force) {
    // The flag blocks one direction only: with NoRise fury can still fall, and with NoFall it can
    // still rise.
    if (m_nWakeFuryFlag == WakeFury_NoRise && delta > 0) return;
    if (m_nWakeFuryFlag == WakeFury_NoFall && delta < 0) return;
    lua_CRVSpriteAI::updateWakeFury(delta, force);
}

void lua_CRVSpriteRole::wakePause() {
    CRVSpriteConfigItem* item = getConfigItem();
    const std::string name = item ? item->getString("sPauseWake", "") : std::string();
    if (name.empty()) return;
    // Stays set until the cut-in ends, where cutInUpdate clears it for a unit that is still
    // waking.
    m_bPauseWake = true;
    setCutIn(name, nullptr);
}

// --- cut-in ---

void lua_CRVSpriteRole::setCutIn(const std::string& name, lua_CRVSpriteAI* other) {
    if (getHP() < 1) return;
    // The other unit is served first and is given no partner, so the call does not bounce back. It
    // gets its cut-in even when this unit already has one waiting.
    if (other) other->setCutIn(name, nullptr);
    if (m_bCutInPending) return;
    CRVSpriteConfigItem* item = unitItem(name);
    if (!item) return;
    // The trigger is given in frames and turned into time, while the length is used as it stands.
    m_fCutInTrigger = getFrameToTime(item->getFloat("fTirggerFrame", 0.0f));
    m_fCutInContinue = item->getFloat("fContinueTime", 0.0f);
    m_pCutInItem = item;
    m_fCutInClock = 0;
    // From here update drives the cut-in. The pause itself starts only when the trigger time is
    // reached.
    m_bCutInPending = true;
}

void lua_CRVSpriteRole::startCutIn() {
    m_bInCutIn = true;
    setPause(true);
    if (m_pCutInItem) addPlugins(m_pCutInItem, this, nullptr, this, "lsPlugins");
}

bool lua_CRVSpriteRole::isEndCutInTime() const {
    // The clock is not restarted when the pause begins, so the end is the sum of both times: a
    // trigger at 0.5 and a length of 1.2 end it at 1.7.
    return m_bInCutIn && m_fCutInClock >= m_fCutInTrigger + m_fCutInContinue;
}

void lua_CRVSpriteRole::endCutIn() {
    m_fCutInTrigger = m_fCutInContinue = m_fCutInClock = 0;
    m_bInCutIn = false;
    m_bCutInPending = false;
    setPause(false);
}

void lua_CRVSpriteRole::cutInUpdate(float dt) {
    // Before the pause, the clock follows the animation rate so that the trigger matches a frame.
    // During it, plain time counts. At rate 2, a trigger at 0.5 comes after 0.25 of frame time,
    // but a length of 1.2 still lasts 1.2.
    m_fCutInClock += m_bInCutIn ? dt : dt * getAnimationRate();
    if (!m_bInCutIn && m_fCutInClock >= m_fCutInTrigger) {
        startCutIn();
    } else if (isEndCutInTime()) {
        endCutIn();
        if (isWaking()) {
            // The wake clock counts from the end of the cut-in, which is the moment the interrupt
            // frame is measured from.
            m_fWakeClock = 0;
            m_bWakeClockRunning = true;
            post(notification::WakeCutInEnd, this);
            m_bPauseWake = false;
        }
    }
}

// --- adaptive modules ---

void lua_CRVSpriteRole::initAdaptModule() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    auto store = [this](const std::string& key, CRVSpriteModule* module) {
        if (!module) return;
        // The first module stored under a key stays. A later one is ignored, not swapped in.
        if (m_adaptModules.count(key)) return;
        module->retain();
        m_adaptModules[key] = module;
    };
    for (const std::string& name : item->getListString("lsAdapt", {})) {
        CRVSpriteConfigItem* adapt = unitItem(name);
        if (!adapt) continue;
        const int n = adapt->getInt("nAdaptType", 0);
        // Type 0 marks an entry as not adaptable. Type 2, the one used for a wake, gives the keys
        // Fight2 and Eye2. The bare keys Fight and Eye are left free for the saved originals.
        if (n == 0) continue;
        const std::string fightKey = indexedName("Fight%d", n);
        const std::string eyeKey = indexedName("Eye%d", n);
        const std::string fight = adapt->getString("sFight", "");
        // The key is tested before the module is made, so none is created only to be dropped by
        // store.
        if (!fight.empty() && !m_adaptModules.count(fightKey)) {
            const char* cls = getModuleClass("sFight");
            store(fightKey, createModule<CRVSpriteFightModule>(
                                this, fight,
                                cls ? std::string(cls) : std::string(CRVSpriteFightModule::kDefaultClass)));
        }
        const std::string eye = adapt->getString("sEye", "");
        if (!eye.empty() && !m_adaptModules.count(eyeKey)) {
            const char* cls = getModuleClass("sEye");
            store(eyeKey, createModule<CRVSpriteEye>(this, eye, cls ? std::string(cls) : std::string()));
        }
    }
}

CRVSpriteModule* lua_CRVSpriteRole::getAdaptModule(const std::string& name) const {
    auto found = m_adaptModules.find(name);
    return found == m_adaptModules.end() ? nullptr : found->second;
}

void lua_CRVSpriteRole::adaptModule(int type, bool stop) {
    auto* fight = dynamic_cast<CRVSpriteFightModule*>(getAdaptModule(indexedName("Fight%d", type)));
    if (fight) {
        // The original is saved only once. Adapting again before a restore leaves it in the map
        // and does not put an adapted module in its place.
        if (!m_adaptModules.count("Fight") && getFightModule()) {
            getFightModule()->retain();
            m_adaptModules["Fight"] = getFightModule();
        }
        replaceFight(fight);
    } else if (stop) {
        stopFight();
    }
    // Without an adapted eye the present one stays in use: the stop argument concerns only the
    // fight.
    if (auto* eye = dynamic_cast<CRVSpriteEye*>(getAdaptModule(indexedName("Eye%d", type)))) {
        if (!m_adaptModules.count("Eye") && getEye()) {
            getEye()->retain();
            m_adaptModules["Eye"] = getEye();
        }
        replaceEye(eye);
    }
}

void lua_CRVSpriteRole::restoreAdaptModule(bool stop) {
    auto fight = m_adaptModules.find("Fight");
    if (fight != m_adaptModules.end()) {
        CRVSpriteModule* saved = fight->second;
        // The entry is erased first, which marks the unit as no longer adapted. The reference it
        // held is kept until the replacement is done, so the saved module cannot be freed in
        // between.
        m_adaptModules.erase(fight);
        replaceFight(dynamic_cast<CRVSpriteFightModule*>(saved));
        saved->release();
    } else if (stop) {
        // With no saved module the fight was never replaced, so it is only stopped.
        stopFight();
    }
    auto eye = m_adaptModules.find("Eye");
    if (eye != m_adaptModules.end()) {
        CRVSpriteModule* saved = eye->second;
        m_adaptModules.erase(eye);
        replaceEye(dynamic_cast<CRVSpriteEye*>(saved));
        saved->release();
    }
}

void lua_CRVSpriteRole::resetAdaptModule() {
    auto fight = m_adaptModules.find("Fight");
    if (fight != m_adaptModules.end()) {
        CRVSpriteModule* saved = fight->second;
        m_adaptModules.erase(fight);
        // The adapted module is cleared and switched off by hand, since the original is put back
        // here by plain assignment and not through replaceFight.
        if (CRVSpriteFightModule* current = getFightModule()) {
            current->reset();
            current->setActive(false);
        }
        m_pFight = dynamic_cast<CRVSpriteFightModule*>(saved);
        saved->release();
    }
    auto eye = m_adaptModules.find("Eye");
    if (eye != m_adaptModules.end()) {
        CRVSpriteModule* saved = eye->second;
        m_adaptModules.erase(eye);
        // The eye follows the same steps as the fight: quieten the adapted one, put the original
        // back, then release the map's reference.
        if (CRVSpriteEye* current = getEye()) {
            current->reset();
            current->setActive(false);
        }
        m_pEye = dynamic_cast<CRVSpriteEye*>(saved);
        saved->release();
    }
}

// --- targets ---

CRVSpriteTargetList* lua_CRVSpriteRole::getTargetFromEye(int, const CRVSpriteTargetList::SortParam*) {
    // Both arguments are ignored. Mode 1 puts the nearest target first, which the team test below
    // relies on.
    CRVSpriteTargetList* list = lua_CRVSpriteAI::getTargetFromEye(1, nullptr);
    // A flagman, or a unit without a team, takes whatever its eye finds.
    if (m_bFlagman || !m_pTeam || !list || list->empty()) return list;
    auto* first = dynamic_cast<lua_CRVSpriteRole*>(list->get(0));
    if (!first) return list;
    // Only the first target's team is tested. If it is not among the team's targets, the whole
    // list is refused, even when a later entry would fit.
    return m_pTeam->isInTeamTargetList(first->getTeam()) ? list : nullptr;
}

void lua_CRVSpriteRole::sortTargetFromEye(CRVSpriteTargetList* list, int mode,
                                          const CRVSpriteTargetList::SortParam* param) {
    // Mode 0 leaves the list as it is, 1 sorts from near to far, 2 shuffles and 3 sorts from far
    // to near. Any other mode changes nothing.
    if (!list || list->empty() || mode == 0) return;
    if (mode == 2) {
        list->sortRandom();
        return;
    }
    CRVSpriteTargetList::SortParam sort;
    if (param) {
        // The caller's settings are copied, so the defaults filled in below do not reach its own
        // object.
        sort = *param;
    } else {
        sort.reference = engine::Point();
        sort.priorityHero = false;
        sort.priorityLocationMask = -1;
        sort.armyMask = -1;
        sort.npcMask = -1;
    }
    // The point (0, 0) stands for no reference and is replaced by the middle of the unit's first
    // collision box.
    if (sort.reference == engine::Point())
        sort.reference = getCollisionPos(0, engine::Point(0.5f, 0.5f), false);
    if (sort.priorityLocationMask < 0) sort.priorityLocationMask = getAttackLocation();
    CRVSpriteConfigItem* item = getConfigItem();
    if (CRVSpriteConfigItem* bonus = item ? unitItem(item->getString("sBonus", "")) : nullptr) {
        // A mask of -1 means not given, and is then filled from the unit's bonus item. A mask
        // chosen by the caller is kept.
        if (sort.armyMask == -1)
            sort.armyMask = static_cast<int>(bonus->getPowerOf2("po2AttackArmyType", 1, 0));
        if (sort.npcMask == -1) sort.npcMask = static_cast<int>(bonus->getPowerOf2("po2AttackNpcType", 1, 0));
    }
    if (mode == 1 || mode == 3) {
        // This setting belongs to the class and not to one list, so it must be written before
        // every sort: it still holds the values of the last unit that sorted.
        CRVSpriteTargetList::sortParam() = sort;
        if (mode == 1)
            list->sortFromNearToFar(sort);
        else
            list->sortFromFarToNear(sort);
    }
}

// --- script ---

int lua_CRVSpriteRole::_ChangeAction(lua_State* L) {
    const int action = static_cast<int>(lua_tointeger(L, 1));
    // The second argument is optional and counts as true. The qualified call sets only the flag in
    // the data record, so the modules, limbs and life bar are not switched with it.
    CRVDataBase::setActive(lua_gettop(L) >= 2 ? lua_toboolean(L, 2) != 0 : true);
    // Only actions 0 to 60 are accepted from a script. For any other number the active flag has
    // still been set.
    if (action >= 0 && action < kActionCount) changeAction(action);
    return 0;
}

// The node's method set, then the role's and the armature's members.
Lunar<lua_CRVSpriteRole>::RegType lua_CRVSpriteRole::methods[] = {
    LUA_NODE_METHODS,
    {"_ChangeAction", &lua_CRVSpriteRole::_ChangeAction},
    LUA_ARM_SPRITE_METHODS,
    {nullptr, nullptr},
};
