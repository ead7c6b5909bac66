/*
 * Ties one hero's HP and fury to a button and turns their changes into script calls. setTarget
 * stores the hero, builds two bars that read it and activates the button; the fury bar then
 * reports back through onFuryFull and onRollback, which drive the lit flag. A tap, or a full bar
 * while the field wakes by itself, ends in waking. The active, lit and remand state decides which
 * hooks go out and whether touches count. Bars must be unbound before the hero is released,
 * because they read it through a raw pointer.
 */
#include "src/ui/CRVWakeButton.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CallBackPack.h"
#include "src/battle/field/FieldCallback.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/audio/CRVSound.h"
#include "src/core/audio/lua_CRVSoundCatch.h"

#include "engine/director/Touch.h"

namespace {

engine::Node* childWithStringTag(const engine::Node* parent, const char* tag) {
    for (engine::Node* child : parent->getChildren())
        if (child->getStringTag() == tag) return child;
    return nullptr;
}

int heroIdOf(const lua_CRVSpriteRole* hero) {
    return hero->getHeroID() != 0 ? hero->getHeroID() : hero->getArmyTypeID();
}

} // namespace

CRVWakeButton::~CRVWakeButton() {
    releaseHost();
}

// --- the hooks ---

void CRVWakeButton::luaSetSkillButton(const char* hook, int argType, double value) {
    if (!FieldCallback::getIntoField(this, hook)) return;
    lua_State* L = FieldCallback::state();
    // The tag is the first argument of each call, so count starts at 1; callHook passes type 0,
    // which matches no case and sends the tag alone.
    lua_pushinteger(L, getTag());
    int count = 1;
    switch (argType) {
    case kArgInteger:
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        ++count;
        break;
    case kArgNumber:
        lua_pushnumber(L, value);
        ++count;
        break;
    case kArgString:
        // std::to_string writes a double with six decimals, so 3 reaches the script as "3.000000".
        lua_pushstring(L, std::to_string(value).c_str());
        ++count;
        break;
    case kArgBoolean:
        lua_pushboolean(L, value != 0);
        ++count;
        break;
    default:
        break;
    }
    FieldCallback::callInField(L, count, 0);
    FieldCallback::getOutOfField(L);
}

// --- linking the hero ---

void CRVWakeButton::setTarget(lua_CRVSpriteRole* hero) {
    if (!hero) {
        unbindBars();
        releaseHost();
        m_bActive = false;
        return;
    }
    setHost(hero);
    onInit();
    m_bActive = true;
    if (!FieldCallback::getIntoField(this, kInitHook)) return;
    lua_State* L = FieldCallback::state();
    // Unlike the other hooks, this one gets the hero's id ahead of the tag.
    lua_pushinteger(L, heroIdOf(hero));
    lua_pushinteger(L, getTag());
    FieldCallback::callInField(L, 2, 0);
    FieldCallback::getOutOfField(L);
}

void CRVWakeButton::onInit() {
    lua_CRVSpriteRole* hero = m_pHost;
    if (!hero) return;
    if (!m_pLifeBar.get()) {
        CRVLifeBarAuto* bar =
            CRVLifeBarAuto::createBlood(1.0f, CRVLifeBar::kStyleGrating, CRVLifeBar::kColorRed);
        bar->setHost(hero, static_cast<float>(hero->getMaxHP()), [hero] { return hero->getHPFloat(); });
        addAutoBarToChildren(bar, kLifeBarTag, kLifeBarPlace);
        // addAutoBarToChildren leaves the bar without a parent when the button has no place node;
        // the bar is then not remembered, and the next onInit tries again.
        if (bar->getParent() == this) m_pLifeBar.reset(bar);
    }
    if (!m_pFuryBar.get()) {
        CRVLifeBarAuto* bar =
            CRVLifeBarAuto::createBlood(1.0f, CRVLifeBar::kStylePlain, CRVLifeBar::kColorYellow);
        bar->setBarPercentage(0);
        // The bar's full mark is 200 for NPC type 5 and 100 for the rest, so a fury of 100 fills
        // only half of the former's bar.
        bar->setHost(hero, hero->getNpcType() == 5 ? 200.0f : 100.0f, [hero] { return hero->getFury(); });
        bar->setCallBack(CRVLifeBar::kFullCallBack,
                         CallBackPack(this, callfunc_selector(CRVWakeButton::onFuryFull)));
        bar->setCallBack(CRVLifeBar::kLeftFullCallBack,
                         CallBackPack(this, callfunc_selector(CRVWakeButton::onRollback)));
        addAutoBarToChildren(bar, kFuryBarTag, kFuryBarPlace);
        if (bar->getParent() == this) m_pFuryBar.reset(bar);
    }
}

void CRVWakeButton::addAutoBarToChildren(CRVLifeBarAuto* bar, const char* barTag, const char* placeTag) {
    bar->setAutoHide(false);
    bar->setStringTag(barTag);
    engine::Node* place = childWithStringTag(this, placeTag);
    if (!place) return;
    bar->setPosition(place->getPosition());
    addChild(bar, place->getZOrder());
}

void CRVWakeButton::unbindBars() {
    for (CRVLifeBarAuto* bar : {m_pLifeBar.get(), m_pFuryBar.get()})
        if (bar) bar->setHost(nullptr, 0, nullptr);
}

// --- the bars' callbacks ---

void CRVWakeButton::onFuryFull() {
    if (!m_bActive) return;
    if (!m_bAllDisable) {
        if (!m_bLit) {
            // The flag lets the lighten hook through once, until a rollback, a wake or quench
            // clears it.
            m_bLit = true;
            callHook(kLightenHook);
        }
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        if (field && field->isAutoWake()) waking();
    }
    // remand is called only when the disable flag has flipped since the last look, so repeated
    // callbacks do not hold or free the button twice.
    if (m_bAllDisable != m_bLastAllDisable) {
        remand(m_bAllDisable);
        m_bLastAllDisable = m_bAllDisable;
    }
}

void CRVWakeButton::onRollback() {
    if (!m_bActive) return;
    m_bLit = false;
    callHook(kNormalHook);
}

// --- the wake ---

bool CRVWakeButton::waking() {
    lua_CRVSpriteRole* hero = m_pHost;
    // Everything below happens only once the hero has agreed, so a refusal keeps its fury and the
    // button's light.
    if (!hero || !hero->waking()) return false;
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::WakeButtonGo, hero);
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->pauseNode(hero, false);
    hero->setFury(0);
    m_bLit = false;
    callHook(kNormalHook);
    if (CRVSound* sounds = lua_CRVSoundCatch::share()->getPublic()) sounds->playCustomSound("ClickWake");
    return true;
}

bool CRVWakeButton::enableTouchForBattle() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return getEnableLuaTouch() && m_bLit && m_nRemandCount == 0 && m_bActive && !m_bAllDisable && field &&
           !field->isAutoWake() && field->getState() == lua_RVBattleField::Playing && m_pHost;
}

bool CRVWakeButton::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!containsTouchInNode(this, touch) || !enableTouchForBattle() || !isAllParentVisible(this))
        return false;
    m_bIsTouched = true;
    return true;
}

void CRVWakeButton::ccTouchEnded(engine::Touch*, engine::Event*) {
    const bool pressed = m_bIsTouched;
    m_bIsTouched = false;
    // The conditions are asked again at release, because the hero may have been unlinked or the
    // button held or quenched since the touch began.
    if (pressed && enableTouchForBattle()) waking();
}

// --- the button's look ---

void CRVWakeButton::quench(bool off) {
    if (m_bActive == !off) return;
    for (CRVLifeBarAuto* bar : {m_pLifeBar.get(), m_pFuryBar.get()}) {
        if (!bar) continue;
        bar->refreshToPercent(0);
        bar->setActive(!off);
    }
    m_bLit = false;
    callHook(kNormalHook);
    if (off) {
        // clock only speaks while m_bActive is still set, so that flag is changed last.
        clock(-1);
        m_nRemandCount = 0;
        callHook(kGrayHook);
    }
    m_bActive = !off;
}

bool CRVWakeButton::remand(bool hold) {
    // The base runs even on an inactive button so that its own hold state is kept up; only the
    // hooks depend on m_bActive.
    const bool transition = CRVSkillButton::remand(hold);
    if (!m_bActive || !transition) return false;
    if (hold)
        callHook(kNormalHook);
    else if (m_bLit)
        callHook(kLightenHook);
    return true;
}

void CRVWakeButton::clock(float seconds) {
    if (m_bActive) luaSetSkillButton(kClockHook, kArgNumber, seconds);
}

float CRVWakeButton::getFury() {
    CRVLifeBarAuto* bar = m_pFuryBar.get();
    return bar ? bar->getBarPercentage() : 0;
}

// --- the stage ---

void CRVWakeButton::onEnter() {
    lua_Scale9Sprite::onEnter();
    if (getEnableLuaTouch()) registerWithTouchDispatcher();
}

void CRVWakeButton::onExit() {
    lua_Scale9Sprite::onExit();
    unbindBars();
    releaseHost();
}

engine::Object* CRVWakeButton::copyWithZone(engine::CopyZone* zone) {
    // own lives outside the branch because zone may point at it until the base copy returns. A
    // zone that already carries an object is passed on as it is.
    engine::CopyZone own;
    if (!zone || !zone->object) {
        auto* copy = new CRVWakeButton();
        copy->init();
        own.object = copy;
        zone = &own;
    }
    return lua_Scale9Sprite::copyWithZone(zone);
}
