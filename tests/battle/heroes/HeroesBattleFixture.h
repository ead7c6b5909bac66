#pragma once

// A battle for the heroes' tests: the skills' battle on a virtual clock (the
// units' and the attacks' classes and services) with a battle field that
// plays on its map of 30 x 8 tiles of 100 x 50 pixels, the heroes' classes
// and services, the unit
// pool keeping every template, the armature "hero" with the actions heroes
// play, plugins written down instead of placed, and failed checks written
// down.
#include "MotionTestSupport.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/BattleHeroesSubsystem.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteHero.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitPluginServices.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "src/core/behaviour/Delay.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine::test {

// A failed check as the assertion hook saw it.
struct FailedCheck {
    std::string message;
    std::string file;
    std::string operation;
};

// Plugin services that write down what is asked of them and answer a bare
// armature sprite per plugin (or nothing for a refused name).
class HeroPluginLog : public CRVUnitPluginServices {
public:
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* second,
                             lua_CRVSpriteAI* target, int level) override {
        calls.push_back({name, host, second, target, level, nullptr, clock});
        if (refused == name) return nullptr;
        auto* plugin = new Lua_ArmSprite();
        plugin->init();
        plugin->autorelease();
        plugin->setScaleX(0.8f);
        plugin->setScaleY(0.8f);
        calls.back().plugin = plugin;
        return plugin;
    }
    void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) override {
        lifeTimes.push_back({plugin, seconds});
    }
    // The calls of that plugin name.
    std::vector<size_t> of(const std::string& name) const {
        std::vector<size_t> found;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].name == name) found.push_back(i);
        return found;
    }

    struct Call {
        std::string name;
        lua_CRVSpriteAI* host;
        lua_CRVSpriteAI* second;
        lua_CRVSpriteAI* target;
        int level;
        engine::RefPtr<Lua_ArmSprite> plugin;
        float clock; // the test's clock when it was added
    };
    std::vector<Call> calls;
    std::vector<std::pair<Lua_ArmSprite*, float>> lifeTimes;
    std::string refused;
    float clock = 0;
};

// A movement of a test armature: its frames, keyed on the bone "body"
// throughout.
struct ArmatureMovement {
    const char* name;
    int frames;
    bool loop;
};

// The armature lines of the movements.
inline std::string movementLines(std::initializer_list<ArmatureMovement> movements) {
    std::string lines;
    for (const ArmatureMovement& m : movements) {
        const std::string frames = std::to_string(m.frames);
        lines += std::string("movement ") + m.name + " frames=" + frames + (m.loop ? " loop=1" : "") + "\n";
        lines += "key body start=0 dur=" + frames + "\n";
    }
    return lines;
}

// An armature of 30 frames a second whose body (the sprite "body", 20 x
// 40) stands on its position in a 40 x 80 collision box.
inline std::string bodyArmature(const std::string& name) {
    return "sprite body 20x40 #808080\n"
           "armature " +
           name +
           " 30\n"
           "bone body - y=20 display=sprite:body\n"
           "bone Collision - x=-20 display=box:40x80\n";
}

// The actions every hero's armature has: Born of 2 frames, Standby and
// WakeLoop that loop, Fight, Fight2, Fight3 and WakeEnd of 10 frames, and
// Wake and Death of their own lengths.
inline std::string heroMovements(int wakeFrames, int deathFrames) {
    return movementLines({{"Born", 2, false},
                          {"Standby", 10, true},
                          {"Fight", 10, false},
                          {"Fight2", 10, false},
                          {"Fight3", 10, false},
                          {"Wake", wakeFrames, false},
                          {"WakeLoop", 10, true},
                          {"WakeEnd", 10, false},
                          {"Death", deathFrames, false}});
}

// A hero's armature: a plug-in point 1 at (0, 60), the bones "Weapon" (a
// sprite display) and "AttackEffect", and the actions heroes play, each 10
// frames (Wake 30, the loops loop).
inline const std::string kHeroArmature = "sprite blade 10x30 #a0a0a0\n" + bodyArmature("hero") +
                                         "bone PlugIn_1_body body y=40\n"
                                         "bone Weapon body x=10 display=sprite:blade\n"
                                         "bone AttackEffect body\n" +
                                         heroMovements(30, 10) +
                                         movementLines({{"Walk", 10, true},
                                                        {"WalkBack", 10, true},
                                                        {"Critical", 10, false},
                                                        {"Hit", 10, false},
                                                        {"Defend2", 10, true},
                                                        {"Standby2", 10, true},
                                                        {"DefendBack2", 10, true}});

class HeroesBattleTest : public MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        const SubsystemDescription& heroes = battleHeroesSubsystem();
        for (const DynamicClassEntry& entry : heroes.dynamicClasses)
            DynamicClassFactory::share()->reg(entry.name, entry.create);
        heroes.installServices();
        writeResource(kHeroArmature, "hero");
        // The battle field's own map stands in for the fixture's.
        m_pField = new lua_RVBattleField();
        ASSERT_TRUE(m_pField->loadMap(
            std::string(VEK2_SOURCE_DIR) + "/tests/battle/units/fixtures/unit_map.tmx", nullptr));
        m_pField->setState(lua_RVBattleField::Playing);
        dropFixtureMap();
        m_pMap = m_pField->getMap();
        m_pMap->retain();
        CRVSpriteCatch::share()->setTemplateMaxCapacity(-1);
        ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char* file, const char* operation, int) {
                failed.push_back({message ? message : "", file ? file : "", operation ? operation : ""});
                return true;
            });
    }
    void TearDown() override {
        if (m_pMap && m_pMap->isRunning()) m_pMap->onExit();
        ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
        if (m_stage) {
            m_stage->stopAllActions();
            if (m_pField) m_pField->removeFromParentAndCleanup(false);
            m_stage = nullptr;
        }
        if (m_pPreviousPlugins) CRVUnitPluginServices::install(m_pPreviousPlugins);
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        CRVPluginManager::purge();
        CRVSpriteCatch::purge();
        CRVSpriteHero::resetWakePauses();
        battleHeroesSubsystem().removeServices();
        if (m_pField) m_pField->stopAllActions();
        MotionBattleTest::TearDown();
        if (m_pField) m_pField->release();
    }
    static uint32_t seed() { return RVBattleRandom::shared()->getSeed(); }
    static void setSeed(uint32_t seed) { RVBattleRandom::shared()->setSeed(seed); }
    // The battle field and its map go: no battle map lives from then on.
    void dropMap() {
        dropFixtureMap();
        if (m_pField) m_pField->release();
        m_pField = nullptr;
        endFrame();
    }
    void dropFixtureMap() {
        if (!m_pMap) return;
        m_pMap->removeAllChildrenWithCleanup(true);
        m_pMap->release();
        m_pMap = nullptr;
        endFrame();
    }
    // Plugins are written down from now on.
    void logPlugins() {
        m_pPreviousPlugins = CRVUnitPluginServices::installed();
        CRVUnitPluginServices::install(&plugins);
    }
    // A unit of the configuration from the pool, on the map at (x, y), of
    // the side.
    template <class T = lua_CRVSpriteAI>
    T* fromPool(const std::string& name, float x, float y, int side, const std::string& server = "") {
        lua_CRVSpriteAI* made = CRVSpriteCatch::share()->getSprite(name, server, 1, true);
        EXPECT_NE(made, nullptr) << name;
        if (!made) return nullptr;
        m_pMap->addChild(made);
        made->setOffensive(side);
        if (side != 0) made->turnDirection(side);
        made->setPosition(engine::Point(x, y));
        made->setGroundHeight(y);
        made->setHasBorn(true);
        made->setActive(true);
        auto* typed = dynamic_cast<T*>(made);
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }
    // A boss of the configuration from the pool, on the map at (x, y)
    // facing -x with the numbers of its server item, born or not yet.
    template <class T> T* bossAt(const char* name, float x, float y, const char* server, bool born) {
        auto* boss = dynamic_cast<T*>(CRVSpriteCatch::share()->getSprite(name, "", 1, true));
        EXPECT_NE(boss, nullptr) << name;
        if (!boss) return nullptr;
        m_pMap->addChild(boss);
        boss->setValid(true);
        if (born) boss->setHasBorn(true);
        boss->setOffensive(-1);
        boss->setAttackDirection(-1);
        boss->setModuleDirection(-1);
        boss->setPosition(engine::Point(x, y));
        boss->onFinishInit();
        boss->setActive(true);
        boss->recoverFromServer(server);
        boss->setGroundHeight(y);
        return boss;
    }
    // The configuration's "dummy" at (x, y), active, on the player's side
    // unless told.
    template <class T = TargetDummy> T* foeAt(float x, float y, int side = 1) {
        T* foe = placeAs<T>("dummy", x, y, side);
        if (foe) foe->setActive(true);
        return foe;
    }
    // A unit of the configuration from the pool (its "soldier" with the
    // server item "troop" unless told) at (x, y) on the player's side, born
    // and active.
    lua_CRVSpriteAI* soldierAt(float x, float y, const char* name = "soldier", const char* server = "troop") {
        lua_CRVSpriteAI* soldier = CRVSpriteCatch::share()->getSprite(name, server, 1, true);
        EXPECT_NE(soldier, nullptr) << name;
        if (!soldier) return nullptr;
        m_pMap->addChild(soldier);
        soldier->setValid(true);
        soldier->setHasBorn(true);
        soldier->setOffensive(1);
        soldier->setAttackDirection(1);
        soldier->setPosition(engine::Point(x, y));
        soldier->onFinishInit();
        soldier->setActive(true);
        return soldier;
    }
    // Out of the map's queries (dead) and off the map.
    static void discard(lua_CRVSpriteAI* unit) {
        unit->setHP(0);
        unit->removeFromParentAndCleanup(true);
    }
    // A hit of that much damage (no attacker, no defence); answers what
    // the unit answers.
    static bool strike(lua_CRVSpriteAI* unit, int damage) {
        CRVSpriteFightParam param;
        param.m_pTarget = unit;
        param.m_nMinAttack = damage;
        param.m_nMaxAttack = damage;
        return unit->acceptFight(&param);
    }
    // Frames of dt for the units, their attacks and brains, the actions and
    // the trees' delay clock; the probe sees each frame's end and stops the
    // run by answering false.
    static void runWithBrains(const std::vector<lua_CRVSpriteAI*>& units, float dt, int frames,
                              const std::function<bool()>& probe = nullptr) {
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        for (int i = 0; i < frames; ++i) {
            for (lua_CRVSpriteAI* unit : units) {
                actions->resumeTarget(unit);
                unit->update(dt);
                if (CRVSpriteModule* brain = unit->getBrainModule()) brain->update(dt);
                if (auto* fight = fightOf(unit)) fight->update(dt);
            }
            actions->update(dt);
            BehaviorTree::Delay::m_fTime += dt;
            if (probe && !probe()) return;
        }
    }
    // The map enters the stage: what runs on its nodes (units, their
    // modules, what is added to it) runs.
    void enterTheMap() {
        if (m_pMap && !m_pMap->isRunning()) m_pMap->onEnter();
    }
    // The battle field on a stage of two nodes of its own: from then on the
    // map's screen shakes run on that stage.
    void stageTheField() {
        if (m_stage || !m_pField) return;
        m_stage = engine::RefPtr<engine::Node>(engine::Node::create());
        engine::Node* layer = engine::Node::create();
        m_stage->addChild(layer);
        layer->addChild(m_pField);
    }
    // How many screen shakes run on the stage now.
    unsigned shakesRunning() const {
        return m_stage
                   ? engine::Director::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(
                         m_stage.get())
                   : 0;
    }
    // Frames of dt on the test's clock (see MotionBattleTest::runFrames).
    void run(std::initializer_list<lua_CRVSpriteAI*> units, float seconds,
             const std::function<bool()>& probe = nullptr) {
        const float dt = 1 / 60.0f;
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        runFrames(units, dt, frames, [&] {
            plugins.clock += dt;
            // The stage is on no scene: its shakes run all the same.
            if (m_stage) engine::Director::sharedDirector()->getActionManager()->resumeTarget(m_stage.get());
            return !probe || probe();
        });
    }

    lua_RVBattleField* m_pField = nullptr;
    engine::RefPtr<engine::Node> m_stage;
    std::vector<FailedCheck> failed;
    HeroPluginLog plugins;
    CRVUnitPluginServices* m_pPreviousPlugins = nullptr;
};

} // namespace engine::test
