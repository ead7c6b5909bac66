#pragma once

#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/scene/Scene.h"

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

namespace engine::test {

// The player's army as the HUD's buttons see it: it records the soldiers it
// is asked to supply and counts as many formation units as it is told.
class RecordingArmy : public CRVGangUp {
public:
    CRVMapUnit* supplyUnit(const std::string& name, const std::string& configName) override {
        supplied.emplace_back(name, configName);
        return nullptr;
    }
    void getFormationUnits(UnitList& units) override { units.assign(formation, nullptr); }

    std::vector<std::pair<std::string, std::string>> supplied;
    std::size_t formation = 0;
};

// A hero whose wake answers as told, counting the requests.
class WakingRole : public lua_CRVSpriteRole {
public:
    bool waking() override {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

// A battle playing on the units' map with a script state: the level data
// of configuration set 5 (its "Chapter" gives the leadership), the player's
// army, the wake-button panel "lBattleSkill" and a scene on stage for the
// HUD's buttons. The scripts' callback object "hud" logs the hooks it
// hears ("Init 7 1", "Normal 1", "Clock 1 2.5", ...).
class BattleHudTest : public UnitsBattleTest, public CRVBattleArmyServices {
protected:
    void SetUp() override;
    void TearDown() override;
    CRVGangUp* createArmy(const char*) override { return m_pArmy; }

    // Starts the battle with the level data (a JSON object of set 5 items
    // besides "Chapter", which the test gives too).
    void startBattle(const std::string& levelData);
    // A hero of the unit item, dressed from the server item of set 5, on
    // the map.
    WakingRole* hero(const std::string& name, const std::string& server);
    // The hooks heard since the last call, joined by ", ".
    std::string hooks();
    void runLua(const std::string& code);
    // Frames of the scheduler and the action manager.
    static void run(float seconds, float dt = 1 / 60.0f);
    // A touch at a world point, began and ended.
    static bool tap(engine::Node* node, const engine::Point& world);

    lua_State* L = nullptr;
    lua_RVBattleField* m_pField = nullptr;
    RecordingArmy* m_pArmy = nullptr;
    engine::Scene* m_pScene = nullptr;
    engine::Node* m_pPanel = nullptr;
};

} // namespace engine::test
