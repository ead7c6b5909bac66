/*
 * Builds a small battle without the game around it: the armature, the units' classes and services,
 * and a map that units are put on by hand. SetUp() registers the classes and installs the services
 * before it loads the map, and TearDown() takes them away after the map and its units have gone.
 * place() and placeAs() both end in placeInto(), which takes a unit from its template to a
 * finished state. No frame loop runs here, so endFrame() stands in for the end of a frame.
 */
#include "UnitsBattleFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/BattleUnitsSubsystem.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// One 40 x 80 box from (-20, 0) and a body; Born, Walk and Fight.
const char* const kUnitArmature = R"(
sprite body 20x40 #808080
armature unit 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Born frames=2
key body start=0 dur=2
movement Walk frames=10 loop=1
key body start=0 dur=10
movement Fight frames=10
key body start=0 dur=10
movement Fight2 frames=10
key body start=0 dur=10
)";

} // namespace

void UnitsBattleTest::SetUp() {
    UnitsArmatureTest::SetUp();
    writeResource(kUnitArmature, "unit");
    const SubsystemDescription& units = battleUnitsSubsystem();
    // Takes the names from the subsystem's own description, so classes added there are known to
    // the tests as well.
    for (const DynamicClassEntry& entry : units.dynamicClasses)
        DynamicClassFactory::share()->reg(entry.name, entry.create);
    units.installServices();
    m_pMap = CRVTMXTiledMap::tiledMapWithTMXFile(std::string(VEK2_SOURCE_DIR) +
                                                 "/tests/battle/units/fixtures/unit_map.tmx");
    ASSERT_NE(m_pMap, nullptr);
    // Holds the map across endFrame(), which would otherwise drop it with the other autoreleased
    // objects.
    m_pMap->retain();
}

void UnitsBattleTest::TearDown() {
    // Clears the pool while the map still stands; the second call below drops what the removal of
    // the children left in it.
    endFrame();
    if (m_pMap) {
        m_pMap->removeAllChildrenWithCleanup(true);
        m_pMap->release();
    }
    endFrame();
    CRVSpriteTargetManager::purge();
    CRVActionEvent::purge();
    battleUnitsSubsystem().removeServices();
    DynamicClassFactory::purge();
    UnitsArmatureTest::TearDown();
}

void UnitsBattleTest::loadUnits(const std::string& json) {
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(json.c_str(), 0, 2), 1);
}

lua_CRVSpriteAI* UnitsBattleTest::place(const std::string& name, float x, float y, int side) {
    return placeInto(nullptr, name, x, y, side);
}

lua_CRVSpriteAI* UnitsBattleTest::placeInto(lua_CRVSpriteAI* into, const std::string& name, float x, float y,
                                            int side) {
    lua_CRVSpriteAI* model = lua_CRVSpriteAI::createFromConfig(name);
    EXPECT_NE(model, nullptr) << name;
    if (!model) return nullptr;
    engine::CopyZone zone{into};
    // With a zone the copy is built into the caller's object, and without one the template makes a
    // new object.
    auto* unit = static_cast<lua_CRVSpriteAI*>(model->copyWithZone(into ? &zone : nullptr));
    // Only a new copy goes to the pool here. placeAs() has already autoreleased its own object,
    // and doing so twice would release it once too often.
    if (!into) unit->autorelease();
    m_pMap->addChild(unit);
    unit->setValid(true);
    unit->recover();
    unit->recoverFromServer("");
    unit->setHasBorn(true);
    // The side, 1 or -1, also gives the direction of the attack and of the modules.
    unit->setOffensive(side);
    unit->setAttackDirection(side);
    unit->setModuleDirection(side);
    unit->setPosition(engine::Point(x, y));
    // Called last, so that it finds the side, the directions and the position already set.
    unit->onFinishInit();
    return unit;
}

std::vector<lua_CRVSpriteAI*> UnitsBattleTest::metByTheTree(const b2AABB& box) const {
    struct Walk {
        const CRVMapTree* tree;
        std::vector<lua_CRVSpriteAI*> met;
        bool QueryCallback(int proxy) {
            met.push_back(static_cast<lua_CRVSpriteAI*>(tree->GetUserData(proxy)));
            // True lets the walk go on, so each proxy the query reports is collected; false would
            // end it at the first.
            return true;
        }
    } walk{m_pMap->getDynamicTree(), {}};
    walk.tree->Query(&walk, box);
    return walk.met;
}

void UnitsBattleTest::endFrame() {
    // An object held by the pool alone is gone after this; a test that still needs one keeps a
    // RefPtr.
    PoolManager::sharedPoolManager()->getCurPool()->clear();
}

} // namespace engine::test
