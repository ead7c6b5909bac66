/*
 * Draws a unit's HP with a progress timer in place of the base's scaled colour layer. The base
 * class still decides when to show, refresh and hide; the overrides here turn its 0 to 1 share
 * into the timer's 0 to 100 and spread opacity over the picture parts. A picture whose frame is
 * not loaded is left out, and without the value picture the bar has no timer and does not animate.
 */
#include "src/battle/field/CRVBloodProgress.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/Sequence.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ProgressFromTo.h"
#include "engine/ui/ProgressTimer.h"

namespace {

constexpr float kEaseRate = 1.3f;

// A sprite of the named frame, or null when no such frame is loaded.
engine::Sprite* frameSprite(const char* name) {
    if (!engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)) return nullptr;
    return engine::Sprite::createWithSpriteFrameName(name);
}

} // namespace

CRVBloodProgress* CRVBloodProgress::createBlood(CRVBloodHost* host, float scale) {
    auto* bar = new CRVBloodProgress();
    bar->onInit(scale);
    bar->setHostObj(host);
    bar->ignoreAnchorPointForPosition(false);
    return bar;
}

void CRVBloodProgress::onInit(float scale) {
    initWithColor(engine::Color4B{0, 0, 0, 0}, 20, 20);
    if (engine::Sprite* background = frameSprite("battle_headsculpture_hero04.png")) {
        background->setPosition(engine::Point(10, 10));
        addChild(background, 100);
        m_pBackground = background;
    }
    if (engine::Sprite* value = frameSprite("battle_headsculpture_hero03.png")) {
        engine::ProgressTimer* timer = engine::ProgressTimer::create(value);
        timer->setType(engine::ProgressTimer::kTypeBar);
        timer->setMidpoint(engine::Point(0, 0));
        timer->setBarChangeRate(engine::Point(1, 0));
        timer->setPosition(engine::Point(10, 10));
        addChild(timer, 200);
        m_pProgressTimer = timer;
        // The base's refreshToPercent returns early while m_pValueBar is null, so it must point at
        // the timer too for refreshes to get through.
        m_pValueBar = timer;
    }
    if (engine::Sprite* overlay = frameSprite("battle_headsculpture_hero02.png")) {
        overlay->setPosition(engine::Point(10, 12.5f));
        addChild(overlay, 300);
        m_pOverlay = overlay;
    }
    setOpacityModifyRGB(false);
    resetBlood();
    // Comes after the parts are added, since setOpacity reaches just those that exist by then.
    setOpacity(0);
    setInitialScale(scale);
}

void CRVBloodProgress::setInitialScale(float scale) {
    setScale(scale);
    m_fScale = scale;
}

void CRVBloodProgress::reset() {
    CRVBloodReservoir::reset();
    setScale(m_fScale);
}

void CRVBloodProgress::resetBlood() {
    if (!m_pProgressTimer) return;
    m_pProgressTimer->stopActionByTag(kValueActionTag);
    m_pProgressTimer->setPercentage(100);
}

float CRVBloodProgress::getBloodPercent() {
    return m_pProgressTimer ? m_pProgressTimer->getPercentage() : 1.0f;
}

bool CRVBloodProgress::refreshBlood(float percent) {
    if (!m_pProgressTimer) return false;
    m_pProgressTimer->stopActionByTag(kValueActionTag);
    // Starts from the percentage now on display, so a change in mid-animation goes on without a
    // jump: with 80 shown and a share of 0.5 it runs from 80 to 50.
    auto* progress =
        engine::ProgressFromTo::create(kValueTime, m_pProgressTimer->getPercentage(), percent * 100);
    engine::Action* sequence = engine::Sequence::createWithTwoActions(
        engine::EaseOut::create(progress, kEaseRate),
        engine::CallFunc::create(this, callfunc_selector(CRVBloodProgress::refreshBloodEnd)));
    sequence->setTag(kValueActionTag);
    m_pProgressTimer->runAction(sequence);
    return true;
}

uint8_t CRVBloodProgress::getOpacity() const {
    return m_nOwnOpacity;
}

void CRVBloodProgress::setOpacity(uint8_t opacity) {
    // The layer's own opacity is left alone, so its fill stays transparent; getOpacity answers
    // from this copy.
    m_nOwnOpacity = opacity;
    setPartOpacity(m_pBackground, opacity);
    setPartOpacity(m_pOverlay, opacity);
    setPartOpacity(m_pProgressTimer, opacity);
}
