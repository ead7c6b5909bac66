/*
 * Runs a hero's wake button from three kinds of input: progress added to the ring, touches, and
 * the ends of its own animations. Progress fills the ring, the full ring asks for the begin step,
 * begin leads to the loop step, and from there a tap or the battle's auto wake calls go(), which
 * empties the ring again. Steps asked for by callbacks wait in m_pPendingStep until update() runs
 * them. The hold count, the active flag and the normal and ready flags together decide whether
 * progress and taps are accepted.
 */
#include "src/ui/CRVFlaButton.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/audio/CRVSound.h"
#include "src/core/audio/lua_CRVSoundCatch.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/Sequence.h"
#include "engine/armature/Bone.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ProgressFromTo.h"
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kPressSound = "event:/UI/UI_Select";

engine::SpriteFrameCache* frames() {
    return engine::SpriteFrameCache::sharedSpriteFrameCache();
}

} // namespace

// Gives back the references setTarget() and createRing() took; both pointers stay null if nothing
// was ever made.
CRVFlaButton::~CRVFlaButton() {
    if (m_pIcon) m_pIcon->release();
    if (m_pRing) m_pRing->release();
}

// --- the target ---

lua_CRVSpriteAI* CRVFlaButton::getTarget() const {
    // The weak reference may still answer after the unit was reused for someone else, so the id
    // stored by setTarget() must match too. Callers have to expect null at any time.
    lua_CRVSpriteAI* hero = m_target.get();
    return hero && hero->getUnitID() == m_lTargetID ? hero : nullptr;
}

// The target changes first, so it holds even when no picture is found. A null hero leaves the icon
// sprite on its bone, where the next call gives it a new frame.
void CRVFlaButton::setTarget(lua_CRVSpriteAI* hero) {
    m_target.reset(hero);
    m_lTargetID = hero ? hero->getUnitID() : 0;
    if (!hero) return;
    const int id = hero->getHeroID() != 0 ? hero->getHeroID() : hero->getArmyTypeID();
    if (id == 0) return;
    char name[64];
    // Ids below 10 get a leading zero: 7 gives "SmallIcon/ui_little_hero07.png", while 123 keeps
    // its three digits.
    std::snprintf(name, sizeof name, "SmallIcon/ui_little_hero%02d.png", id);
    engine::SpriteFrame* frame = frames()->spriteFrameByName(name);
    if (!frame) return;
    if (m_pIcon) {
        m_pIcon->initWithSpriteFrame(frame);
        return;
    }
    m_pIcon = engine::Sprite::createWithSpriteFrame(frame);
    if (!m_pIcon) {
        ENGINE_ASSERT(false, "setTarget ! create icon fail in fla button?");
        return;
    }
    m_pIcon->retain();
    if (engine::Bone* bone = getBone(kIconBone)) bone->addChild(m_pIcon);
}

// --- the progress ---

void CRVFlaButton::updateProgress(float amount) {
    if (!getActive() || m_nRemandCount != 0 || !m_bNormal || !getTarget() || !m_pRing) return;
    const float progress = std::clamp(m_fProgress + amount * 0.75f, 0.0f, kFullProgress);
    // The exact comparison works because the clamp yields kFullProgress itself once the sum
    // reaches it.
    if (m_fProgress == kFullProgress) return;
    m_fProgress = progress;
    // The running fill is replaced, not joined, and the new one starts from the percentage shown
    // now, so quick calls do not make the ring jump.
    m_pRing->stopActionByTag(kProgressActionTag);
    engine::Action* fill = engine::Sequence::createWithTwoActions(
        engine::EaseOut::create(engine::ProgressFromTo::create(0.2f, m_pRing->getPercentage(), progress),
                                1.3f),
        engine::CallFunc::create(this, callfunc_selector(CRVFlaButton::updateProgressEnd)));
    fill->setTag(kProgressActionTag);
    m_pRing->runAction(fill);
}

void CRVFlaButton::updateProgressEnd() {
    if (getActive() && m_nRemandCount == 0 && m_pRing && m_pRing->getPercentage() == kFullProgress)
        m_pPendingStep = &CRVFlaButton::step_2_begin;
}

// --- holds, showing, quenching ---

bool CRVFlaButton::remand(bool hold) {
    if (!getActive()) return false;
    if (hold) {
        if (m_nRemandCount++ == 0) step_1_normal();
        return true;
    }
    if (m_nRemandCount > 0) --m_nRemandCount;
    if (m_nRemandCount == 0 && m_fProgress == kFullProgress) step_2_begin();
    return true;
}

void CRVFlaButton::show(bool show) {
    if (getActive() && show) step_4_go();
}

// Quenching plays the defeat step and then clears the flags, holds and progress, so relighting
// starts at normal with an empty ring.
void CRVFlaButton::quench(bool off) {
    setActive(!off);
    if (m_pIcon) m_pIcon->setGray(off);
    if (!off) {
        step_1_normal();
        return;
    }
    step_5_defeat();
    resetButton();
}

// A refusal, whether from a hold, a missing target or the hero, returns before anything changes,
// so the progress and the ready state stay for another try.
bool CRVFlaButton::go() {
    if (m_nRemandCount > 0) return false;
    lua_CRVSpriteAI* hero = getTarget();
    if (!hero) {
        ENGINE_ASSERT(false, "go ! no target?");
        return false;
    }
    // Announced only once the hero has taken the wake.
    if (!hero->waking()) return false;
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::WakeButtonGo, hero);
    if (m_pRing) {
        m_fProgress = 0;
        m_pRing->setPercentage(0);
    }
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->pauseNode(hero, false);
    step_4_go();
    if (CRVSound* sounds = lua_CRVSoundCatch::share()->getPublic()) sounds->playCustomSound("ClickWake");
    return true;
}

void CRVFlaButton::resetButton() {
    m_nRemandCount = 0;
    m_bNormal = false;
    m_bReady = false;
    if (!m_pRing) return;
    m_fProgress = 0;
    m_pRing->stopActionByTag(kProgressActionTag);
    m_pRing->setPercentage(0);
}

// --- the steps ---

void CRVFlaButton::playStep(int actionId, bool normal, bool ready) {
    changeAction(actionId);
    m_bNormal = normal;
    m_bReady = ready;
}

bool CRVFlaButton::step_1_normal() {
    playStep(kActionNormal, true, false);
    return true;
}

bool CRVFlaButton::step_2_begin() {
    playStep(kActionBegin, false, true);
    return true;
}

// With auto wake on in a running battle the hero is woken here instead of waiting in the loop for
// a tap.
bool CRVFlaButton::step_3_loop() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field && field->getState() == lua_RVBattleField::Playing && field->isAutoWake()) {
        go();
        return true;
    }
    playStep(kActionLoop, false, true);
    return true;
}

bool CRVFlaButton::step_4_go() {
    playStep(kActionGo, true, false);
    return true;
}

// Leaves both flags as they are; quench() clears them through resetButton() right after.
bool CRVFlaButton::step_5_defeat() {
    changeAction(kActionDefeat);
    return true;
}

// --- touch ---

bool CRVFlaButton::containsTouchLocation(engine::Touch* touch) {
    return getCollisionRect(this, 0).containsPoint(convertTouchToNodeSpace(touch));
}

bool CRVFlaButton::enableTouchForBattle() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return getTarget() && getActive() && m_nRemandCount == 0 && m_bReady && getEnableLuaTouch() && field &&
           field->getState() == lua_RVBattleField::Playing && !field->isAutoWake();
}

bool CRVFlaButton::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!containsTouchLocation(touch) || !enableTouchForBattle() || !isAllParentVisible(this)) return false;
    CRVAudioEngine::sharedEngine()->playEffect(kPressSound, false);
    m_bIsTouched = true;
    return true;
}

void CRVFlaButton::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!m_bIsTouched) return;
    m_bIsTouched = false;
    // The conditions are tested again because a hold, the end of the battle or the loss of the
    // hero may have come between press and release. Lifting the finger outside the button cancels
    // the tap.
    if (containsTouchLocation(touch) && enableTouchForBattle()) go();
}

// --- unit overrides ---

void CRVFlaButton::update(float dt) {
    CRVProperty::update(dt);
    if (!m_pPendingStep) return;
    const Step step = m_pPendingStep;
    // The step is forgotten only if it is still the one pending, so a different step requested
    // while it ran is kept for the next update.
    if ((this->*step)() && m_pPendingStep == step) m_pPendingStep = nullptr;
}

// Begin is followed by loop and go by normal. The follower is only noted here and played from
// update(), not from inside the animation's callback.
void CRVFlaButton::onActionFinish(engine::Node* node, int actionId) {
    if (actionId == kActionGo) m_pPendingStep = &CRVFlaButton::step_1_normal;
    if (actionId == kActionBegin) m_pPendingStep = &CRVFlaButton::step_3_loop;
    CRVProperty::onActionFinish(node, actionId);
}

void CRVFlaButton::createRing() {
    // The button may enter the scene several times; the ring is made once and keeps its
    // percentage.
    if (m_pRing) return;
    engine::SpriteFrame* frame = frames()->spriteFrameByName(kRingFrame);
    engine::Sprite* picture = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!picture) return;
    m_pRing = engine::ProgressTimer::create(picture);
    if (!m_pRing) return;
    m_pRing->retain();
    // The half turn moves the point where the fill starts to the opposite side of the ring.
    m_pRing->setRotation(180);
    m_pRing->setPercentage(0);
    if (engine::Bone* bone = getBone(kRingBone)) bone->addChild(m_pRing);
}

void CRVFlaButton::onEnter() {
    CRVProperty::onEnter();
    enterWithHost(this);
    registerWithTouchDispatcher();
    step_1_normal();
    createRing();
}

void CRVFlaButton::onExit() {
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CRVProperty::onExit();
}

// Unlike reset(), keeps the target.
void CRVFlaButton::recover() {
    CRVProperty::recover();
    resetButton();
}

void CRVFlaButton::reset() {
    CRVProperty::reset();
    resetButton();
    m_pPendingStep = nullptr;
    setTarget(nullptr);
}

engine::Object* CRVFlaButton::copyWithZone(engine::CopyZone* zone) {
    // Declared outside the if because zone may point to it until the base class has finished
    // copying. A subclass that already put its own object into the zone skips the creation.
    engine::CopyZone own;
    if (!zone || !zone->object) {
        auto* copy = new CRVFlaButton();
        copy->Lua_ArmSprite::init();
        own.object = copy;
        zone = &own;
    }
    return CRVProperty::copyWithZone(zone);
}
