#pragma once

#include "src/battle/field/CRVBattlePlotServices.h"

// The plot runner behind the battle field's plot services.
class BattlePlotServices : public CRVBattlePlotServices {
public:
    void loadPlot(const std::string& path) override;
    bool plotGameStart() override;
    bool plotGameFinish() override;
    void resetPlot() override;
    // The runner's idle flag.
    bool isPlotFinished() override;
    // The runner observes "Notification_BossPlot" and ends the boss plot.
    void bossPlotPosted(const std::string&) override {}

    static BattlePlotServices* shared();
};
