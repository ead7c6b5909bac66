/*
 * Builds skill plugins from test items and logs when they enter, exit and reach a unit time. The
 * fixture makes the probe class known by name before it loads the items, then places a host, a
 * second unit on its side and an enemy. A test calls add() to send an item through the plugin
 * manager, run() to step the plugin with its brain, and then reads the probe's log. TearDown
 * purges the manager and the pool before it takes the class rows away.
 */
#pragma once

// Skill plugins in tests: a plugin class that writes down its behaviour
// runs, and a battle with three units of an armature with a plug-in bone.
#include "SkillsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace engine::test {

// A plugin that writes down its behaviour runs with its live time.
class LifeProbe : public CRVPlugin {
public:
    VEK2_DYNAMIC_CLASS(LifeProbe)

    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyAs<LifeProbe>(zone); }
    // All three hooks write their note before they call the base, so the logged time is the one at
    // which the hook was called, whatever the base does to it.
    void onPluginEnter() override {
        note("enter");
        CRVPlugin::onPluginEnter();
    }
    void onPluginExit() override {
        note("exit");
        CRVPlugin::onPluginExit();
    }
    void onUnitTime() override {
        note("unit");
        CRVPlugin::onUnitTime();
    }
    void note(const char* what) {
        // The stream's default format drops trailing zeros and keeps six significant digits, so a
        // live time of 0.5 in onUnitTime() gives "unit 0.5" and 2.0 gives "unit 2". Expected
        // strings have to be written that way.
        std::ostringstream s;
        s << what << " " << getLiveTime();
        seen.push_back(s.str());
    }

    // In the order of the calls. The log belongs to the plugin, so a test that reads it after the
    // plugin's end must hold a reference to it.
    std::vector<std::string> seen;
};

// A unit whose id the test chooses (the first id the counter hands out is 0).
class UnitIdSetter : public lua_CRVSpriteAI {
public:
    // The counter is static and reached by deriving, so no object of this class is needed. A value
    // set here affects units created later, also in following tests, unless the test puts the old
    // one back.
    static int64_t next() { return m_lAutoID; }
    static void setNext(int64_t id) { m_lAutoID = id; }
};

// SetUp adds and TearDown removes this same array, so a further probe class for the pool needs
// only another row here.
inline const CRVSpriteCatchClasses::Row kProbeClasses[] = {VEK2_POOL_CLASS_ROW(LifeProbe)};

// The plug-in bone hangs on the body bone and carries the number 2, the position index that the
// item atBone asks for. The item noBone asks for 7, which no bone here has.
inline const char* const kTargetArmature = R"(
sprite body 20x40 #808080
armature target 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone PlugIn_2_body body y=40
movement Walk frames=10 loop=1
key body start=0 dur=10
)";

// The first item is the unit that SetUp places three times; the rest are plugins. Most set just
// the few fields under test, so a difference in behaviour can be put down to those fields. In
// spark, a life of 2.0 with a unit time of 0.5 spans four unit times. Five of the fit items borrow
// the target's armature, while fitRate has none.
inline const char* const kPluginItems = R"({"g":{
    "target":{"nType":1},
    "spark":{"sClass":"LifeProbe","fLifeTime":2.0,"fUnitTime":0.5},
    "chance0":{"sClass":"LifeProbe","nProbability":0},
    "chance100":{"sClass":"LifeProbe","nProbability":100},
    "chance50":{"sClass":"LifeProbe","nProbability":50},
    "aura":{"sClass":"LifeProbe","nOverlayForm":0,"nContinueForm":1},
    "auraEnter":{"sClass":"LifeProbe","nOverlayForm":0,"nContinueForm":1,"bContinueEnter":true},
    "stack":{"sClass":"LifeProbe","nOverlayForm":2,"nContinueForm":3},
    "many":{"sClass":"LifeProbe","nOverlayForm":1},
    "debuff":{"sClass":"LifeProbe","nOverlayForm":1,"nType":128},
    "noBone":{"sClass":"LifeProbe","nPluginPositionIndex":7},
    "noPlace":{"sClass":"LifeProbe","nPluginType":9},
    "badTarget":{"sClass":"LifeProbe","nTargetType":9},
    "onAlternative":{"sClass":"LifeProbe","nTargetType":1},
    "onHost":{"sClass":"LifeProbe","nTargetType":2},
    "onNone":{"sClass":"LifeProbe","nTargetType":3,"nPluginType":1},
    "onMapLoose":{"sClass":"LifeProbe","nPluginType":1},
    "onMapHeld":{"sClass":"LifeProbe","nPluginType":1,"nRelateTarget":1},
    "surface":{"sClass":"LifeProbe","bInsetOnSurface":true,"nPluginPositionIndex":-1,"ptPosOffset":"{1,0.5}",
        "nZIndex":6},
    "atOrigin":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-1,"nZIndex":4},
    "atTop":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-3},
    "atCentre":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-4},
    "atGround":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-5},
    "atBone":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":2},
    "offset":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-1,"ptPosOffset":"{-1,2}"},
    "assigned":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-1,"ptAssignPos":"{1,2}"},
    "aboveTarget":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-1,"nRelativeZIndex":3},
    "inParent":{"sClass":"LifeProbe","nPluginType":4,"nPluginPositionIndex":-1},
    "onScene":{"sClass":"LifeProbe","nPluginType":3},
    "hud":{"sClass":"LifeProbe","nPluginType":2,"nTargetType":3,"ptPlugPos":"{0.5,0.25}","nZIndex":2},
    "hudAt":{"sClass":"LifeProbe","nPluginType":2,"nTargetType":3,"nParamType":4},
    "zoned":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-1,"ptPosZone":"{1,2}",
        "ptAngleZone":"{30,10}"},
    "fitRate":{"sClass":"LifeProbe","nPluginType":2,"nTargetType":3,"nPluginFixSize":-1,"fAutoScaleRate":2.0},
    "fitMax":{"sClass":"LifeProbe","sCustomArm":"target","nPluginType":2,"nTargetType":3,"nPluginFixSize":1},
    "fitMin":{"sClass":"LifeProbe","sCustomArm":"target","nPluginType":2,"nTargetType":3,"nPluginFixSize":2},
    "fitHeight":{"sClass":"LifeProbe","sCustomArm":"target","nPluginType":2,"nTargetType":3,"nPluginFixSize":3},
    "fitWidth":{"sClass":"LifeProbe","sCustomArm":"target","nPluginType":2,"nTargetType":3,"nPluginFixSize":4},
    "fitWrong":{"sClass":"LifeProbe","sCustomArm":"target","nPluginType":2,"nTargetType":3,"nPluginFixSize":7},
    "followX":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-1,"nRelateTarget":2},
    "followPoint":{"sClass":"LifeProbe","nPluginType":1,"nPluginPositionIndex":-1,"nRelateTarget":3},
    "nearWide":{"sClass":"LifeProbe","ptValidDistance":"{3,2}"},
    "nearNarrow":{"sClass":"LifeProbe","ptValidDistance":"{1,2}"},
    "nearLow":{"sClass":"LifeProbe","ptValidDistance":"{3,1}"}
}})";

class PluginTest : public SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        // The class is registered twice, with the factory by name and with the pool by its row.
        // Both happen before the items that name it are loaded.
        DynamicClassFactory::share()->reg("LifeProbe", &LifeProbe::createDynamicClass);
        CRVSpriteCatchClasses::add(kProbeClasses);
        CRVSpriteCatch::share()->setTemplateMaxCapacity(-1);
        // The armature has to be written before the units named after it are placed.
        writeResource(kTargetArmature, "target");
        loadUnits(kPluginItems);
        // The three stand on one line, 100 pixels apart, so the target is 200 from the host and
        // 100 from the other unit. The last argument is the side: only the target is an enemy.
        m_pHost = place("target", 300, 100, 1);
        m_pOther = place("target", 400, 100, 1);
        m_pTarget = place("target", 500, 100, -1);
    }
    void TearDown() override {
        // Plugins go first, then the pool, and only then the class rows the pool used. The base
        // comes last because it removes the services and the battle underneath.
        CRVPluginManager::purge();
        CRVSpriteCatch::purge();
        CRVSpriteCatchClasses::remove(kProbeClasses);
        SkillsBattleTest::TearDown();
    }
    LifeProbe* add(const char* name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* target,
                   lua_CRVSpriteAI* alternative = nullptr) {
        // The manager takes the alternative before the target, the reverse of this helper's order,
        // where the alternative is last so that it can be left out. The result is null when no
        // plugin was added or when it is not a LifeProbe.
        return dynamic_cast<LifeProbe*>(
            CRVPluginManager::share()->addPlugin(name, host, alternative, target, 1));
    }
    // Adds both of the pool's counts for the name, so a test need not know in which of them a
    // returned plugin ends up.
    static size_t pooled(const char* name) {
        return CRVSpriteCatch::share()->reuseCount(name) + CRVSpriteCatch::share()->deleteCount(name);
    }
    // Every draw changes the seed, so an equal seed before and after a call shows that no random
    // number was used.
    static uint32_t seed() { return RVBattleRandom::shared()->getSeed(); }
    // Frames of dt for the plugin and its brain.
    static void run(CRVPlugin* plugin, float dt, int frames) {
        // An update can end the plugin and drop its last other reference; this one keeps it alive
        // for the getBrain() and getValid() calls that follow.
        engine::RefPtr<CRVPlugin> keep(plugin);
        for (int i = 0; i < frames && plugin->getValid(); ++i) {
            plugin->update(dt);
            // Asked for anew in each frame, after the plugin's own update, because the plugin may
            // have no brain. The brain is still stepped in the frame in which the plugin becomes
            // invalid; the loop stops before the next.
            if (plugin->getBrain()) plugin->getBrain()->update(dt);
        }
    }

    // Plain pointers that hold no reference, set anew by SetUp for each test.
    lua_CRVSpriteAI* m_pHost = nullptr;
    lua_CRVSpriteAI* m_pOther = nullptr;
    lua_CRVSpriteAI* m_pTarget = nullptr;
};

} // namespace engine::test
