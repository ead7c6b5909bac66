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

#include "engine/base/Assert.h"

#include <gtest/gtest.h>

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

// A hero's armature: a 40 x 80 box standing on its position, a plug-in
// point 1 at (0, 60), the bones "Weapon" (a sprite display) and
// "AttackEffect", and the actions heroes play, each 10 frames of 30 a
// second (Wake 30, the loops loop).
inline const char* const kHeroArmature = R"(
sprite body 20x40 #808080
sprite blade 10x30 #a0a0a0
armature hero 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone PlugIn_1_body body y=40
bone Weapon body x=10 display=sprite:blade
bone AttackEffect body
movement Born frames=2
key body start=0 dur=2
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Walk frames=10 loop=1
key body start=0 dur=10
movement WalkBack frames=10 loop=1
key body start=0 dur=10
movement Fight frames=10
key body start=0 dur=10
movement Fight2 frames=10
key body start=0 dur=10
movement Fight3 frames=10
key body start=0 dur=10
movement Critical frames=10
key body start=0 dur=10
movement Wake frames=30
key body start=0 dur=30
movement WakeLoop frames=10 loop=1
key body start=0 dur=10
movement WakeEnd frames=10
key body start=0 dur=10
movement Hit frames=10
key body start=0 dur=10
movement Defend2 frames=10 loop=1
key body start=0 dur=10
movement Standby2 frames=10 loop=1
key body start=0 dur=10
movement DefendBack2 frames=10 loop=1
key body start=0 dur=10
movement Death frames=10
key body start=0 dur=10
)";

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
        ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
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
    // Frames of dt on the test's clock (see MotionBattleTest::runFrames).
    void run(std::initializer_list<lua_CRVSpriteAI*> units, float seconds,
             const std::function<bool()>& probe = nullptr) {
        const float dt = 1 / 60.0f;
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        runFrames(units, dt, frames, [&] {
            plugins.clock += dt;
            return !probe || probe();
        });
    }

    lua_RVBattleField* m_pField = nullptr;
    std::vector<FailedCheck> failed;
    HeroPluginLog plugins;
    CRVUnitPluginServices* m_pPreviousPlugins = nullptr;
};

} // namespace engine::test
