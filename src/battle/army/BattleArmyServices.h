#pragma once

#include "src/battle/field/CRVBattleArmyServices.h"

// The armies' part of the battle field's army services: the rising-label
// controls, created on the map at the start, their relative node and their
// purge; the gold counter's purge and the drops' registry purge.
class BattleArmyServices : public CRVBattleArmyServices {
public:
    void createRiseLabels(engine::Node* map) override;
    void riseNumber(const RiseNumber& number) override;
    void setRiseLabelRelativeNode(engine::Node* node) override;
    void purgeRiseLabelControl() override;
    void purgeGoldLabel() override;
    void purgeDropThing() override;

    // The instance the armies' subsystem installs.
    static BattleArmyServices* shared();
};
