#include "src/battle/units/CRVSpriteLimbs.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/ArmatureActionEvent.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVUnitBowstring.h"
#include "src/battle/units/CRVUnitDecorations.h"
#include "src/battle/units/CRVUnitSilk.h"
#include "src/battle/units/CRVUnitSilkMaker.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr int kActionBorn = 4;
constexpr int kHoldPlugIn = 20;
constexpr int kSilkPlugIn = 30;
// Host positions kept for delayed shadows: half a second of steps.
constexpr std::size_t kMaxPositions = 64;

CRVSpriteConfigItem* unitItem(const std::string& name) {
    if (name.empty()) return nullptr;
    CRVSpriteConfig* units = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return units ? units->find(name) : nullptr;
}

// A child bone of the armature's bone, looked up in the bone's display
// armature first.
engine::Bone* displayBone(lua_CRVSpriteAI* host, const char* boneName, const char* childName) {
    engine::Bone* bone = host->getBone(boneName);
    if (!bone) return nullptr;
    if (engine::Armature* display = bone->getChildArmature())
        if (engine::Bone* child = display->getBone(childName)) return child;
    for (engine::Bone* child : bone->getChildBones())
        if (child->getName() == childName) return child;
    return nullptr;
}

} // namespace

CRVSpriteLimbs::~CRVSpriteLimbs() {
    clearAllLimbs();
}

lua_CRVSpriteAI* CRVSpriteLimbs::hostUnit() const {
    return getUnit();
}

lua_CRVSpriteAI* CRVSpriteLimbs::takeProp(const std::string& name) {
    // A prop of the unit pool (roster level, recovered); else a copy of the
    // configuration's template, for a prop class the pool does not make.
    if (lua_CRVSpriteAI* prop = CRVSpriteCatch::share()->getProp(name, -1, true)) return prop;
    lua_CRVSpriteAI* model = lua_CRVSpriteAI::createFromConfig(name);
    if (!model) return nullptr;
    auto* prop = dynamic_cast<lua_CRVSpriteAI*>(model->copy());
    if (!prop) return nullptr;
    prop->autorelease();
    prop->setValid(true);
    prop->recover();
    prop->recoverFromServer("");
    return prop;
}

void CRVSpriteLimbs::initLimbs() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    if (m_limbs.empty()) {
        for (const std::string& name : item->getListString("lsLimbs", {})) {
            if (m_limbs.count(name)) continue;
            lua_CRVSpriteAI* prop = takeProp(name);
            if (!prop) continue;
            prop->retain();
            m_limbs[name] = prop;
        }
    }
    initShadow(item->getString("sShadow", ""));
    initBowstring(item->getString("sBowstring", ""));
    initSilk(item->getString("sSilk", ""));
}

void CRVSpriteLimbs::initShadow(const std::string& name) {
    if (m_bShadowSet) return;
    CRVSpriteConfigItem* item = unitItem(name);
    if (!item) return;
    const int n = item->getInt("nShadeNumber", 0);
    if (n <= 0) return;
    m_bShadowSet = true;
    const float delay = item->getFloat("fMoveDelayTime", -1.0f);
    m_bMoveDelay = delay > 0;
    m_fMoveDelay = m_bMoveDelay ? std::min(delay, kMaxMoveDelay) : 0.0f;
    m_shadowActions.clear();
    if (ArmatureActionEvent* actions = CRVActionEvent::share())
        for (const std::string& action : item->getListString("lsActions", {})) {
            const int id = actions->get(action);
            if (id >= 0) m_shadowActions.insert(id);
        }
    for (int i = 0; i < n; ++i) {
        lua_CRVSpriteAI* shadow = takeProp(name);
        if (!shadow) continue;
        shadow->openColorOverlay();
        char key[32];
        std::snprintf(key, sizeof key, "c4bColor%d", i);
        const engine::Color4B colour = item->getColor4B(key, 1, engine::Color4B{0, 0, 0, 0});
        shadow->setColor(engine::Color3B{colour.r, colour.g, colour.b});
        shadow->setOpacity(colour.a);
        if (!m_shadowActions.empty()) shadow->setVisible(false);
        shadow->retain();
        m_shadows.push_back(shadow);
    }
}

void CRVSpriteLimbs::initBowstring(const std::string& name) {
    lua_CRVSpriteAI* host = hostUnit();
    if (m_pBowstring || name.empty() || !host) return;
    CRVUnitBowstring* bowstring = CRVUnitDecorations::shared()->createBowstring(name);
    if (!bowstring) return;
    bowstring->retain();
    m_pBowstring = bowstring;
    host->addChild(bowstring, 100);
    if (!m_bObservingWeapon) {
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(CRVSpriteLimbs::onWeaponBorn), notification::WeaponBorn, nullptr);
        m_bObservingWeapon = true;
    }
    bowstring->setBones(displayBone(host, "Weapon", "BowUpPoint"),
                        displayBone(host, "Weapon", "BowDownPoint"), host->getPlugIn(kHoldPlugIn));
}

void CRVSpriteLimbs::initSilk(const std::string& name) {
    lua_CRVSpriteAI* host = hostUnit();
    CRVSpriteConfigItem* item = unitItem(name);
    if (m_pSilk || !item || !host) return;
    CRVSilkParams params;
    params.file = item->getString("sFile", "");
    params.pitch = item->getInt("nPitch", 50);
    params.joints = item->getInt("nJoints", 5);
    params.gravity = item->getFloat("fGravity", 0.0f);
    params.mass = item->getFloat("fMass", 1.0f);
    params.damp = item->getFloat("fDamp", 0.0f);
    params.loss = item->getFloat("fLoss", 0.0f);
    params.angle = item->getFloat("fAngle", 0.0f);
    params.motorPitch = item->getInt("nMotorPitch", -1);
    params.swing = item->getFloat("fSwing", 0.0f);
    params.speedUp = item->getFloat("fSpeedUp", 0.0f);
    params.speedDown = item->getFloat("fSpeedDown", 0.0f);
    CRVUnitSilk* silk = CRVUnitSilkMaker::shared()->createSilk(params);
    if (!silk) return;
    engine::Node* node = silk->getSilkNode();
    node->retain();
    m_pSilk = silk;
    if (engine::Bone* bone = host->getPlugIn(kSilkPlugIn)) bone->addChild(node);
    node->setScaleX(node->getScaleX() * item->getFloat("fScaleX", 1.0f));
    node->setScaleY(node->getScaleY() * item->getFloat("fScaleY", 1.0f));
}

// --- stage ---

void CRVSpriteLimbs::hostEnter() {
    m_nStageChange = 1;
    lua_CRVSpriteAI* host = hostUnit();
    if (!host || m_bMoveDelay) return;
    for (auto shadow = m_shadows.rbegin(); shadow != m_shadows.rend(); ++shadow) {
        if ((*shadow)->getParent()) continue;
        host->addChild(*shadow, (*shadow)->getZIndex());
        (*shadow)->setScale(1.0f);
    }
}

void CRVSpriteLimbs::limbsEnter() {
    lua_CRVSpriteAI* host = hostUnit();
    engine::Node* parent = host ? host->getParent() : nullptr;
    if (!parent) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    for (auto& entry : m_limbs) {
        lua_CRVSpriteAI* limb = entry.second;
        if (limb->getParent()) continue;
        if (map && parent == map)
            map->addToMap(limb);
        else
            parent->addChild(limb, limb->getZIndex());
    }
    if (!m_bMoveDelay) return;
    for (auto shadow = m_shadows.rbegin(); shadow != m_shadows.rend(); ++shadow) {
        if ((*shadow)->getParent()) continue;
        (*shadow)->setPosition(host->getPosition());
        parent->addChild(*shadow, host->getZOrder() + (*shadow)->getZIndex());
    }
}

void CRVSpriteLimbs::limbsExit() {
    for (auto& entry : m_limbs)
        if (entry.second->getParent()) entry.second->removeFromParentAndCleanup(false);
}

void CRVSpriteLimbs::update(float dt) {
    CRVSpriteModule::update(dt);
    if (m_nStageChange == 1)
        limbsEnter();
    else if (m_nStageChange == -1)
        limbsExit();
    m_nStageChange = 0;
    updateShadowPositions(dt);
}

void CRVSpriteLimbs::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) clearAllLimbs();
    CRVSpriteModule::onExit();
}

// --- following the host ---

void CRVSpriteLimbs::updatePosition() {
    for (auto& entry : m_limbs)
        if (lua_CRVSpriteAI* host = entry.second->getHost()) entry.second->setPosition(host->getPosition());
}

void CRVSpriteLimbs::updateAnchorPoint() {
    for (auto& entry : m_limbs)
        if (lua_CRVSpriteAI* host = entry.second->getHost())
            entry.second->setAnchorPoint(host->getAnchorPoint());
}

void CRVSpriteLimbs::setVisible(bool visible) {
    CRVSpriteModule::setVisible(false);
    for (auto& entry : m_limbs)
        entry.second->setVisible(visible);
    for (lua_CRVSpriteAI* shadow : m_shadows)
        shadow->setVisible(visible);
    if (m_pSilk) m_pSilk->getSilkNode()->setVisible(visible);
    showShadows(visible);
}

void CRVSpriteLimbs::setActive(bool active) {
    CRVSpriteModule::setActive(active);
    for (auto& entry : m_limbs)
        entry.second->setActive(active);
    for (lua_CRVSpriteAI* shadow : m_shadows)
        shadow->setActive(active);
}

void CRVSpriteLimbs::setPause(bool pause) {
    CRVSpriteModule::setActive(!pause);
    for (auto& entry : m_limbs)
        entry.second->setPause(pause);
    for (lua_CRVSpriteAI* shadow : m_shadows)
        shadow->setPause(pause);
    if (m_pSilk) m_pSilk->setMotionRunning(!pause);
    if (m_pBowstring) m_pBowstring->setPause(pause);
}

void CRVSpriteLimbs::setDirection(int direction) {
    CRVSpriteModule::setDirection(direction);
    for (auto& entry : m_limbs)
        entry.second->setOffensive(direction);
}

void CRVSpriteLimbs::turnAround() {
    for (auto& entry : m_limbs)
        entry.second->turnAround();
}

void CRVSpriteLimbs::playAction(const std::string& movement) {
    for (auto& entry : m_limbs)
        entry.second->playAction(movement);
}

void CRVSpriteLimbs::updateLimbsScale() {
    for (auto& entry : m_limbs) {
        lua_CRVSpriteAI* limb = entry.second;
        lua_CRVSpriteAI* host = limb->getHost();
        if (!host) continue;
        limb->setScaleX(std::copysign(std::fabs(host->getScaleX()), limb->getScaleX()));
        limb->setScaleY(std::copysign(std::fabs(host->getScaleY()), limb->getScaleY()));
    }
}

void CRVSpriteLimbs::updateLimbsAnimationRate() {
    lua_CRVSpriteAI* host = hostUnit();
    for (auto& entry : m_limbs)
        if (lua_CRVSpriteAI* limbHost = entry.second->getHost())
            entry.second->setAnimationRate(limbHost->getAnimationRate());
    if (!host) return;
    for (lua_CRVSpriteAI* shadow : m_shadows)
        shadow->setAnimationRate(host->getAnimationRate());
}

// --- actions ---

void CRVSpriteLimbs::changeAction(int actionId) {
    for (auto& entry : m_limbs)
        entry.second->changeAction(actionId);
    if (m_bShadowSet) {
        if (!m_shadowActions.empty() && !m_shadowActions.count(actionId))
            showShadows(false);
        else
            runShadowAction(actionId);
    }
    followBowstring(actionId);
    followSilk();
}

void CRVSpriteLimbs::runShadowAction(int actionId) {
    lua_CRVSpriteAI* host = hostUnit();
    if (m_shadows.empty() || !host) return;
    lua_CRVSpriteAI* first = m_shadows.front();
    CRVSpriteConfigItem* item = first->getConfigItem();
    const float frames = item ? item->getFloat("fStaggerFrame", 0.0f) : 0.0f;
    const float t = first->getFrameToTimeWithRate(frames);
    m_nShadowAction = actionId;
    if (std::fabs(t) < kEpsilon) {
        for (lua_CRVSpriteAI* shadow : m_shadows) {
            if (isVisible()) shadow->setVisible(true);
            shadow->changeAction(actionId);
        }
        m_bShadowShown = true;
        return;
    }
    m_nNextShadow = 0;
    host->stopActionByTag(kShadowActionTag);
    engine::FiniteTimeAction* step = engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(t),
        engine::CallFunc::create(this, callfunc_selector(CRVSpriteLimbs::startNextShadow)));
    engine::Action* staggered = engine::Repeat::create(step, static_cast<unsigned>(m_shadows.size()));
    staggered->setTag(kShadowActionTag);
    host->runAction(staggered);
}

void CRVSpriteLimbs::startNextShadow() {
    if (m_nNextShadow < 0 || m_nNextShadow >= static_cast<int>(m_shadows.size())) return;
    lua_CRVSpriteAI* shadow = m_shadows[m_nNextShadow++];
    shadow->changeAction(m_nShadowAction);
    shadow->setVisible(true);
    m_bShadowShown = true;
}

void CRVSpriteLimbs::showShadows(bool show) {
    for (lua_CRVSpriteAI* shadow : m_shadows)
        shadow->setVisible(show);
    m_bShadowShown = show;
}

void CRVSpriteLimbs::showBowstring(bool show) {
    if (m_pBowstring) m_pBowstring->show(show, 0);
}

void CRVSpriteLimbs::updateShadowPositions(float) {
    lua_CRVSpriteAI* host = hostUnit();
    if (!m_bMoveDelay || !host || m_shadows.empty()) return;
    if (!m_bShadowShown) {
        m_positions.clear();
        for (lua_CRVSpriteAI* shadow : m_shadows)
            shadow->setPosition(host->getPosition());
        return;
    }
    m_positions.push_back(host->getPosition());
    while (m_positions.size() > kMaxPositions)
        m_positions.pop_front();
    // Shadow i trails by (i + 1) / n of the delay, in steps of the queue.
    const float steps = m_fMoveDelay * 60.0f;
    const std::size_t n = m_shadows.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t back =
            std::min(static_cast<std::size_t>(steps * (i + 1) / n), m_positions.size() - 1);
        m_shadows[i]->setPosition(m_positions[m_positions.size() - 1 - back]);
    }
}

void CRVSpriteLimbs::followBowstring(int actionId) {
    lua_CRVSpriteAI* host = hostUnit();
    if (!m_pBowstring || !host) return;
    if (!host->isPlayingFightingAction()) {
        if (actionId == kActionBorn)
            m_pBowstring->show(true, 0);
        else
            m_pBowstring->normal();
        return;
    }
    CRVSpriteConfigItem* item = m_pBowstring->getConfigItem();
    ArmatureActionEvent* actions = host->getActionTable();
    const std::string name = actions ? actions->get(actionId) : std::string();
    const float pull = item ? item->getFloat("fPullDelay" + name, -1.0f) : -1.0f;
    if (!(pull > -1)) {
        m_pBowstring->normal();
        return;
    }
    m_pBowstring->pull(pull);
    const float loose = item->getFloat("fLooseDelay" + name, -1.0f);
    if (loose > -1) m_pBowstring->loose(item->getInt("nSpringCount" + name, 1), loose);
}

void CRVSpriteLimbs::followSilk() {
    lua_CRVSpriteAI* host = hostUnit();
    if (m_pSilk && host) m_pSilk->setWaveOn(!host->isWaking() && !host->isInAir());
}

// --- releasing ---

void CRVSpriteLimbs::reset() {
    CRVSpriteModule::reset();
    m_nNextShadow = 0;
    m_bShadowShown = false;
    m_nStageChange = 0;
    trashAllLimbs(false);
}

void CRVSpriteLimbs::releaseShadows(bool trash) {
    for (lua_CRVSpriteAI* shadow : m_shadows) {
        if (trash) {
            shadow->closeColorOverlay();
            shadow->trashNow();
        }
        shadow->release();
    }
    m_shadows.clear();
    m_shadowActions.clear();
    m_positions.clear();
    m_bShadowSet = false;
    m_bMoveDelay = false;
}

void CRVSpriteLimbs::trashAllLimbs(bool trash) {
    for (auto& entry : m_limbs) {
        if (trash) entry.second->trashNow();
        entry.second->release();
    }
    m_limbs.clear();
    releaseShadows(true);
    if (m_pBowstring) {
        m_pBowstring->removeFromParentAndCleanup(true);
        m_pBowstring->release();
        m_pBowstring = nullptr;
    }
    if (m_pSilk) {
        engine::Node* node = m_pSilk->getSilkNode();
        node->removeFromParentAndCleanup(true);
        node->release();
        m_pSilk = nullptr;
    }
    if (m_bObservingWeapon) {
        CRVNotificationCenter::sharedNotificationCenter()->removeObserver(this, notification::WeaponBorn);
        m_bObservingWeapon = false;
    }
}

void CRVSpriteLimbs::clearAllLimbs() {
    for (auto& entry : m_limbs)
        entry.second->release();
    m_limbs.clear();
    releaseShadows(false);
    if (m_pBowstring) {
        m_pBowstring->release();
        m_pBowstring = nullptr;
    }
    if (m_pSilk) {
        m_pSilk->getSilkNode()->release();
        m_pSilk = nullptr;
    }
    if (m_bObservingWeapon) {
        CRVNotificationCenter::sharedNotificationCenter()->removeObserver(this, notification::WeaponBorn);
        m_bObservingWeapon = false;
    }
}
