/*
 * Lets tests start a battle field from Lua while its effects, units and armies come from recording
 * fakes. The fixture's members install themselves as the services when they are built; SetUp then
 * makes the script state and the scene, and startField loads the map and starts the game through
 * script calls. What the battle asks for lands in public lists that the test reads, and what it
 * should receive, such as the units a query finds, is put there by the test beforehand. The
 * services are shared by the whole process, so they are uninstalled again on destruction.
 */
#pragma once

#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaState.h"

#include "BattleFieldTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace battle_test {

// A unit with a data record, an identity, a side and a hero kind.
class RecordUnit : public FakeUnit {
public:
    // Starts active with 1000 HP in lane 0 and takes the next id from the shared counter. The unit
    // is autoreleased, so whoever wants to keep it has to retain it.
    static RecordUnit* create(int side, int heroKind, engine::Point range,
                              const std::string& name = "Soldier") {
        auto* unit = new RecordUnit();
        unit->init();
        unit->m_name = name;
        unit->m_side = side;
        unit->m_heroKind = heroKind;
        unit->m_laneRange = range;
        unit->m_lane = 0;
        unit->m_id = ++s_nextId;
        unit->m_hp = 1000;
        unit->m_active = true;
        unit->autorelease();
        return unit;
    }
    // The pool reuses the object: a new identity.
    void recycle() { m_id = ++s_nextId; }

    // A value that was never set reads as 0, and reading does not create an entry.
    int getUnitValue(Value value) const override {
        auto it = m_values.find(value);
        return it == m_values.end() ? 0 : it->second;
    }
    void setUnitValue(Value value, int number) override { m_values[value] = number; }
    int getUnitSide() const override { return m_side; }
    int getHeroKind() const override { return m_heroKind; }
    void setLane(float row) override { m_lane = row; }
    float getMoveSpeedRate() const override { return m_speedRate; }
    void setMoveSpeedRate(float rate) override { m_speedRate = rate; }
    // Plain addition without a limit: 1000 HP and a delta of -1200 leave -200, and no kill is
    // counted.
    void addUnitHP(int delta) override { m_hp += delta; }
    bool isUnitActive() const override { return m_active; }
    CRVMapUnit* getOwningRole() override { return m_pRole; }
    bool hasFinishedBirth() const override { return m_born; }
    int getCurrentActionId() const override { return m_action; }
    // m_action holds the latest action and m_actions the whole sequence, repeats included.
    void changeUnitAction(int action) override {
        m_action = action;
        m_actions.push_back(action);
    }
    // Only "Born" has a length, which the test sets through m_bornTime; other movements take no
    // time.
    float getMovementDuration(const std::string& movement) const override {
        return movement == "Born" ? m_bornTime : 0;
    }
    void playMovement(const std::string& movement) override { m_movements.push_back(movement); }

    std::map<Value, int> m_values;
    int m_heroKind = 0, m_action = 0;
    float m_speedRate = 1, m_bornTime = 0;
    bool m_born = false;
    // By default a unit is its own role. A test can point this at another unit to imitate
    // something owned.
    CRVMapUnit* m_pRole = this;
    std::vector<int> m_actions;
    std::vector<std::string> m_movements;

private:
    // Counts on through all tests of the process, so ids do not repeat, but their values depend on
    // what ran before. Compare ids with each other and not with fixed numbers.
    static inline int64_t s_nextId = 0;
};

// A hit record as the damage pipeline posts it.
class FakeHit : public engine::Object {
public:
    static FakeHit* create(CRVMapUnit* attacker, CRVMapUnit* target, int damage) {
        auto* hit = new FakeHit();
        // FightFacts is filled in the order target, attacker, damage, while the parameters name
        // the attacker first. Swapping the two would compile without a warning.
        hit->facts = {target, attacker, damage};
        hit->autorelease();
        return hit;
    }
    CRVBattleEffectServices::FightFacts facts;
};

// The effect services over fakes: units from a list of made ones, queries
// answering a fixed list, plugins recorded by name.
class RecordingEffects : public CRVBattleEffectServices {
public:
    // placement means something only when placed is true; otherwise it is a default point.
    struct Plugin {
        std::string name;
        CRVMapUnit* target;
        engine::Point placement;
        bool placed;
        engine::Node* node;
    };
    RecordingEffects() { CRVBattleEffectServices::install(this); }
    // The services are uninstalled before the nodes go, so nothing can reach this object while it
    // is being taken apart. Each release balances the retain in addPlugin.
    ~RecordingEffects() override {
        CRVBattleEffectServices::install(nullptr);
        for (Plugin& plugin : plugins) {
            plugin.node->removeFromParent();
            plugin.node->release();
        }
    }
    RecordingEffects(const RecordingEffects&) = delete;
    RecordingEffects& operator=(const RecordingEffects&) = delete;

    // Logs the request as name and level, so "Soldier" at level 3 becomes "Soldier@3". The list of
    // made units holds a reference, which keeps the unit valid after the autorelease pool drains.
    CRVMapUnit* takeUnit(const std::string& name, int level) override {
        taken.push_back(name + "@" + std::to_string(level));
        RecordUnit* unit = RecordUnit::create(0, 0, engine::Point(1, 1), name);
        made.push_back(unit);
        return unit;
    }
    // Off its parent, as the pool takes it; the given-back units by id.
    void giveBackUnit(CRVMapUnit* unit) override {
        // The id is read before the removal, which may drop the last reference. An id also still
        // identifies the unit's former life after the object is recycled.
        givenBack.push_back(unit->getUnitId());
        unit->getUnitNode()->removeFromParent();
    }
    void queryUnits(const engine::Rect& box, int typeMask, int side,
                    std::vector<CRVMapUnit*>& units) override {
        // The box, mask and side are only recorded. The answer is the fixed list whatever they
        // say, and it is appended to what the caller already has.
        queries.push_back({box, typeMask, side});
        units.insert(units.end(), found.begin(), found.end());
    }
    engine::Node* addPlugin(const std::string& name, CRVMapUnit* target,
                            const engine::Point* placement) override {
        engine::Node* node = engine::Node::create();
        // Keeps the recorded pointer valid even after the battle removes the plugin from the map.
        node->retain();
        // On the map, as plugins stand on a layer of the battle.
        if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addChild(node);
        plugins.push_back(
            {name, target, placement ? *placement : engine::Point(), placement != nullptr, node});
        return node;
    }
    void setPluginLifeTime(engine::Node* plugin, float seconds) override { lifeTimes[plugin] = seconds; }
    void setPluginCustomValue(engine::Node* plugin, float value) override { customValues[plugin] = value; }
    // Each bone a child of its plugin, made on first use.
    engine::Node* getPluginBone(engine::Node* plugin, const std::string& bone) override {
        // A reference into the map: the first lookup inserts a null pointer, which the branch
        // below fills in place. Later calls for the same plugin and bone return the same node.
        engine::Node*& node = bones[{plugin, bone}];
        if (!node) {
            node = engine::Node::create();
            plugin->addChild(node);
        }
        return node;
    }
    // An object that is not a FakeHit answers false and leaves facts untouched.
    bool readFightRecord(engine::Object* record, FightFacts& facts) override {
        auto* hit = dynamic_cast<FakeHit*>(record);
        if (!hit) return false;
        facts = hit->facts;
        return true;
    }
    void setFightDamage(engine::Object* record, int damage) override {
        if (auto* hit = dynamic_cast<FakeHit*>(record)) hit->facts.damage = damage;
    }

    struct Query {
        engine::Rect box;
        int typeMask, side;
    };
    std::vector<std::string> taken;
    std::vector<engine::RefPtr<RecordUnit>> made;
    std::vector<int64_t> givenBack;
    std::vector<CRVMapUnit*> found;
    std::vector<Query> queries;
    std::vector<Plugin> plugins;
    std::map<engine::Node*, float> lifeTimes, customValues;
    std::map<std::pair<engine::Node*, std::string>, engine::Node*> bones;
};

// An army whose units are listed.
class ListedArmy : public CRVGangUp {
public:
    void getCaptains(UnitList& units) override {
        units.insert(units.end(), captains.begin(), captains.end());
    }
    UnitList captains;
};

// Services that give the battle a listed army.
class ArmyServices : public RecordingServices {
public:
    // Replaces the base version, so neither its armies counter nor its army pointer changes here.
    // The army is autoreleased and listed only borrows it.
    CRVGangUp* createArmy(const char*) override {
        auto* army = new ListedArmy();
        army->init();
        army->autorelease();
        listed = army;
        return army;
    }
    ListedArmy* listed = nullptr;
};

// A shared battle field on stage with its map loaded, started with a
// chapter type; the main state is the test's.
class BattleExtrasTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::sharedFileUtils()->addSearchPath(fixture(""));
        CRVSpriteConfigManager::share()->load(R"({"g":{"Lane":{"fLaneWidth":0.5},"Stage":{}}})", 2, 2);
        L = newFieldState();
        g_pLuaState = L;
        m_pScene = enterScene();
    }
    void TearDown() override {
        // The state is closed in here, so the global pointer is cleared right after it.
        closeFieldScene(m_pField, m_pScene, L);
        g_pLuaState = nullptr;
        CRVSpriteConfigManager::share()->remove(2);
    }
    void run(const std::string& script) {
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // Answers null if the script left no shared field, so the test should check the result. The
    // field is retained before it joins the scene; closeFieldScene gives that reference back. For
    // chapter type 3 the last script call reads bf:_Lua_StartGame(1, 2, 3, 'intro', 0, false).
    lua_RVBattleField* startField(int chapterType) {
        run("bf = RVBattleField()\nbf:_Lua_LoadMap('" + fixture("battle_map.tmx") + "')");
        m_pField = lua_RVBattleField::m_pShareBattleField;
        if (!m_pField) return nullptr;
        m_pField->retain();
        m_pScene->addChild(m_pField);
        run("bf:_Lua_StartGame(1, 2, " + std::to_string(chapterType) + ", 'intro', 0, false)");
        return m_pField;
    }

    // Declared first and so destroyed last: the services are gone before the pool is.
    engine::ThreadAutoreleasePool m_pool;
    ArmyServices m_services;
    RecordingEffects m_effects;
    lua_State* L = nullptr;
    engine::Scene* m_pScene = nullptr;
    lua_RVBattleField* m_pField = nullptr;
};

} // namespace battle_test
