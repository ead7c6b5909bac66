#pragma once

// A battle for the support and weapon heroes' tests: the heroes' battle on
// the running battle field's own map (on stage, so units added to it enter
// the stage), a hero armature that has the wake's actions and plug-in
// points, and frames that run the units, their attacks and their actions.
#include "HeroesBattleFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteHero.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/behaviour/Delay.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine::test {

// Fight, Fight2, Fight3 and the wake's three actions of 10 frames at 30 a
// second (WakeLoop loops), Standby, Born and Death; plug-in points 1, 2
// and 4 on the body.
inline const std::string kSupportHeroArmature = bodyArmature("hero") +
                                                "bone PlugIn_1_body body y=30\n"
                                                "bone PlugIn_2_body body y=10\n"
                                                "bone PlugIn_4_body body y=20\n" +
                                                heroMovements(10, 4);

// Plugin services that write down the plugins added and their life times.
class TimedPlugins : public RecordingPlugins {
public:
    void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) override {
        for (const Added& a : added)
            if (a.effect.get() == plugin) lifeTimes.push_back({a.name, seconds});
    }
    int count(const std::string& name, lua_CRVSpriteAI* target) const {
        int n = 0;
        for (const Added& a : added)
            n += a.name == name && a.target == target ? 1 : 0;
        return n;
    }
    void executePluginOnce(Lua_ArmSprite* plugin, lua_CRVSpriteAI* unit) override {
        executed.push_back({plugin, unit});
    }
    std::vector<std::pair<std::string, float>> lifeTimes;
    std::vector<std::pair<Lua_ArmSprite*, lua_CRVSpriteAI*>> executed;
};

class SupportWakeTest : public HeroesBattleTest {
protected:
    // One frame of the tests' clock; the status kind Halt.
    static constexpr float kDt = 1 / 60.0f;
    static constexpr int kHalt = 23;
    // The ways a wake must survive being cut short.
    enum class End { Interrupt, Death, Pool };

    void SetUp() override {
        HeroesBattleTest::SetUp();
        writeResource(kSupportHeroArmature, "hero");
        m_pField = new lua_RVBattleField();
        ASSERT_TRUE(m_pField->loadMap(
            std::string(VEK2_SOURCE_DIR) + "/tests/battle/units/fixtures/unit_map.tmx", nullptr));
        // The field's map is the battle's from now on.
        m_pMap->release();
        m_pMap = m_pField->getMap();
        m_pMap->retain();
        m_pMap->onEnter();
        m_pField->setState(1);
        BehaviorTree::Delay::m_fTime = 0;
        setSeed(12345);
        m_pSavedPlugins = CRVUnitPluginServices::installed();
        CRVUnitPluginServices::install(&m_plugins);
    }
    void TearDown() override {
        CRVUnitPluginServices::install(m_pSavedPlugins);
        endFrame();
        if (m_pMap && m_pMap->isRunning()) m_pMap->onExit();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        CRVSpriteCatch::purge();
        m_pField->release();
        CRVNotificationCenter::purgeNotificationCenter();
        HeroesBattleTest::TearDown();
    }
    // Units (set 0) and their server items (set 5).
    void loadConfig(const char* units, const char* server) {
        loadUnits(units);
        loadServerItems(server);
    }
    // A unit from the pool on the map at (x, y), born and active, of the side.
    lua_CRVSpriteAI* spawn(const std::string& name, const std::string& server, float x, float y, int side) {
        lua_CRVSpriteAI* unit = CRVSpriteCatch::share()->getSprite(name, server, 1, true);
        EXPECT_NE(unit, nullptr) << name;
        if (!unit) return nullptr;
        if (!unit->getParent()) m_pMap->addChild(unit);
        unit->setHasBorn(true);
        unit->setOffensive(side);
        unit->setAttackDirection(side);
        unit->setModuleDirection(side);
        unit->setPosition(engine::Point(x, y));
        unit->onFinishInit();
        unit->setActive(true);
        return unit;
    }
    // The same, standing on its ground line at y.
    lua_CRVSpriteAI* spawnOnGround(const std::string& name, const std::string& server, float x, float y,
                                   int side) {
        lua_CRVSpriteAI* unit = spawn(name, server, x, y, side);
        if (unit) unit->setGroundHeight(y);
        return unit;
    }
    // A pooled target list of the units, in that order.
    static CRVSpriteTargetList* listOf(std::initializer_list<lua_CRVSpriteAI*> units) {
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        for (lua_CRVSpriteAI* unit : units)
            list->add(unit);
        return list;
    }
    template <class T> static T* fightAs(lua_CRVSpriteAI* unit) {
        return unit ? dynamic_cast<T*>(unit->getFightModule()) : nullptr;
    }
    // Wakes the hero and starts its wake attack; false when it did not start.
    static bool wakeAndFight(lua_CRVSpriteAI* hero) {
        if (!hero || !hero->setWaking(true)) return false;
        if (!hero->fight()) return false;
        hero->enableFightBehaviorTree(true);
        return true;
    }
    // Frames of dt: each unit and its attack modules (not its brain), then
    // every action (resumed first: the map is on no stage) and the
    // behaviour-tree clock; the probe ends the frames early.
    static void runFrames(std::initializer_list<lua_CRVSpriteAI*> units, float dt, int frames,
                          const std::function<bool()>& probe = nullptr) {
        std::vector<lua_CRVSpriteAI*> list(units);
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        for (int i = 0; i < frames; ++i) {
            for (lua_CRVSpriteAI* unit : list) {
                engine::RefPtr<lua_CRVSpriteAI> keep(unit);
                actions->resumeTarget(unit);
                unit->update(dt);
                const std::vector<engine::Node*> children = unit->getChildren();
                for (engine::Node* child : children)
                    if (auto* module = dynamic_cast<CRVSpriteModule*>(child)) {
                        actions->resumeTarget(module);
                        if (dynamic_cast<CRVSpriteFightModule*>(module)) module->update(dt);
                    }
            }
            actions->update(dt);
            BehaviorTree::Delay::m_fTime += dt;
            if (probe && !probe()) return;
        }
    }
    // The unit ends as a dead unit does (reset, off the map, back to the
    // pool); while it is in the pool the probe runs; then the next unit of
    // its name is taken, where it stood.
    lua_CRVSpriteAI* recycle(lua_CRVSpriteAI* unit, const std::string& name, const std::string& server,
                             const std::function<void()>& inPool = nullptr) {
        engine::RefPtr<lua_CRVSpriteAI> keep(unit);
        const engine::Point at = unit->getPosition();
        const int side = unit->getOffensive();
        unit->onDeadFadeOutFinish();
        endFrame();
        if (inPool) inPool();
        return spawn(name, server, at.x, at.y, side);
    }
    // Cuts the hero's wake short: an interrupt, the hero's death begun, or
    // its trip through the pool (name and server for the unit that comes
    // back); false when the pool gave back another unit.
    bool endEarly(lua_CRVSpriteAI* hero, End end, const std::string& name, const std::string& server) {
        switch (end) {
        case End::Interrupt:
            hero->interrupt();
            return true;
        case End::Death:
            hero->setHP(0);
            hero->OnDeadBegin();
            return true;
        case End::Pool:
            return recycle(hero, name, server) == hero;
        }
        return false;
    }
    // The units end as dead units do, and the frame's objects go.
    void leaveAll(std::initializer_list<lua_CRVSpriteAI*> units) {
        for (lua_CRVSpriteAI* unit : units)
            if (unit) unit->onDeadFadeOutFinish();
        endFrame();
    }

    // A hit of that much damage (no attacker, no defence); answers the HP
    // the unit lost, which it gets back.
    static int hitFor(lua_CRVSpriteAI* unit, int damage) {
        const int before = unit->getHP();
        CRVSpriteFightParam hit;
        hit.m_pTarget = unit;
        hit.m_nMinAttack = damage;
        hit.m_nMaxAttack = damage;
        unit->acceptFight(&hit);
        const int lost = before - unit->getHP();
        unit->setHP(before);
        return lost;
    }

    lua_RVBattleField* m_pField = nullptr;
    TimedPlugins m_plugins;
    CRVUnitPluginServices* m_pSavedPlugins = nullptr;
};

} // namespace engine::test
