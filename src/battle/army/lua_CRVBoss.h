#pragma once

#include "src/battle/army/lua_CRVLoafer.h"

// An enemy group led by a boss unit (NPC type 5): it waits until its head
// unit is near the player, plays the boss's cut-in and enters once the
// cut-in has ended.
class lua_CRVBoss : public lua_CRVLoafer {
public:
    static lua_CRVBoss* create(int side);
    ~lua_CRVBoss() override;

    void onExit() override;
    void formationFinish() override;
    void initUnit(CRVMapUnit* unit, int index) override;
    void hideUnitInInit(CRVMapUnit* unit) override;
    void reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) override;
    void initBehaviorTree() override;
    void checkIntoField() override;
    bool intoFieldFinish() override { return isIntoField(); }
    bool isEnableUnitEnter() override;
    void visible(bool active, bool visible, bool showBlood, int action) override {
        lua_CRVArmy::visible(active, visible, showBlood, action);
    }

    // The cut-in has ended: every unit becomes detectable and the group is
    // into the field.
    void plotEnd(engine::Object* = nullptr);
    lua_CRVSpriteAI* getBossUnit() const { return m_boss.get(); }

protected:
    lua_CRVBoss() = default;
    // What create sets up on a new node.
    void setUp(int side);
    ArmyUnitRef m_boss;
};
