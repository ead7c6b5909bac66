#pragma once

#include "engine/base/Geometry.h"
#include "engine/director/TouchDelegate.h"
#include "src/ui/lua_TouchInterface.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

// The touch delegate of nodes that are not delegates themselves: the
// script touch mixin plus the rules that make buttons feel right: the
// switch for all button touches, the single-touch lock shared by the nodes
// wired to it, a per-node cool time, scroll-aware press cancelling and the
// click sound.
class lua_TouchProxy : public engine::TouchDelegate, public lua_TouchInterface {
public:
    // Milliseconds of a wrapping tick (lua_system::getTicketCount).
    using TickSource = int (*)();

    // A lock older than this is stale and released by the next press.
    static constexpr int kSoleTouchLockMs = 500;

    lua_TouchProxy() = default;
    ~lua_TouchProxy() override = default;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    virtual int getObject(lua_State* L);
    // Press hooks: after an accepted began, after every handled end.
    virtual void CallFuncTouchBegan() {}
    virtual void CallFuncTouchEnded() {}
    void touchDelegateRetain() override;
    void touchDelegateRelease() override;
    virtual void registerWithTouchDispatcher();
    virtual bool checkParentState() { return true; }

    engine::Node* getHostNode() const { return m_pHostNode; }
    void setHostNode(engine::Node* node) { m_pHostNode = node; }
    int getCoolTime() const { return m_nCoolTime; }
    void setCoolTime(int ms) { m_nCoolTime = ms; }
    // Script form: SetCoolTime(ms).
    int SetCoolTime(lua_State* L);
    bool isMultipleTouch() const { return m_bMultipleTouch; }
    void setMultipleTouch(bool multiple) { m_bMultipleTouch = multiple; }
    // Wires the single-touch lock to a shared holder and time.
    void checkGlobalSoleTouch(engine::Node** holder, int* time) {
        m_ppLockHolder = holder;
        m_pLockTime = time;
    }

    static bool m_bEnableAllButtonTouch;
    static void setTickSource(TickSource source) { s_tickSource = source; }
    static int now();

    // The host's enter step: scroll state, host, has-function flags.
    void enterWithHost(engine::Node* host);

protected:
    bool lockWired() const { return m_ppLockHolder && m_pLockTime; }
    bool refuse(engine::Touch* touch);

    engine::Point m_obStartLocation;
    int m_nCoolTime = 0;
    int m_lLastBeginTime = -1;
    int m_lLastEndTime = -1;
    bool m_bMultipleTouch = false;
    engine::Node* m_pHostNode = nullptr;
    int* m_pLockTime = nullptr;
    engine::Node** m_ppLockHolder = nullptr;

    static TickSource s_tickSource;
};

// Script global "enableAllButtonTouch"(flag).
int scriptEnableAllButtonTouch(lua_State* L);
