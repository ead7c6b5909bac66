#pragma once

#include "src/core/startup/ZRN_GameDelegate.h"

struct lua_State;

// This game's delegate: its loads and registrations on top of the
// framework's, its reset and exit, and the second Lua state of the hot
// update.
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

    // "ResetApplication" of the hot-update state: purges the game's
    // singletons and brings the game up again in a new main state.
    static int ResetApplication(lua_State* L);

private:
    bool m_bExited = false;
};
