#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include <string>

// What the battle field asks of the plot runner. The plot's subsystem
// installs it.
class CRVBattlePlotServices : public BattleServiceSlot<CRVBattlePlotServices> {
public:
    virtual ~CRVBattlePlotServices() = default;

    virtual void loadPlot(const std::string& path) {}
    // Runs the game-start plot; false when there is none.
    virtual bool plotGameStart() { return false; }
    // Runs the game-finish plot of a won battle; false when there is none
    // (the field then plays its own victory).
    virtual bool plotGameFinish() { return false; }
    virtual void resetPlot() {}
    // No plot runs (cleared as a plot begins or adds a hero or an NPC, set
    // again as it finishes or the runner resets).
    virtual bool isPlotFinished() { return true; }
    // "Notification_BossPlot" was posted for the boss: the plot runner,
    // which observes it, plays the boss plot and posts
    // "Notification_BossPlot_End" when it ends. Without a plot runner the
    // boss plot is empty and ends at once.
    virtual void bossPlotPosted(const std::string& bossName);
};
