/*
 * Moves a cursor along the timing gauge with two chained actions: runComGauge() sends it to the
 * combo marker, and the callback at that point starts the run to the right end. Only after the
 * marker does checkCombo() judge the cursor's position. The gauge and both times should be set
 * before the run starts, since each run reads them when it builds its move. reRunComGauge() breaks
 * off the second run and begins again after a short pulse.
 */
#include "src/ui/CRVGaugeCursor.h"

#include "src/ui/lua_RVGaugeTank.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

namespace {

constexpr float kPulseScale = 1.3f;
constexpr float kPulseTime = 0.2f;

} // namespace

CRVGaugeCursor* CRVGaugeCursor::create(const std::string& frameName, int type) {
    auto* cursor = new CRVGaugeCursor();
    cursor->m_nType = type;
    if (!cursor->initWithSpriteFrameName(frameName)) {
        // Drops the only reference, the one from new, which destroys the half-made cursor.
        cursor->release();
        return nullptr;
    }
    cursor->autorelease();
    return cursor;
}

CRVGaugeCursor* CRVGaugeCursor::create(engine::SpriteFrame* frame, int type) {
    auto* cursor = new CRVGaugeCursor();
    cursor->m_nType = type;
    if (!frame || !cursor->initWithSpriteFrame(frame)) {
        cursor->release();
        return nullptr;
    }
    cursor->autorelease();
    return cursor;
}

void CRVGaugeCursor::setGaugeTime(float comboTime, float actTime) {
    m_fComboTime = comboTime;
    m_fActTime = actTime;
}

// The combo count is left alone, so a streak carries over from one run to the next.
void CRVGaugeCursor::reset() {
    m_bReady = true;
    m_bInAct = false;
    m_bActEnded = false;
    setPositionX(0);
}

void CRVGaugeCursor::runComGauge() {
    reset();
    const float comboX = m_pGauge ? m_pGauge->getComPos().x : 0;
    engine::Action* run = engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(m_fComboTime, engine::Point(comboX, getPosition().y)),
        engine::CallFunc::create(this, callfunc_selector(CRVGaugeCursor::onComEnd)));
    run->setTag(kComboRunTag);
    runAction(run);
    // Must follow reset(), which sets the flag to true.
    m_bReady = false;
}

void CRVGaugeCursor::onComEnd() {
    m_bInAct = true;
    runActGauge();
}

// With the marker at 200, a width of 300 and an act time of 1 s, the cursor covers the last 100
// units in that second.
void CRVGaugeCursor::runActGauge() {
    stopActionByTag(kComboRunTag);
    const float endX = m_pGauge ? m_pGauge->getContentSize().width : 0;
    engine::Action* run = engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(m_fActTime, engine::Point(endX, getPosition().y)),
        engine::CallFunc::create(this, callfunc_selector(CRVGaugeCursor::onActEnd)));
    run->setTag(kActRunTag);
    runAction(run);
}

void CRVGaugeCursor::onActEnd() {
    m_bActEnded = true;
}

// Before the marker the check answers false and keeps the count. After it, hit, hit, miss gives 1,
// 2, 0.
bool CRVGaugeCursor::checkCombo() {
    if (!m_bInAct) return false;
    if (m_pGauge && m_pGauge->isAtCombo(getPosition())) {
        ++m_nComboCount;
        return true;
    }
    m_nComboCount = 0;
    return false;
}

void CRVGaugeCursor::reRunComGauge() {
    stopActionByTag(kActRunTag);
    // Checks made during the 0.4 s pulse are thereby ignored and cannot break the streak.
    m_bInAct = false;
    engine::FiniteTimeAction* pulse = engine::Sequence::createWithTwoActions(
        engine::ScaleTo::create(kPulseTime, kPulseScale), engine::ScaleTo::create(kPulseTime, 1.0f));
    runAction(engine::Sequence::createWithTwoActions(
        pulse, engine::CallFunc::create(this, callfunc_selector(CRVGaugeCursor::runComGauge))));
}

void CRVGaugeCursor::trash() {
    stopActionByTag(kComboRunTag);
    setVisible(false);
}
