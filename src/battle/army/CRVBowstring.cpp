#include "src/battle/army/CRVBowstring.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/Lua_ArmSprite.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/base/Assert.h"
#include "engine/scene/DrawPrimitives.h"

#include <cmath>

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kTwoPi = 6.283185f;
} // namespace

CRVBowstring* CRVBowstring::create(const std::string& name) {
    auto* string = new CRVBowstring();
    if (!string->init()) {
        delete string;
        return nullptr;
    }
    string->autorelease();
    string->m_sName = name;
    CRVSpriteConfig* units = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    string->m_pItem = units ? units->find(name) : nullptr;
    return string;
}

void CRVBowstring::setBones(engine::Bone* upperTip, engine::Bone* lowerTip, engine::Bone* hold) {
    m_pUpper = upperTip;
    m_pLower = lowerTip;
    m_pHold = hold;
}

void CRVBowstring::setParentAndHost(Lua_ArmSprite* unit) {
    m_pHost = unit;
    if (unit) unit->addChild(this, 100);
}

void CRVBowstring::setColor(float r, float g, float b, float a) {
    m_r = r;
    m_g = g;
    m_b = b;
    m_a = a;
}

void CRVBowstring::pull(float delay) {
    if (delay < kEpsilon)
        m_nState = Pulled;
    else
        m_fPullDelay = delay;
}

void CRVBowstring::loose(int count, float delay) {
    m_nLooseCount = count;
    m_fLooseDelay = delay;
}

void CRVBowstring::setPause(bool pause) {
    m_bActive = !pause;
    if (pause)
        pauseSchedulerAndActions();
    else
        resumeSchedulerAndActions();
}

void CRVBowstring::reset() {
    m_bShown = false;
    m_nState = Unset;
    m_cusp = engine::Point();
    m_fPhase = 0;
    m_fSpeed = kVibrationSpeed;
    m_fAmplitude = kAmplitudeFactor;
    m_fDirection = 0;
    m_bVibrating = false;
    m_fPullDelay = 0;
    m_fLooseDelay = 0;
    m_nLooseCount = 0;
    m_bActive = false;
}

void CRVBowstring::onEnter() {
    CRVUnitBowstring::onEnter();
    scheduleUpdate();
    if (auto* unit = dynamic_cast<Lua_ArmSprite*>(getParent())) m_pHost = unit;
    m_bActive = true;
}

void CRVBowstring::onExit() {
    unscheduleUpdate();
    CRVUnitBowstring::onExit();
}

engine::Point CRVBowstring::getBowPoint(engine::Bone* bone) const {
    if (!bone) {
        ENGINE_ASSERT(false, "getBowPoint ! null point");
        return engine::Point();
    }
    const engine::AffineTransform& t = bone->getNodeToArmatureTransform();
    engine::Armature* armature = bone->getArmature();
    const engine::Point inArmature(t.tx, t.ty);
    const engine::Point world = armature ? armature->convertToWorldSpace(inArmature) : inArmature;
    return convertToNodeSpace(world);
}

engine::Point CRVBowstring::getMiddlePoint() const {
    return (getBowPoint(m_pUpper) + getBowPoint(m_pLower)) * 0.5f;
}

float CRVBowstring::hostTime(float dt) const {
    auto* armature = dynamic_cast<Lua_Armature*>(m_pHost);
    return armature ? dt * armature->getAnimationRate() : dt;
}

void CRVBowstring::updateCusp(float dt) {
    if (!m_bShown) return;
    switch (m_nState) {
    case Pulled:
        m_cusp = getBowPoint(m_pHold);
        break;
    case Loosed:
        if (m_bVibrating) {
            m_fPhase -= dt * m_fSpeed;
            if (m_fPhase < 0) {
                m_fPhase = 0;
                m_fDirection = 0;
                m_bVibrating = false;
            }
        } else {
            m_cusp = getMiddlePoint();
        }
        break;
    case Unset:
        m_nState = Rest;
        [[fallthrough]];
    default:
        m_cusp = getMiddlePoint();
        break;
    }
}

void CRVBowstring::doLoose() {
    m_cusp = getMiddlePoint();
    const engine::Point towards = getBowPoint(m_pHold) - m_cusp;
    m_fDirection = std::atan2(towards.y, towards.x);
    m_nState = Loosed;
    m_bVibrating = true;
    m_fPhase = m_nLooseCount * kTwoPi;
}

void CRVBowstring::update(float dt) {
    if (!m_bActive) return;
    updateCusp(dt);
    if (m_fPullDelay > 0) {
        m_fPullDelay -= hostTime(dt);
        if (m_fPullDelay <= 0) {
            m_fPullDelay = 0;
            m_nState = Pulled;
        }
    }
    if (m_fLooseDelay > 0) {
        m_fLooseDelay -= hostTime(dt);
        if (m_fLooseDelay <= 0) {
            m_fLooseDelay = 0;
            doLoose();
        }
    }
}

engine::Point CRVBowstring::getDrawnCusp() const {
    if (!m_bVibrating) return m_cusp;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!lua_RVBattleField::m_pShareBattleField || !map) return m_cusp;
    const float swing = m_fAmplitude * map->getTileSize().width * std::sin(m_fPhase);
    return m_cusp + engine::Point(std::cos(m_fDirection), std::sin(m_fDirection)) * swing;
}

void CRVBowstring::draw() {
    CRVUnitBowstring::draw();
    if (!m_bShown || m_nState == Unset) return;
    namespace dp = engine::DrawPrimitives;
    const engine::Point cusp = getDrawnCusp();
    dp::drawColor4F(m_r, m_g, m_b, m_a);
    dp::lineWidth(1.5f);
    dp::drawLine(getBowPoint(m_pUpper), cusp);
    dp::drawLine(cusp, getBowPoint(m_pLower));
    dp::lineWidth(1.0f);
    dp::drawColor4F(1, 1, 1, 1);
}
