/*
 * Stands counting modules and a recording plugin service in for the real ones, so that a test can
 * read what a unit asked of them. The modules reach a unit through configuration:
 * CountingModuleClasses registers their class names, and an item whose sClass holds one of those
 * names then yields the counting class. The counters and the call list are public and are read
 * directly after the unit has acted. A CountingModuleClasses object has to exist before units that
 * use these names are placed.
 */
#pragma once

#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <string>
#include <vector>

namespace engine::test {

// An attack module whose attack action is Fight (1); it counts what the
// unit asks of it.
class CountingFight : public CRVSpriteFightModule {
public:
    VEK2_DYNAMIC_CLASS(CountingFight)

    void interrupt() override { ++interrupts; }
    void onDeadBegin() override { ++deaths; }
    // The state queries answer with constants, so nothing a test does to the unit changes what it
    // reads back from its attack module.
    bool isFighting() const override { return false; }
    bool isPlayingFightingAction() const override { return false; }
    bool isCooldown() override { return true; }
    void notifyWeaponFightFinish() override {}
    bool executeFight() override { return false; }
    void enableBehaviorTree(bool) override {}
    void endFightActionNotify(int) override {}
    int getFightAction() const override { return 1; }
    bool storePreTargetFromEye() override { return false; }
    // Counts without calling the base's stop(), unlike Counting below.
    void stop() override { ++stops; }

    int interrupts = 0;
    int deaths = 0;
    int stops = 0;
};

// A brain (or any plain module) that counts its stops and resets.
template <class Base> class Counting : public Base {
public:
    // The base runs first, so the module keeps its real behaviour and the count is only added to
    // it.
    void stop() override {
        Base::stop();
        ++stops;
    }
    void reset() override {
        Base::reset();
        ++resets;
    }

    // reset() raises its counter and zeroes neither, so a test that looks at a later call compares
    // with a value it read before.
    int stops = 0;
    int resets = 0;
};

class CountingModule : public Counting<CRVSpriteModule> {
public:
    VEK2_DYNAMIC_CLASS(CountingModule)
};

// A mover that counts its stops and resets.
class CountingMove : public Counting<CRVSpriteMoveVector> {
public:
    VEK2_DYNAMIC_CLASS(CountingMove)
};

// Plugin services that write down what the units ask.
class RecordingPlugins : public CRVUnitPluginServices {
public:
    // Writes the name, the level and whether the host is also the target: "Ghost" at level 1 with
    // host == target gives "add Ghost level 1 on host", and another target leaves the suffix out.
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI*,
                             lua_CRVSpriteAI* target, int level) override {
        calls.push_back("add " + name + " level " + std::to_string(level) +
                        (host == target ? " on host" : ""));
        // No plugin is built, so the caller gets null for each request.
        return nullptr;
    }
    void removeAllPlugins(lua_CRVSpriteAI*) override { calls.push_back("remove all"); }
    void removePluginsOfType(lua_CRVSpriteAI*, int type) override {
        calls.push_back("remove type " + std::to_string(type));
    }

    std::vector<std::string> calls;
};

// Registers the two counting modules under their names for one test.
struct CountingModuleClasses {
    CountingModuleClasses() {
        DynamicClassFactory::share()->reg("CountingFight", &CountingFight::createDynamicClass);
        DynamicClassFactory::share()->reg("CountingModule", &CountingModule::createDynamicClass);
        DynamicClassFactory::share()->reg("CountingMove", &CountingMove::createDynamicClass);
        CRVSpriteModuleClasses::add(kRows);
    }
    // Takes back the cast rows alone; the names given to the factory stay until
    // UnitsBattleTest::TearDown() purges it.
    ~CountingModuleClasses() { CRVSpriteModuleClasses::remove(kRows); }

    // One static table serves both add() and remove(), and it outlives the object that registers
    // it.
    static constexpr CRVSpriteModuleClasses::Row kRows[] = {
        {"CountingFight", &castModuleFromFactory<CountingFight>},
        {"CountingModule", &castModuleFromFactory<CountingModule>},
        {"CountingMove", &castModuleFromFactory<CountingMove>},
    };
};

} // namespace engine::test
