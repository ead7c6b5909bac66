/*
 * Animates a number on the equipment bar from a node that is never added to the scene. The first
 * share creates the node, enters it by hand and schedules its update; setGoldValue then moves the
 * target, and each update brings the shown value closer and writes it into the bar's label. The
 * icon's pulse runs only while the two values differ. purge undoes the manual entry and gives back
 * the retained bar.
 */
#include "src/battle/army/CRVGoldLabel.h"

#include "src/binding/LunarUserdata.h"
#include "src/core/lua/LuaState.h"

#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/label/LabelProtocol.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kPulseHalf = 0.1f;
constexpr float kPulseScale = 1.4f;
constexpr int kSnapWithin = 100;

// The node bound to a script global of the main state, or null.
engine::Node* globalNode(const char* name) {
    lua_State* L = g_pLuaState;
    if (!L) return nullptr;
    lua_getglobal(L, name);
    // A global that is bound to something other than a node comes back as null through the cast.
    auto* node = dynamic_cast<engine::Node*>(getLunarEngineObject(L, -1));
    lua_pop(L, 1);
    return node;
}

} // namespace

CRVGoldLabel* CRVGoldLabel::m_pMe = nullptr;

CRVGoldLabel* CRVGoldLabel::share() {
    if (!m_pMe) {
        m_pMe = new CRVGoldLabel();
        m_pMe->initialize();
    }
    return m_pMe;
}

void CRVGoldLabel::purge() {
    if (!m_pMe) return;
    CRVGoldLabel* me = m_pMe;
    // Cleared first, so existing() already answers null while the node is being taken down.
    m_pMe = nullptr;
    me->unscheduleUpdate();
    // Pairs with the onEnter call in initialize, since no parent will send it.
    me->onExit();
    if (me->m_pEquipBar) me->m_pEquipBar->release();
    me->m_pEquipBar = nullptr;
    me->release();
}

void CRVGoldLabel::initialize() {
    init();
    // Running without being in the scene, so that its update runs.
    onEnter();
    m_pEquipBar = globalNode(kEquipBarGlobal);
    ENGINE_ASSERT(m_pEquipBar, "CRVGoldLabel: no equipment bar s9EquipBottom");
    if (m_pEquipBar) m_pEquipBar->retain();
    if (engine::Node* icon = goldIcon()) {
        engine::Action* pulse = engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
            engine::ScaleTo::create(kPulseHalf, kPulseScale), engine::ScaleTo::create(kPulseHalf, 1.0f)));
        pulse->setTag(kPulseActionTag);
        icon->runAction(pulse);
        // The pulse waits here until update sees the first difference between shown and target.
        icon->pauseSchedulerAndActions();
    }
    scheduleUpdate();
}

engine::Node* CRVGoldLabel::goldIcon() const {
    return m_pEquipBar ? m_pEquipBar->getChildByTag(kGoldIconTag) : nullptr;
}

void CRVGoldLabel::setGoldValue(int value) {
    if (value > m_nTarget) m_nTarget = value;
}

void CRVGoldLabel::update(float) {
    engine::Node* icon = goldIcon();
    if (m_nShown == m_nTarget) {
        if (icon) {
            icon->pauseSchedulerAndActions();
            // The pause can catch the icon at any size up to 1.4, so the scale is put back by
            // hand.
            icon->setScale(1.0f);
        }
        m_bCounting = false;
        return;
    }
    if (!m_bCounting) {
        if (icon) icon->resumeSchedulerAndActions();
        m_bCounting = true;
    }
    if (std::abs(m_nTarget - m_nShown) < kSnapWithin) {
        m_nShown = m_nTarget;
    } else {
        // With 0 shown and a target of 1000 the frames show 100, 190, 271. The gap is at least 100
        // here, so the integer division never yields a zero step.
        m_nShown += (m_nTarget - m_nShown) / 10;
    }
    showNumber();
}

void CRVGoldLabel::showNumber() {
    auto* label =
        dynamic_cast<engine::LabelProtocol*>(m_pEquipBar ? m_pEquipBar->getChildByTag(kNumberTag) : nullptr);
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_nShown);
    label->setString(text);
}
