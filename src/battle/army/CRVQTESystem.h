#pragma once

#include "engine/base/Object.h"

namespace engine {
class Menu;
class Sprite;
} // namespace engine

// The quick-time event: a shrinking button over the battle; while it waits
// the whole game runs at 0.02 of its speed. A tap in time succeeds (the
// player's army jumps), otherwise it times out.
class CRVQTESystem : public engine::Object {
public:
    enum Result { kSuccess = 0, kTimedOut = 1, kPending = 2 };
    static constexpr float kSlowScale = 0.02f;

    // Made on first use, with its per-frame update scheduled.
    static CRVQTESystem* share();
    static CRVQTESystem* existing() { return m_pMe; }
    static void purge();

    // The ring and the button on the battle HUD layer, hidden.
    void init();
    // Waits t seconds of real time for the tap.
    void setWaitingTime(float seconds);
    int getResult() const { return m_nResult; }
    float getRemainingTime() const { return m_fRemaining; }
    void update(float dt) override;
    // The tap on the button.
    void QteSuccess(engine::Object* sender);

    engine::Sprite* getRing() const { return m_pRing; }
    engine::Menu* getMenu() const { return m_pMenu; }

private:
    CRVQTESystem() = default;
    ~CRVQTESystem() override;
    void showButton(float duration);
    void hideButton();
    static void setTimeScale(float scale);

    static CRVQTESystem* m_pMe;
    float m_fRemaining = 0;
    int m_nResult = kTimedOut;
    engine::Sprite* m_pRing = nullptr; // retained
    engine::Menu* m_pMenu = nullptr;   // owned by the HUD layer
};
