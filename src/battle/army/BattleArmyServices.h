#pragma once

#include "src/battle/field/CRVBattleArmyServices.h"

// The armies' part of the battle field's army services: the groups
// creator, the rising-label
// controls, created on the map at the start, their relative node and their
// purge; the gold counter's purge and the drops' registry purge.
class BattleArmyServices : public CRVBattleArmyServices {
public:
    // The groups creator's: its level data and first check at the start,
    // a check each step, pauses, the all-spawned flag, the last group's
    // position, the player's army and the purge.
    void initGroups() override;
    void checkGroups(float dt) override;
    void setGroupsCanUpdate(bool canUpdate) override;
    bool isAllGroupsSpawned() override;
    engine::Point getLastGroupsPos() override;
    CRVGangUp* createArmy(const char* name) override;
    CRVGangUp* createLoafer(const engine::Point& cell) override;
    void purgeGroupsCreater() override;
    void createRiseLabels(engine::Node* map) override;
    void riseNumber(const RiseNumber& number) override;
    void setRiseLabelRelativeNode(engine::Node* node) override;
    void purgeRiseLabelControl() override;
    void purgeGoldLabel() override;
    void purgeDropThing() override;

    // The instance the armies' subsystem installs.
    static BattleArmyServices* shared();
};
