#pragma once

#include "src/core/startup/ZRN_GameDelegate.h"

// This game's delegate: its loads and registrations on top of the
// framework's, its exit, and the second Lua state of the hot update.
class GameDelegate : public ZRN_GameDelegate {
public:
    GameDelegate();
    ~GameDelegate() override;

    bool launch() override;
    void exit() override;
    bool supportRetinaDisplay() override { return true; }
    virtual void onViewStateChanged() {}

    // The game's data loads and script registrations into the current
    // main Lua state; run on launch and on every reset.
    static void initConfig();

private:
    bool m_bExited = false;
};
