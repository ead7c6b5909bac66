/*
 * Gives army tests a prepared battle and corps that record calls instead of acting. Staffed
 * overrides makeCorps, so an army's own addUnit and addCaptain produce RecordingCorps objects that
 * the test can set up and read back. ArmyBattleTest builds the field, rules and hooks in SetUp and
 * takes them down in TearDown, where the order matters because several of them point at the
 * fixture. Objects made by the helpers are autoreleased and need a parent, such as the map through
 * onMap, to stay alive.
 */
#pragma once

// A battle for the armies' tests: the units' battle fixture with a battle
// field whose map is the fixture's map (30 x 8 tiles of 100 x 50 pixels),
// the rules' "Army" and "Priority" items, roles made from configuration,
// and army services that count the spawner's pauses.

#include "TextKeepingLabel.h"
#include "UnitsBattleFixture.h"

#include "src/battle/army/lua_CRVArmy.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"
#include "engine/label/LabelProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace army_test {

// The spawner's can-update counter as the armies move it.
class CountingArmyServices : public CRVBattleArmyServices {
public:
    // Balanced calls bring the counter back to 0: a pause makes it -1 and the matching resume 0
    // again.
    void setGroupsCanUpdate(bool on) override { canUpdate += on ? 1 : -1; }
    int canUpdate = 0;
};

inline const char* const kRules = R"({"g":{
    "Army":{"fArmyLength":6.0,"fArmySpace":1.0,"fArmySpaceInArena":0.5,"fLoaferFocusDistance":3.0,
            "fLoaferFocusOffset":1.0,"nLoaferWakeProbability":40},
    "Priority":{"nPriority_Hero_Knight":6,"nPriority_Hero_Sword":8,"nPriority_Corps_Mid":5,
                "nPriority_Corps_Back":2}
}})";

using TextNode = engine::test::TextKeepingLabel;

// A corps that records the army's calls and answers what a test sets.
class RecordingCorps : public CRVGangUp {
public:
    static RecordingCorps* create() {
        auto* corps = new RecordingCorps();
        corps->init();
        corps->setActive(true);
        corps->autorelease();
        return corps;
    }
    // No unit is created. The name becomes the corps' string tag, by which a test can tell what
    // the army asked for, and callers get null. Captains take the same path.
    engine::Node* addUnit(const std::string& name, const std::string&, int, const Info*) override {
        setStringTag(name);
        return nullptr;
    }
    engine::Node* addCaptain(const std::string& name, const std::string& configName, int count,
                             const Info* info) override {
        return addUnit(name, configName, count, info);
    }
    int getUnitPriority() override { return unitPriority; }
    void setDyncCorpsPriority(int priority) override { dynamicPriority = priority; }
    bool isWaking() override { return waking; }
    // The assignment is also the result, so waking always succeeds and isWaking() reports it from
    // then on.
    bool setWaking() override { return waking = true; }
    void setOrder(int order) override {
        // The base still stores the order, so code reading it back works while the list keeps the
        // whole history.
        CRVGangUp::setOrder(order);
        orders.push_back(order);
    }
    // All four directions append to one list; a test sees the orders in sequence but not which way
    // the drag went.
    void dragLeft(engine::Touch*, int order) override { drags.push_back(order); }
    void dragRight(engine::Touch*, int order) override { drags.push_back(order); }
    void dragUp(engine::Touch*, int order) override { drags.push_back(order); }
    void dragDown(engine::Touch*, int order) override { drags.push_back(order); }
    void redressNotify(bool) override { ++notified; }
    // The pointers are only noted, not retained, so they are good only while the units live.
    void joinUnit(CRVMapUnit* unit) override { joined.push_back(unit); }

    int unitPriority = 0;
    int dynamicPriority = 0;
    bool waking = false;
    int notified = 0;
    std::vector<int> orders;
    std::vector<int> drags;
    std::vector<CRVMapUnit*> joined;
};

// An army class V whose corps are recording corps.
template <class V> class Staffed : public V {
public:
    // setUp runs before the army is handed out, so the side is already known when corps are added.
    static Staffed* make(int side) {
        auto* army = new Staffed();
        army->setUp(side);
        army->autorelease();
        return army;
    }
    RecordingCorps* add(int priority, bool captain, float width = 40, int unitPriority = 0) {
        engine::Node* made =
            captain ? this->addCaptain("hero", "", 1, nullptr) : this->addUnit("soldier", "", 1, nullptr);
        // The cast relies on the army returning the corps that makeCorps below created.
        auto* corps = static_cast<RecordingCorps*>(made);
        // These values arrive after the army has added the corps; while adding it, the army still
        // sees the defaults, such as a unit priority of 0.
        corps->setTeamPriority(priority);
        corps->setContentSize(engine::Size(width, 20));
        corps->unitPriority = unitPriority;
        return corps;
    }

protected:
    CRVGangUp* makeCorps() override { return RecordingCorps::create(); }
};

class ArmyBattleTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        CRVSpriteConfigManager::share()->load(kRules, 2, 2);
        m_pField = new lua_RVBattleField();
        // A failed load leaves SetUp here and skips the test body, but TearDown still runs, so it
        // must cope with a field without a map.
        ASSERT_TRUE(m_pField->loadMap(
            std::string(VEK2_SOURCE_DIR) + "/tests/battle/units/fixtures/unit_map.tmx", nullptr));
        m_pField->setState(lua_RVBattleField::Playing);
        // A fixed seed makes the random draws repeat from run to run.
        RVBattleRandom::shared()->setSeed(2024);
        CRVBattleArmyServices::install(&m_services);
        // The hook collects assertion messages for checked(). It captures this fixture, so it must
        // not outlive it.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                m_checks.emplace_back(message ? message : "");
                return true;
            });
    }
    void TearDown() override {
        // Goes first, so that assertions raised during the teardown no longer reach the fixture's
        // list.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
        endFrame();
        CRVCamera::purge();
        // The units leave the map while the field and the installed services still exist.
        if (CRVTMXTiledMap* map = m_pField->getMap()) map->removeAllChildrenWithCleanup(true);
        endFrame();
        CRVBattleArmyServices::install(nullptr);
        m_pField->release();
        // The pool's templates read configuration items that go next.
        CRVSpriteCatch::purge();
        CRVSpriteConfigManager::share()->remove(2);
        CRVSpriteConfigManager::share()->remove(5);
        UnitsBattleTest::TearDown();
    }
    CRVTMXTiledMap* map() const { return m_pField->getMap(); }
    // A role of the configuration on the battle map, born and active.
    lua_CRVSpriteRole* role(const std::string& name, const std::string& server, int side, float x,
                            float y = 100) {
        lua_CRVSpriteRole* model = lua_CRVSpriteRole::createRoleFromConfig(name);
        // EXPECT_NE records the failure but does not stop the test, so the caller gets null and
        // has to be ready for it.
        EXPECT_NE(model, nullptr) << name;
        if (!model) return nullptr;
        // The configured role serves as a template and only its copy enters the battle. The map's
        // child list keeps the copy alive once the autorelease takes effect.
        auto* unit = static_cast<lua_CRVSpriteRole*>(model->copy());
        unit->autorelease();
        map()->addChild(unit);
        unit->setValid(true);
        unit->recover();
        unit->recoverFromServer(server);
        unit->setHasBorn(true);
        unit->setOffensive(side);
        unit->setPosition(engine::Point(x, y));
        // Called last, when the server data, side and position are already in place.
        unit->onFinishInit();
        return unit;
    }
    // Returns the army with its own type, so making, placing and storing it fit in one expression.
    template <class Army> Army* onMap(Army* army, float x, float y = 200) {
        map()->addChild(army);
        army->setPosition(engine::Point(x, y));
        return army;
    }
    bool checked(const std::string& message) const {
        // A part of the recorded text is enough for a match, so tests need not repeat whole
        // messages.
        for (const std::string& one : m_checks)
            if (one.find(message) != std::string::npos) return true;
        return false;
    }

    lua_RVBattleField* m_pField = nullptr;
    CountingArmyServices m_services;
    std::vector<std::string> m_checks;
};

} // namespace army_test
