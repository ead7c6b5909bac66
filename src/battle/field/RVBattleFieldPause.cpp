/*
 * Pauses and resumes the battle, at once or by request. pauseGame acts immediately on the
 * interface, both pause nodes and the field's own actions, while onPauseGame only queues a request
 * in m_asyncApply, and onPauseBattle applies the queue in order of arrival.
 */
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/base/ScriptUserdata.h"
#include "src/battle/field/BattlePause.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVPotionManager.h"
#include "src/binding/lua_tobooleanEx.h"

void lua_RVBattleField::pauseGame(bool pause, bool pauseUI) {
    m_bPaused = pause;
    onPauseUI(pauseUI);
    if (m_pMapPauseNode) m_pMapPauseNode->pause(pause);
    if (m_pUIPauseNode) m_pUIPauseNode->pause(pause);
    pause_actions(this, pause);
}

int lua_RVBattleField::_Lua_PauseGame(lua_State* L) {
    const bool pause = lua_tobooleanEx(L, 1);
    // With a single argument the interface follows the battle's pause.
    pauseGame(pause, lua_gettop(L) >= 2 ? lua_tobooleanEx(L, 2) : pause);
    return 0;
}

void lua_RVBattleField::onPauseUI(bool pause) {
    CRVPotionManager::share()->setPausePotion(pause);
    CRVBattleArmyServices::shared()->setGroupsCanUpdate(!pause);
}

bool lua_RVBattleField::onPauseGame(bool pause, const CRVPauseNode::NodeSet* exempt) {
    PauseDelay request;
    // The set is copied, so the caller's may be gone when the request is applied.
    if (exempt) request.m_setExempt = *exempt;
    request.m_bPause = pause;
    return m_asyncApply.schedulePauseBattle(request);
}

void lua_RVBattleField::onPauseBattle() {
    for (const PauseDelay& request : m_asyncApply.m_lstPauseDelay) {
        // An empty set stands for no exemptions and is passed as null.
        const CRVPauseNode::NodeSet* exempt = request.m_setExempt.empty() ? nullptr : &request.m_setExempt;
        if (m_pMapPauseNode) m_pMapPauseNode->pause(request.m_bPause, exempt);
        if (m_pUIPauseNode) m_pUIPauseNode->pause(request.m_bPause, exempt);
    }
}

void lua_RVBattleField::pauseNode(engine::Node* node, bool pause) {
    // Nodes the map's pause node does not take are paused directly.
    if (m_pMapPauseNode && m_pMapPauseNode->pauseNode(node, pause)) return;
    pause_node(node, pause);
}

int lua_RVBattleField::pauseNode(lua_State* L) {
    pause_node(engine::checkScriptArg<engine::Node>(L, 1, "Node"), lua_tobooleanEx(L, 2));
    return 0;
}
