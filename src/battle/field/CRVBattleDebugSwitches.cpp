/*
 * Turns the numbered buttons of the cheat panel into changes of the battle's debug state.
 * testButton checks that the panel is enabled and passes the number to act, which sets a debug
 * status, flips a flag, changes the time scale or toggles waiting. The flags live in one shared
 * object that reset throws away. The answer is 1 for on and -1 for off, or 0 when the button has
 * no state to report.
 */
#include "src/battle/field/CRVBattleDebugSwitches.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaCall.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

std::unique_ptr<CRVBattleDebugSwitches> s_share;

// There is no entry for 8; statusName answers an empty text for it as for other unknown numbers.
const std::map<int, const char*>& statusNames() {
    static const std::map<int, const char*> names = {
        {0, "Normal"}, {1, "Coma"},   {2, "Burn"},      {3, "Freezing"}, {4, "Paralysing"},
        {5, "Sleep"},  {6, "Terror"}, {7, "Poisoning"}, {9, "Slow"},     {10, "Silence"},
    };
    return names;
}

// Shows a text on the label a script keeps in a global, when there is one.
void showOnLabel(lua_State* L, const char* global, const char* text) {
    if (!L) return;
    // The height is restored at the end on each path, so a missing label or method leaves nothing
    // behind on the script's stack.
    const int top = lua_gettop(L);
    lua_getglobal(L, global);
    if (!lua_isnil(L, -1)) {
        protectedGetField(L, -1, "setString");
        if (lua_isfunction(L, -1)) {
            // The label is pushed again as the method's first argument, making the call
            // setString(label, text), which is why two arguments are announced.
            lua_pushvalue(L, -2);
            lua_pushstring(L, text);
            klua_callk(L, 2, 0);
        }
    }
    lua_settop(L, top);
}

} // namespace

CRVBattleDebugSwitches* CRVBattleDebugSwitches::share() {
    if (!s_share) s_share = std::make_unique<CRVBattleDebugSwitches>();
    return s_share.get();
}

// Pointers obtained from share() before this are no longer valid. The enemy gang source goes with
// the object and must be set again on the new one.
void CRVBattleDebugSwitches::reset() {
    s_share.reset();
}

const char* CRVBattleDebugSwitches::statusName(int status) {
    auto it = statusNames().find(status);
    return it == statusNames().end() ? "" : it->second;
}

int CRVBattleDebugSwitches::flip(bool& flag) {
    flag = !flag;
    return flag ? 1 : -1;
}

bool CRVBattleDebugSwitches::isPanelEnabled() {
    // A missing rule set or item counts as off. The rules are asked on each press, not once at the
    // start.
    CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* stage = rules ? rules->find("Stage") : nullptr;
    return stage && stage->getBool(kPanelKey, 1, false);
}

int CRVBattleDebugSwitches::testButton(lua_State* L, lua_RVBattleField* field, int n) {
    if (!isPanelEnabled()) {
        engine::log("testButton(%d): the test panel is off (\"%s\" of \"Stage\")", n, kPanelKey);
        return 0;
    }
    return act(L, field, n);
}

void CRVBattleDebugSwitches::changeTimeScale(lua_State* L, float delta) {
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // Stops at 0, since time must not run backwards: 0.1 less 0.2 gives 0, shown as "0.00".
    const float scale = std::max(scheduler->getTimeScale() + delta, 0.0f);
    scheduler->setTimeScale(scale);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", scale);
    showOnLabel(L, "ttfTestScaleNum", text);
}

void CRVBattleDebugSwitches::setStatus(lua_State* L, int status) {
    m_nDebugStatus = status;
    showOnLabel(L, "ttfTestStatus", statusName(status));
}

int CRVBattleDebugSwitches::act(lua_State* L, lua_RVBattleField* field, int n) {
    // Looked up before the switch below, so these numbers need no case there. Button 14, for
    // example, stores status 2 and shows "Burn". Number 18 is in neither place and answers 0.
    static const std::map<int, int> statusOfSwitch = {{13, 0}, {14, 2}, {15, 3},  {16, 4}, {17, 1},
                                                      {19, 7}, {20, 5}, {21, 10}, {22, 9}, {23, 6}};
    if (auto it = statusOfSwitch.find(n); it != statusOfSwitch.end()) {
        setStatus(L, it->second);
        return 0;
    }
    switch (n) {
    case 1:
        changeTimeScale(L, 0.2f);
        return 0;
    case 2:
        changeTimeScale(L, -0.2f);
        return 0;
    case 3:
        // The three drawing flags flip without reporting their new state, unlike the flags from 6
        // on that return flip's answer.
        flip(m_bDebugDrawGang);
        return 0;
    case 4:
        flip(m_bDebugDrawUnit);
        return 0;
    case 5:
        flip(m_bDebugDrawCamera);
        return 0;
    case 6:
        return flip(m_bDebugTroopsOneHit);
    case 7:
        return flip(m_bDebugSpare1);
    case 8:
        return flip(m_bDebugMaxDamage);
    case 9: {
        CRVGangUp* army = field ? field->getArmy() : nullptr;
        if (!army) return 0;
        field->waiting(!army->isWaiting());
        // Read again after the field has handled the toggle, so the answer is the state the army
        // is really in.
        return army->isWaiting() ? 1 : -1;
    }
    case 10:
        flip(m_bDebugStats);
        engine::Director::sharedDirector()->setDisplayStats(m_bDebugStats);
        return 0;
    case 11:
        // Each gang is toggled from its own state, so a waiting gang sets off while a moving one
        // stops. The answer follows the flag, which flips even when no source is set or there are
        // no gangs.
        if (m_enemyGangs)
            for (CRVGangUp* gang : m_enemyGangs())
                gang->waiting(!gang->isWaiting());
        return flip(m_bDebugEnemyWaiting);
    case 12:
        return flip(m_bDebugSpare2);
    case 24:
        return flip(m_bDebugTroopsTakeOne);
    default:
        return 0;
    }
}
