/*
 * Decides which touches on a host node reach its Lua handlers and when a release plays the click
 * sound. ccTouchBegan runs a chain of checks, from the global switch and visibility through the
 * shared lock, hit test and cool time, before the script's begin function has its say; the moved,
 * ended and cancelled handlers then follow up an accepted press. A host must be set first, as
 * enterWithHost does, because presses are turned down without one.
 */
#include "src/ui/lua_TouchProxy.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/core/system/lua_system.h"

#include <cstdint>

using engine::Node;
using engine::Touch;

bool lua_TouchProxy::m_bEnableAllButtonTouch = true;
lua_TouchProxy::TickSource lua_TouchProxy::s_tickSource = nullptr;

int lua_TouchProxy::now() {
    return s_tickSource ? s_tickSource() : lua_system::getTicketCount();
}

namespace {
float frameWidth() {
    engine::Director* director = engine::Director::sharedDirector();
    if (engine::GLView* view = director->getOpenGLView()) return view->getFrameSize().width;
    return director->getWinSize().width;
}
} // namespace

void lua_TouchProxy::enterWithHost(Node* host) {
    setInScrollLayer(Node::checkInScrollLayer(host));
    m_pHostNode = host;
    CheckExistLuaTouchFunction();
}

// Unlike the plain false returns in ccTouchBegan, this also marks the touch as blocked; it serves
// presses that passed the hit test but fell to the cool time or to the script's answer.
bool lua_TouchProxy::refuse(Touch* touch) {
    touch->setBlocked(1);
    return false;
}

bool lua_TouchProxy::ccTouchBegan(Touch* touch, engine::Event*) {
    if (!m_bEnableAllButtonTouch) return false;
    if (!m_pHostNode || !m_pHostNode->isVisible() || !Node::isAllParentVisible(m_pHostNode)) return false;
    const int tick = now();
    if (lockWired() && *m_ppLockHolder) {
        // A lock taken at tick 1000 turns presses away up to and including 1500; at 1501 it is
        // dropped and the press goes on.
        if (tick <= *m_pLockTime + kSoleTouchLockMs) return false;
        *m_ppLockHolder = nullptr;
    }
    if (!getEnableLuaTouch()) return false;
    if (!containsTouchLocation(touch)) return false;
    if (!m_bMultipleTouch && m_bHasBegin) {
        // When the tick has wrapped below the stored time, restarting from now keeps the gap from
        // going negative and refusing presses until the tick catches up.
        if (m_lLastBeginTime > tick) m_lLastBeginTime = tick;
        if (m_lLastBeginTime >= 1) {
            const long gap = static_cast<long>(tick) - m_lLastBeginTime;
            engine::log("===============nTouchTime - nTouchTimePrevious:%ld", gap);
            if (gap < m_nCoolTime) return refuse(touch);
        }
        // Presses refused above do not get here, so repeated taps do not extend the wait.
        m_lLastBeginTime = tick;
    }
    if (m_bInScrollLayer) {
        m_bIsTouched = true;
        m_obStartLocation = touch->getStartLocationInView();
    }
    // Without a begin function, having an end function is enough to accept the press.
    const bool accepted = m_bHasBegin ? callLuaTouchBegin(touch) : m_bHasEnd;
    if (!accepted) return refuse(touch);
    if (lockWired()) {
        *m_ppLockHolder = m_pHostNode;
        *m_pLockTime = tick;
    }
    CallFuncTouchBegan();
    return true;
}

void lua_TouchProxy::ccTouchMoved(Touch* touch, engine::Event*) {
    if (m_bInScrollLayer) {
        if (!m_bIsTouched) return;
        // On a frame 750 wide, drifting more than 7.5 from the start gives up the press, and it
        // stays given up because later moves return early.
        if (m_obStartLocation.distance(touch->getLocationInView()) > 0.01f * frameWidth()) {
            m_bIsTouched = false;
            return;
        }
    } else if (!containsTouchLocation(touch)) {
        m_bIsTouched = false;
        return;
    }
    if (m_bHasMove) callLuaTouchMove(touch);
}

void lua_TouchProxy::ccTouchEnded(Touch* touch, engine::Event*) {
    // Freed before the cool-time return below, or other nodes on the lock would have to wait until
    // it went stale.
    if (lockWired()) *m_ppLockHolder = nullptr;
    if (!m_bMultipleTouch && m_bHasEnd) {
        const int tick = now();
        if (m_lLastEndTime > tick) m_lLastEndTime = tick;
        if (m_lLastEndTime > 0) {
            const long gap = static_cast<long>(tick) - m_lLastEndTime;
            engine::log("===============nTouchTime - nTouchTimePrevious:%ld", gap);
            if (gap < m_nCoolTime) return;
        }
        m_lLastEndTime = tick;
    }
    bool result = false;
    if (m_bInScrollLayer) {
        if (m_bIsTouched) {
            engine::log("lua_TouchProxy::ccTouchEnded m_bIsTouched=%d %llx %d", 1,
                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)), 1);
            m_bIsTouched = false;
            result = m_bHasEnd && callLuaTouchEnd(touch, nullptr);
        } else {
            result = callLuaTouchEndEx(touch);
        }
    } else {
        result = m_bHasEnd && callLuaTouchEnd(touch, nullptr);
    }
    CallFuncTouchEnded();
    if (result && containsTouchInNode(m_pHostNode, touch)) playTouchSound(m_pHostNode);
}

void lua_TouchProxy::ccTouchCancelled(Touch* touch, engine::Event* event) {
    // Going on to ccTouchEnded would clear a lock that another node now holds.
    if (lockWired() && *m_ppLockHolder != m_pHostNode) return;
    ccTouchEnded(touch, event);
}

int lua_TouchProxy::getObject(lua_State* L) {
    lua_pushlightuserdata(L, m_pHostNode);
    return 1;
}

void lua_TouchProxy::touchDelegateRetain() {
    if (m_pHostNode) m_pHostNode->retain();
}

void lua_TouchProxy::touchDelegateRelease() {
    if (m_pHostNode) m_pHostNode->release();
}

void lua_TouchProxy::registerWithTouchDispatcher() {
    const std::string priority = m_pHostNode ? m_pHostNode->getTouchPriorityStr(true) : std::string();
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, priority, !Node::checkInScrollLayer(m_pHostNode));
}

int lua_TouchProxy::SetCoolTime(lua_State* L) {
    m_nCoolTime = static_cast<int>(lua_tonumber(L, 1));
    return 0;
}

// By Lua truth: 0 and "false" are true, only false and nil switch off.
int scriptEnableAllButtonTouch(lua_State* L) {
    lua_TouchProxy::m_bEnableAllButtonTouch = lua_toboolean(L, 1) != 0;
    return 0;
}
