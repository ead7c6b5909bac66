#pragma once

#include "src/battle/field/CRVGangUp.h"

// The player's army until the armies of the battle flow exist: a column of
// flag bearers that marches right at a steady pace while the battle does
// not hold it, with the battle camera riding along from the moment it
// enters the stage.
class StandInTroop : public CRVGangUp {
public:
    static constexpr float kSpeed = 150.0f; // map pixels per second
    static constexpr int kBearers = 3;

    // Autoreleased; the bearers are drawn from "Flagman.png".
    static StandInTroop* create();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setCameraFollow(bool follow) override;

private:
    StandInTroop() = default;
    void addBearers();
};
