#pragma once

namespace engine {
class CallFunc;
}

// A timed change of form ("henshin") that a hero goes through during its
// wake: none (-1) -> prepare (0) -> keeping (1) -> cancel (2) -> none, with
// a callback on each of the four transitions (retained call-function
// actions, each may be null). The owner arms, starts and steps it and
// reads its status to choose its actions.
class CRVHenshin {
public:
    static constexpr int kNone = -1;
    static constexpr int kPrepare = 0;
    static constexpr int kKeeping = 1;
    static constexpr int kCancel = 2;

    CRVHenshin();
    // Releases the callbacks; a state is deleted through this base.
    virtual ~CRVHenshin();
    CRVHenshin(const CRVHenshin&) = delete;
    CRVHenshin& operator=(const CRVHenshin&) = delete;

    // --- virtual, in slot order ---
    // Status none, not running, no callbacks (those held are released).
    virtual void init();
    virtual int getStatus() const { return m_nStatus; }
    // Running, from none.
    virtual void run();

    // Stops running.
    void stepHenshin() { m_bRunning = false; }
    bool isRunning() const { return m_bRunning; }

    // Each releases the old callback and retains the new one (or null).
    void setNoneToPrepareCallback(engine::CallFunc* callback);
    void setPrepareToKeepingCallback(engine::CallFunc* callback);
    void setKeepingToCancelCallback(engine::CallFunc* callback);
    void setCancelToNoneCallback(engine::CallFunc* callback);
    // All four released and cleared.
    void cleanCallBack();

protected:
    // The status becomes status, then its callback runs (kept alive through
    // the call, which may replace it). False when the callback changed the
    // state under the step that fired it (it restarted, stopped or
    // re-armed it), so that the step goes no further.
    bool enter(int status, engine::CallFunc* callback);

    int m_nStatus = kNone;
    bool m_bRunning = false;
    engine::CallFunc* m_pNoneToPrepare = nullptr; // retained
    engine::CallFunc* m_pPrepareToKeeping = nullptr;
    engine::CallFunc* m_pKeepingToCancel = nullptr;
    engine::CallFunc* m_pCancelToNone = nullptr;

private:
    unsigned m_uGeneration = 0; // grows with every init and run
};
