// The hero's staged wake: raise, light, darken, pause, focus, and back.
#include "src/battle/units/CRVSpriteHero.h"

#include "src/battle/field/CRVBattleCameraControls.h"
#include "src/battle/field/CRVPauseNode.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteLimbs.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/LayerColor.h"

#include <algorithm>

namespace {

constexpr int kBossNpcType = 5;

// A point of one node's space in another's.
engine::Point between(engine::Node* from, engine::Node* to, const engine::Point& point) {
    return to->convertToNodeSpace(from->convertToWorldSpace(point));
}

} // namespace

bool CRVSpriteHero::enableWake() {
    if (!lua_CRVSpriteRole::enableWake() || isWaking()) return false;
    auto* control = dynamic_cast<CRVSpriteControlled*>(getControlModule());
    return !control || control->isEnableWake();
}

bool CRVSpriteHero::setWaking(bool waking) {
    if (waking == isWaking()) return false;
    lua_CRVSpriteRole::setWaking(waking);
    if (waking) {
        CRVSpriteConfigItem* item = getConfigItem();
        m_nWakeAttackCount = item ? item->getInt("nWakeAttackCount", 1, 1) : 1;
        showBloodProgress(false);
    } else {
        showBloodProgress(true);
        releaseDarkening();
    }
    return true;
}

void CRVSpriteHero::releaseDarkening() {
    if (!m_bDarkened) return;
    m_bDarkened = false;
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->setLayerDark(false);
}

void CRVSpriteHero::startCutIn() {
    const bool pauseWake = isWaking() && isPauseWake();
    if (pauseWake) {
        if (!m_pHeroOrder) m_pHeroOrder = std::make_unique<HeroOrder>();
        raiseHeroOrder();
    }
    lua_CRVSpriteRole::startCutIn();
    if (!pauseWake || !m_pHeroOrder) return;
    retainInto(m_pAwakeLight, addPlugin(this, nullptr, this, "EffectAwakeLight"));
    if (m_pAwakeLight) {
        m_pAwakeLight->setScaleX(m_pAwakeLight->getScaleX() * 5);
        m_pAwakeLight->setScaleY(m_pAwakeLight->getScaleY() * 4);
        engine::Node* parent = m_pAwakeLight->getParent();
        engine::Node* saved = m_pHeroOrder->savedParent.get();
        m_pHeroOrder->lightPosition = parent && saved ? between(parent, saved, m_pAwakeLight->getPosition())
                                                      : m_pAwakeLight->getPosition();
    }
    if (getHeroID() != 0) retainInto(m_pAwakeCutIn, addPlugin(this, nullptr, this, "EffectAwakeCutIn"));
    m_pHeroOrder->focusTime = m_fCutInContinue;
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) {
        field->setLayerDark(true);
        m_bDarkened = true;
        field->setCutInDark(m_pHeroOrder->focusTime);
    }
    wakeFocus();
}

void CRVSpriteHero::raiseHeroOrder() {
    if (!m_pHeroOrder) return;
    m_nSavedZOrder = getZOrder();
    m_pHeroOrder->savedPosition = getPosition();
    m_pHeroOrder->savedParent.reset(getParent());
    if (engine::Node* parent = getParent())
        parent->reorderChild(this, kRaisedZOrder);
    else
        setZOrder(kRaisedZOrder);
    m_pHeroOrder->raised = true;
}

void CRVSpriteHero::fallHeroOrder() {
    if (!m_pHeroOrder || !m_pHeroOrder->raised) return;
    if (engine::Node* parent = getParent())
        parent->reorderChild(this, m_nSavedZOrder);
    else
        setZOrder(m_nSavedZOrder);
    m_pHeroOrder->raised = false;
}

void CRVSpriteHero::wakeFocus() {
    if (!wakeMotion()) return;
    const engine::Point world = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    m_focusPoint = engine::Point(world.x, map ? map->convertToNodeSpace(engine::Point(0, 0)).y : world.y);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* skill = field ? field->getSkillLayer() : nullptr;
    if (!skill) return;
    // The wait holds the hero: it ends the pause even if the hero left meanwhile.
    engine::RefPtr<CRVSpriteHero> self(this);
    engine::Action* wait =
        engine::Sequence::create({engine::DelayTime::create(getFocusTime()),
                                  engine::CallFunc::create([self] { self->wakeMotionEnd(); })});
    wait->setTag(kFocusActionTag);
    skill->runAction(wait);
}

bool CRVSpriteHero::wakeMotion() {
    if (getNpcType() == kBossNpcType) return false;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVPauseNode::NodeSet spared{this};
    if (m_pAwakeLight) spared.insert(m_pAwakeLight);
    if (m_pAwakeCutIn) spared.insert(m_pAwakeCutIn);
    if (field && field->getLowerDarkLayer()) spared.insert(field->getLowerDarkLayer());
    if (field && field->getUpperDarkLayer()) spared.insert(field->getUpperDarkLayer());
    if (field) field->onPauseGame(true, &spared);
    if (!m_bWakePause) {
        m_bWakePause = true;
        ++m_nWakePauseCount;
    }
    if (CRVSpriteLimbs* l = limbs()) l->showShadows(false);
    return true;
}

void CRVSpriteHero::wakeMotionEnd() {
    if (getNpcType() == kBossNpcType) return;
    if (CRVSpriteLimbs* l = limbs()) l->showShadows(true);
    countOffWakePause();
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->onPauseGame(false, nullptr);
}

void CRVSpriteHero::countOffWakePause() {
    if (!m_bWakePause) return;
    m_bWakePause = false;
    m_nWakePauseCount = std::max(0, m_nWakePauseCount - 1);
}

void CRVSpriteHero::wakeFocusEnd() {
    CRVBattleCameraControls::setSceneScale(getFocusTime() * 0.5f, 0, 1, &m_focusPoint, nullptr);
}

void CRVSpriteHero::wakeCurtain() {
    addPlugin(this, nullptr, this, "EffectLightCurtain");
}

bool CRVSpriteHero::isEndCutInTime() const {
    if (isWaking() && m_nWakePauseCount > 0) return false;
    return lua_CRVSpriteRole::isEndCutInTime();
}

void CRVSpriteHero::endCutIn() {
    lua_CRVSpriteRole::endCutIn();
    if (isWaking()) fallHeroOrder();
    retainInto(m_pAwakeLight, nullptr);
    retainInto(m_pAwakeCutIn, nullptr);
}

void CRVSpriteHero::syncPosition() {
    if (!m_pHeroOrder) return;
    engine::Node* saved = m_pHeroOrder->savedParent.get();
    if (!saved) return;
    engine::Node* parent = getParent();
    if (m_pHeroOrder->raised && parent && parent != saved)
        setPosition(between(saved, parent, m_pHeroOrder->savedPosition));
    auto* light = dynamic_cast<CRVDataPlug*>(m_pAwakeLight);
    if (light && light->getAlive() && m_pAwakeLight->getParent())
        m_pAwakeLight->setPosition(between(saved, m_pAwakeLight->getParent(), m_pHeroOrder->lightPosition));
}
