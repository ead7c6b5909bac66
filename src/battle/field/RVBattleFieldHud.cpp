// What the battle tells the HUD's scripts of its leadership and the
// dispatch limit.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/battle/field/CRVBattleHudServices.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/FieldCallback.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/core/lua/LuaCall.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/ui/ProgressTimer.h"

#include <climits>

// Keeps the value between 0 and the maximum and tells the HUD of each call with a nonzero delta.
// With 5 of 10, a delta of -8 gives 0 and a delta of 7 gives 10.
int lua_RVBattleField::modifyLeaderShip(int delta) {
    if (delta == 0) return m_nLeaderShip;
    if (delta < 0) {
        m_nLeaderShip = m_nLeaderShip + delta < 0 ? 0 : m_nLeaderShip + delta;
        // Spending starts the regeneration, which runs until the maximum is reached.
        m_bLeaderShipRegen = true;
    } else {
        // Comparing with the maximum less delta avoids a sum that could overflow for a huge delta;
        // INT_MAX asks for a full refill.
        const bool refill = delta == INT_MAX || m_nLeaderShip > m_nLeaderShipMax - delta;
        m_nLeaderShip = refill ? m_nLeaderShipMax : m_nLeaderShip + delta;
        if (m_nLeaderShip >= m_nLeaderShipMax) {
            m_nLeaderShip = m_nLeaderShipMax;
            m_bLeaderShipRegen = false;
            // The next regeneration then starts with a whole interval.
            m_fLeaderShipTimer = 0;
        }
    }
    CRVBattleHudServices::shared()->leaderShipChanged(this);
    luaUpdateLeaderShip();
    return m_nLeaderShip;
}

void lua_RVBattleField::regenerateLeaderShip(float dt) {
    if (!m_bLeaderShipRegen) return;
    m_fLeaderShipTimer += dt;
    // One point comes back per interval and any excess is dropped: with an interval of 3, a timer
    // at 3.2 restarts from 0.
    if (m_fLeaderShipTimer < static_cast<float>(m_nLeaderShipResume)) return;
    m_fLeaderShipTimer = 0;
    modifyLeaderShip(1);
}

void lua_RVBattleField::luaUpdateLeaderShip() {
    lua_State* L = FieldCallback::state();
    if (!L) return;
    if (FieldCallback::getIntoField(this, "updateLeaderShip")) {
        lua_pushinteger(L, m_nLeaderShipMax);
        lua_pushinteger(L, m_nLeaderShip);
        FieldCallback::callInField(L, 2, 0);
        FieldCallback::getOutOfField(L);
        return;
    }
    // Without a function in the callback object the global one is tried. Restoring the top clears
    // a value that is no function as well as anything the call left.
    const int top = lua_gettop(L);
    lua_getglobal(L, "updateLeaderShip");
    if (lua_isfunction(L, -1)) {
        lua_pushinteger(L, m_nLeaderShipMax);
        lua_pushinteger(L, m_nLeaderShip);
        klua_callk(L, 2, 0);
    }
    lua_settop(L, top);
}

bool lua_RVBattleField::checkDispatchNumLimit() {
    // A negative limit means no limit.
    if (m_nDispatchLimit < 0) return true;
    CRVGangUp::UnitList units;
    if (m_pArmy) m_pArmy->getFormationUnits(units);
    // With a limit of 5, four units in formation still allow a dispatch; at five the scripts are
    // told and the answer is false. No army counts as zero units.
    if (static_cast<int>(units.size()) < m_nDispatchLimit) return true;
    lua_State* L = FieldCallback::state();
    if (L && FieldCallback::getIntoField(this, "showDispatchNumLimit")) {
        lua_pushinteger(L, m_nDispatchLimit);
        FieldCallback::callInField(L, 1, 0);
        FieldCallback::getOutOfField(L);
    }
    return false;
}

namespace {

constexpr int kBlackCoverTag = 35001;
constexpr float kFullWake = 100.0f;
constexpr float kEmptyWake = 0.001f;

} // namespace

void lua_RVBattleField::setBlackLayerFadeOut(float delay, float duration) {
    engine::Node* hud = getGameUILayer();
    engine::Node* cover = hud ? hud->getChildByTag(kBlackCoverTag) : nullptr;
    // The sequence ends by hiding the cover, so a later call finds it invisible and does nothing.
    if (!cover || !cover->isVisible()) return;
    cover->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::FadeOut::create(duration), engine::Hide::create()}));
}

int lua_RVBattleField::getIntervalFromStartUpdate() const {
    // Counted in director steps, not in seconds.
    return engine::Director::sharedDirector()->getStepCount() - m_nStartStep;
}

namespace {

// Holds the new object and lets the old one go.
template <class T> void hold(T*& field, T* object) {
    // Retained before the old one is released, so passing the object already held cannot destroy
    // it.
    if (object) object->retain();
    if (field) field->release();
    field = object;
}

} // namespace

void lua_RVBattleField::setWakeGauge(engine::ProgressTimer* gauge, engine::Node* icon) {
    hold(m_pWakeProgress, gauge);
    hold(m_pWakeIcon, icon);
}

void lua_RVBattleField::setBossBars(lua_CRVMultilayerBlood* blood, lua_CRVMultilayerBlood* fury) {
    hold(m_pBloodReservoir, blood);
    hold(m_pFuryReservoir, fury);
}

float lua_RVBattleField::getWakeProgress() const {
    return m_pWakeProgress ? m_pWakeProgress->getPercentage() : 0;
}

void lua_RVBattleField::addWakeProgress(float delta) {
    if (!m_pWakeProgress) return;
    const float p = m_pWakeProgress->getPercentage() + delta;
    // A sum of 105 is cut to 100 and shows the icon; one below 0.001 becomes 0 and hides it.
    // Values between the bounds leave the icon as it is.
    if (p > kFullWake) {
        m_pWakeProgress->setPercentage(kFullWake);
        if (m_pWakeIcon) m_pWakeIcon->setVisible(true);
    } else if (p < kEmptyWake) {
        m_pWakeProgress->setPercentage(0);
        if (m_pWakeIcon) m_pWakeIcon->setVisible(false);
    } else {
        m_pWakeProgress->setPercentage(p);
    }
}
