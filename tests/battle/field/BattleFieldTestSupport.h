/*
 * Replaces the units, armies, plots and HUD around a battle field with fakes that record what they
 * are asked. A RecordingServices object installs itself behind the service interfaces when it is
 * built; the field's calls then end up in its counters and lists, and its switches decide what the
 * field gets back. FakeUnit and FakeArmy expose their state as public members, so a test sets up a
 * situation directly. The free functions make the script state and the scene and later take them
 * down in a fixed order.
 */
#pragma once

#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVBattleHudServices.h"
#include "src/battle/field/CRVBattlePlotServices.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace battle_test {

// An empty name gives the fixtures directory with its closing slash, which the fixtures add as a
// search path.
inline std::string fixture(const std::string& name) {
    return std::string(VEK2_SOURCE_DIR) + "/tests/battle/field/fixtures/" + name;
}

// A unit node with fixed configuration keys.
class FakeUnit : public engine::Node, public CRVMapUnit {
public:
    // Sets only the keys listed here. The unit otherwise starts inactive, on side 0, with 0 HP and
    // id 0, so a test that needs these has to set them.
    static FakeUnit* create(int type, int zIndex, int showPriority, float lane,
                            const std::string& name = "Soldier") {
        auto* unit = new FakeUnit();
        unit->init();
        unit->m_type = type;
        unit->m_zIndex = zIndex;
        unit->m_showPriority = showPriority;
        unit->m_lane = lane;
        unit->m_name = name;
        unit->autorelease();
        return unit;
    }
    engine::Node* getUnitNode() override { return this; }
    std::string getUnitName() const override { return m_name; }
    int getUnitType() const override { return m_type; }
    int getZIndex() const override { return m_zIndex; }
    int getShowPriority() const override { return m_showPriority; }
    int getPriority() const override { return m_priority; }
    int getAttackDirection() const override { return 1; }
    // m_facing is 1 or -1 and turnAround flips its sign. The attack direction is fixed at 1, so a
    // new unit faces the way it attacks.
    bool isFaceToDirection(int direction) const override { return m_facing == direction; }
    void turnAround() override { m_facing = -m_facing; }
    engine::Point getLaneRange() const override { return m_laneRange; }
    void setLaneRange(const engine::Point& range) override { m_laneRange = range; }
    float getLane() const override { return m_lane; }
    void setGroundY(float y) override { m_groundY = y; }
    CRVMapUnit* getHostUnit() const override { return m_pHost; }
    int getUnitHP() const override { return m_hp; }
    int64_t getUnitId() const override { return m_id; }
    uint32_t getUnitStatusBits() const override { return m_status; }
    // Counts the calls as well as clearing the HP, so a unit killed twice shows up as 2.
    void killUnit() override {
        ++m_kills;
        m_hp = 0;
    }
    void setUnitSide(int side) override { m_side = side; }
    void setUnitActive(bool active) override { m_active = active; }

    int64_t m_id = 0;
    int m_hp = 0, m_kills = 0, m_side = 0;
    uint32_t m_status = 0;
    bool m_active = false;
    int m_type = 1, m_zIndex = 0, m_showPriority = 0, m_priority = 0, m_facing = 1;
    // The ground starts at -1, which lets a test tell a unit that was never placed from one placed
    // at 0.
    float m_lane = 1, m_groundY = -1;
    std::string m_name;
    engine::Point m_laneRange;
    CRVMapUnit* m_pHost = nullptr;
};

// A player's army whose fighting the test decides; it records its waits.
class FakeArmy : public CRVGangUp {
public:
    bool isFighting() const override { return m_bFighting; }
    // Appends to the caller's list without clearing it.
    void getFormationUnits(UnitList& units) override {
        units.insert(units.end(), m_units.begin(), m_units.end());
    }
    void getCaptains(UnitList& units) override {
        units.insert(units.end(), m_captains.begin(), m_captains.end());
    }
    int getCaptainsNum() const override { return static_cast<int>(m_captains.size()); }
    void waiting(bool wait) override {
        // The base class still does its own work; the list only adds the order of the calls.
        CRVGangUp::waiting(wait);
        m_waits.push_back(wait);
    }

    bool m_bFighting = false;
    UnitList m_units, m_captains;
    std::vector<bool> m_waits;
};

// Records what the battle field asks of the other subsystems.
class RecordingServices : public CRVBattleUnitServices,
                          public CRVBattleArmyServices,
                          public CRVBattlePlotServices,
                          public CRVBattleHudServices {
public:
    // One object answers for all four interfaces, so a test can see calls to different subsystems
    // in one order.
    RecordingServices() {
        CRVBattleUnitServices::install(this);
        CRVBattleArmyServices::install(this);
        CRVBattlePlotServices::install(this);
        CRVBattleHudServices::install(this);
    }
    // Leaves no service pointing at the destroyed object.
    ~RecordingServices() override {
        CRVBattleUnitServices::install(nullptr);
        CRVBattleArmyServices::install(nullptr);
        CRVBattlePlotServices::install(nullptr);
        CRVBattleHudServices::install(nullptr);
    }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;
    // Clears what was recorded but leaves the switches such as makeArmy and plotFinished as the
    // test set them. Clearing made also drops the references to the fake units.
    void reset() {
        layouts = armies = bookings = groupChecks = purges = finishPlots = 0;
        army = nullptr;
        sprites.clear();
        made.clear();
        plots.clear();
        groupsCanUpdate.clear();
        lifeCycleSteps.clear();
        givenBack.clear();
    }

    // Records the name; with makeUnits a fake unit of that name (type 1),
    // kept in made, else none.
    CRVMapUnit* getSprite(const std::string& name, const std::string& dataName, int level,
                          bool active) override {
        // Recorded before the switch is looked at, so a request that is answered with null still
        // counts.
        sprites.push_back(name);
        if (!makeUnits) return nullptr;
        FakeUnit* unit = FakeUnit::create(1, 0, 0, 1, name);
        made.emplace_back(unit);
        return unit;
    }
    CRVGangUp* createArmy(const char*) override {
        // Counted even when makeArmy is off and the field gets no army.
        ++armies;
        if (!makeArmy) return nullptr;
        // The pointer is borrowed: the army is autoreleased and lives on only if the field keeps
        // it. A second call replaces the pointer.
        army = new FakeArmy();
        army->init();
        army->autorelease();
        return army;
    }
    // An enemy gang without units on the map.
    CRVGangUp* createLoafer(const engine::Point&) override {
        // Not counted and not stored in army. With a field and a map the gang becomes a child of
        // the map; otherwise only the autorelease pool holds it.
        auto* gang = new FakeArmy();
        gang->init();
        gang->autorelease();
        if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField)
            if (field->getMap()) field->getMap()->addChild(gang);
        return gang;
    }
    void bookSprites() override { ++bookings; }
    void loadPlot(const std::string& path) override { plots.push_back(path); }
    bool isPlotFinished() override { return plotFinished; }
    void checkGroups(float) override { ++groupChecks; }
    void setGroupsCanUpdate(bool can) override { groupsCanUpdate.push_back(can); }
    // The hooks of entering and leaving the scene, in the order they come.
    void setEnvironmentNode(engine::Node* node) override {
        // Tells setting from clearing, so a test can check that what was set on entering is
        // cleared on leaving.
        lifeCycleSteps.push_back(node ? "environment" : "no environment");
    }
    void setRiseLabelRelativeNode(engine::Node* node) override {
        lifeCycleSteps.push_back(node ? "rise node" : "no rise node");
    }
    void purgeDropThing() override { lifeCycleSteps.push_back("DropThing"); }
    void purgeQTESystem() override { lifeCycleSteps.push_back("QTESystem"); }
    void resetPlot() override { lifeCycleSteps.push_back("plot reset"); }
    void purgeRiseLabelControl() override { lifeCycleSteps.push_back("RiseLabelControl"); }
    void purgeGoldLabel() override { lifeCycleSteps.push_back("GoldLabel"); }
    void purgePluginManager() override {
        // Recorded in both places: the counter for tests that ask how often, the list for those
        // that ask when.
        ++purges;
        lifeCycleSteps.push_back("PluginManager");
    }
    void purgeGroupsCreater() override { lifeCycleSteps.push_back("GroupsCreater"); }
    void cleanSpritePools() override { lifeCycleSteps.push_back("pools"); }
    void giveBackSprite(CRVMapUnit* unit) override { givenBack.push_back(unit); }
    // Counts the request and answers with finishPlotRuns, by which a test decides whether the
    // field sees a closing plot.
    bool plotGameFinish() override {
        ++finishPlots;
        return finishPlotRuns;
    }

    int layouts = 0, armies = 0, bookings = 0, groupChecks = 0, purges = 0, finishPlots = 0;
    bool makeArmy = true;
    bool finishPlotRuns = false;
    bool plotFinished = true;
    bool makeUnits = false;
    // Holds references, so the units stay valid after the pool drains; the pointers in givenBack
    // are not retained.
    std::vector<engine::RefPtr<FakeUnit>> made;
    FakeArmy* army = nullptr;
    std::vector<std::string> sprites, plots;
    std::vector<bool> groupsCanUpdate;
    std::vector<std::string> lifeCycleSteps;
    std::vector<CRVMapUnit*> givenBack;
};

// A script state that knows the battle field's class, and a scene on
// stage (retained) for the field to live in.
inline lua_State* newFieldState() {
    // The state is not made the main state here; a fixture that needs callbacks sets g_pLuaState
    // itself. The caller closes it, normally through closeFieldScene.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    registerRVBattleField(L);
    return L;
}

inline engine::Scene* enterScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    // Entered by hand and not through the director, so nodes added afterwards are running at once.
    scene->onEnter();
    return scene;
}

// Lets the field, the scene and the state go, and clears what a battle
// leaves in the shared stores (notifications, the level settings).
inline void closeFieldScene(lua_RVBattleField* field, engine::Scene* scene, lua_State* L) {
    // A test that never made a field passes null. Otherwise the field leaves its parent while the
    // scene is still on stage, and the release gives back the reference the fixture took.
    if (field) {
        if (field->getParent()) field->removeFromParent();
        field->release();
    }
    scene->onExit();
    scene->release();
    // Closing the state runs the finalizers still pending for script objects, so it waits until
    // the field and the scene have been let go.
    lua_close(L);
    CRVNotificationCenter::purgeNotificationCenter();
    // Only this entry is removed here; the settings a fixture loads under 2 are its own to remove.
    CRVSpriteConfigManager::share()->remove(5);
}

} // namespace battle_test
