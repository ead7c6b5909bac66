#include "src/battle/field/CRVLuaSleep.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// More sleeping coroutines than any battle's plots run at once.
constexpr size_t kMaxSleeps = 4096;

// The live sleep nodes, so that a closing main state takes its coroutines
// from each of them.
std::vector<CRVLuaSleep*>& liveNodes() {
    static std::vector<CRVLuaSleep*> nodes;
    return nodes;
}

lua_State* mainStateOf(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    return main;
}

} // namespace

CRVLuaSleep* CRVLuaSleep::node() {
    auto* sleep = new CRVLuaSleep();
    sleep->init();
    sleep->autorelease();
    return sleep;
}

CRVLuaSleep::CRVLuaSleep() {
    liveNodes().push_back(this);
    lua_managerEx::addCloseListener(&CRVLuaSleep::stateClosing);
}

CRVLuaSleep::~CRVLuaSleep() {
    clear();
    std::erase(liveNodes(), this);
}

void CRVLuaSleep::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

// Sleeps do not outlive the battle scene they were made in.
void CRVLuaSleep::onExit() {
    unscheduleUpdate();
    clear();
    engine::Node::onExit();
}

void CRVLuaSleep::update(float dt) {
    m_fClock += dt;
    dealWithSleep();
}

bool CRVLuaSleep::doSleep(lua_State* thread, float seconds, int32_t id) {
    if (!thread || lua_pushthread(thread) == 1) {
        if (thread) lua_pop(thread, 1);
        ENGINE_ASSERT(false, "");
        return false;
    }
    if (getSleepCount() >= kMaxSleeps) {
        lua_pop(thread, 1);
        ENGINE_ASSERT(false, "too many sleeping coroutines");
        return false;
    }
    CRVLevelMachineSleep entry;
    entry.m_fStart = m_fClock;
    entry.m_fDuration = seconds;
    entry.m_nId = id;
    entry.m_pMainState = mainStateOf(thread);
    entry.m_nThreadRef = luaL_ref(thread, LUA_REGISTRYINDEX);
    m_lstSleep.push_back(entry);
    return true;
}

void CRVLuaSleep::walkUp(int32_t id) {
    for (CRVLevelMachineSleep& entry : m_lstSleep) {
        if (entry.m_bDone || entry.m_nId != id || entry.m_fDuration == 0) continue;
        entry.m_fDuration = 0;
        engine::log("walkUp");
    }
}

// An entry is marked done before its coroutine runs: what the coroutine
// does to the list (new sleeps at the end, a clear) leaves the walk valid,
// and the walk removes the done entries once it is over.
void CRVLuaSleep::dealWithSleep() {
    if (m_bWalking) return;
    engine::RefPtr<CRVLuaSleep> keep(this);
    m_bWalking = true;
    for (CRVLevelMachineSleep& entry : m_lstSleep) {
        if (entry.m_bDone || !entry.isDue(m_fClock)) continue;
        entry.m_bDone = true;
        resume(entry);
        engine::log("dealWithSleep timeout!");
    }
    m_bWalking = false;
    m_lstSleep.remove_if([](const CRVLevelMachineSleep& entry) { return entry.m_bDone; });
}

void CRVLuaSleep::resume(CRVLevelMachineSleep& entry) {
    lua_State* main = entry.m_pMainState;
    if (!main || entry.m_nThreadRef == LUA_NOREF) return;
    lua_rawgeti(main, LUA_REGISTRYINDEX, entry.m_nThreadRef);
    lua_State* thread = lua_tothread(main, -1);
    lua_pop(main, 1);
    // Only a coroutine suspended in its sleep may be resumed: one that
    // never managed to yield, or that runs again, is left alone.
    if (thread && lua_status(thread) == LUA_YIELD) {
        const int status = lua_resume(thread, nullptr, 0);
        if (status != LUA_OK && status != LUA_YIELD) {
            const char* message = lua_tostring(thread, -1);
            const std::string text = std::string("sleep: ") + (message ? message : "error");
            engine::log("%s", text.c_str());
            printToSystemErrorLog(text.c_str());
        }
        if (status != LUA_YIELD) lua_settop(thread, 0);
    }
    forget(entry);
}

void CRVLuaSleep::forget(CRVLevelMachineSleep& entry) {
    if (entry.m_pMainState && entry.m_nThreadRef != LUA_NOREF)
        luaL_unref(entry.m_pMainState, LUA_REGISTRYINDEX, entry.m_nThreadRef);
    entry.m_nThreadRef = LUA_NOREF;
    entry.m_pMainState = nullptr;
}

void CRVLuaSleep::clear() {
    for (CRVLevelMachineSleep& entry : m_lstSleep) {
        forget(entry);
        entry.m_bDone = true;
    }
    if (!m_bWalking) m_lstSleep.clear();
}

size_t CRVLuaSleep::getSleepCount() const {
    return static_cast<size_t>(
        std::count_if(m_lstSleep.begin(), m_lstSleep.end(),
                      [](const CRVLevelMachineSleep& entry) { return !entry.m_bDone; }));
}

bool CRVLuaSleep::hasSleep(int32_t id) const {
    return std::any_of(m_lstSleep.begin(), m_lstSleep.end(), [id](const CRVLevelMachineSleep& entry) {
        return !entry.m_bDone && entry.m_nId == id;
    });
}

// The state is still open: its references are given back.
void CRVLuaSleep::dropEntriesOf(lua_State* closing) {
    for (CRVLevelMachineSleep& entry : m_lstSleep) {
        if (entry.m_bDone || entry.m_pMainState != closing) continue;
        forget(entry);
        entry.m_bDone = true;
    }
    if (!m_bWalking) m_lstSleep.remove_if([](const CRVLevelMachineSleep& entry) { return entry.m_bDone; });
}

void CRVLuaSleep::stateClosing(lua_State* closing) {
    for (CRVLuaSleep* sleep : liveNodes())
        sleep->dropEntriesOf(closing);
}
