// The knight: its pony comes from the gear "PonyBlue" as a prop under the
// saddle, is left on the map on the listed actions and mounted again after.
#include "UnitsBattleFixture.h"

#include "src/battle/army/BattleArmySubsystem.h"
#include "src/battle/army/CRVProperty.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVGearManager.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteHeroKnight.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <gtest/gtest.h>

namespace {

// Follows the knight's mount from creation to removal: while the knight is made, the pony is built
// from the gear and attached to it as a child, moves to the map when a listed action starts and
// returns with the next unlisted action or when an action ends. The fixture supplies what this
// chain looks up: an armature with a saddle bone, the two units, the gear, the class name and the
// army services. All of it has to be in place before knight() is called. The second test checks
// what the rider passes on to the pony.
const char* const kRider = R"(
sprite body 20x40 #808080
armature rider 30
bone body - y=20 display=sprite:body
bone Saddle - y=10 z=2
bone Collision - x=-20 display=box:40x80
movement Born frames=2
key body start=0 dur=2
movement Walk frames=10 loop=1
key body start=0 dur=10
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Wake frames=10
key body start=0 dur=10
)";

// The action name in lsDownFromMount becomes a number when the knight is set up: "Wake" turns into
// 8 in getDismountActions().
const char* const kUnits = R"({"g":{
    "knight":{"sCustomArm":"rider","nType":1,"sClass":"CRVSpriteHeroKnight","lsDownFromMount":["Wake"]},
    "pony":{"sCustomArm":"unit","nType":4,"sClass":"CRVProperty"}
}})";
// The gear leads to the pony by name: sPropertyName picks the unit "pony" above, whose sClass in
// turn picks the class registered in SetUp.
const char* const kGears = R"({"g":{"PonyBlue":{"sType":"Horse","nPartsType":4,"sPropertyName":"pony"}}})";

class SpriteHeroKnightTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        writeResource(kRider, "rider");
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kGears, 7, 2), 1);
        DynamicClassFactory::share()->reg("CRVProperty", &CRVProperty::createDynamicClass);
        battleArmySubsystem().installServices();
    }
    void TearDown() override {
        endFrame();
        // The units leave the map before the sprite and gear singletons are purged and before the
        // services are removed. The map is tested for null because TearDown also runs after a
        // SetUp that failed early.
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        CRVSpriteCatch::purge();
        lua_CRVGearManager::purge();
        battleArmySubsystem().removeServices();
        UnitsBattleTest::TearDown();
    }
    // Returns null after a failed check, so each test has to assert on the result. The z-order of
    // 5 and the side of 1 set here are what the tests expect to find on a pony left behind, which
    // gets 4 and 1.
    CRVSpriteHeroKnight* knight() {
        auto* made =
            dynamic_cast<CRVSpriteHeroKnight*>(CRVSpriteCatch::share()->getSprite("knight", "", 1, true));
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        m_pMap->addChild(made, 5);
        made->setPosition(engine::Point(400, 100));
        made->setOffensive(1);
        return made;
    }
};

TEST_F(SpriteHeroKnightTest, ThePonyRidesUnderTheSaddleAndStaysBehindOnTheListedActions) {
    CRVSpriteHeroKnight* rider = knight();
    ASSERT_NE(rider, nullptr);
    lua_CRVSpriteAI* pony = rider->getMount();
    ASSERT_NE(pony, nullptr) << "the gear PonyBlue puts the pony on";
    EXPECT_TRUE(pony->isProperty());
    EXPECT_EQ(pony->getHost(), rider);
    EXPECT_EQ(pony->getParent(), rider);
    EXPECT_EQ(pony->getZOrder(), 2) << "the saddle's z-order";
    EXPECT_FLOAT_EQ(pony->getPosition().x, 0);
    EXPECT_EQ(rider->getDismountActions(), (std::set<int>{8}));

    // The place is noted before the action changes. The pony gets a new parent on dismounting, so
    // its position has to be converted for it to stay at the same spot in the world.
    const engine::Point world = rider->convertToWorldSpace(engine::Point(0, 0));
    rider->changeAction(8); // Wake
    EXPECT_TRUE(rider->isDismounted());
    EXPECT_EQ(pony->getParent(), m_pMap);
    EXPECT_EQ(pony->getZOrder(), 4) << "one below the rider";
    EXPECT_EQ(pony->getOffensive(), 1);
    const engine::Point left = m_pMap->convertToWorldSpace(pony->getPosition());
    EXPECT_FLOAT_EQ(left.x, world.x);
    EXPECT_FLOAT_EQ(left.y, world.y);

    rider->changeAction(0); // Walk, not listed
    EXPECT_FALSE(rider->isDismounted());
    EXPECT_EQ(pony->getParent(), rider);
    EXPECT_EQ(pony->getCurrentAction(), 0) << "the pony mirrors the rider's actions";

    rider->changeAction(8);
    // The action is still the listed one here, so it is its end that brings the pony back, without
    // a change to another action.
    rider->onActionFinish(nullptr, 8);
    EXPECT_FALSE(rider->isDismounted()) << "the end of an action mounts again";
    EXPECT_EQ(pony->getParent(), rider);
}

TEST_F(SpriteHeroKnightTest, ThePonyFollowsTheRiderAndGoesWithIt) {
    CRVSpriteHeroKnight* rider = knight();
    ASSERT_NE(rider, nullptr);
    // Holds a reference of its own, because the rider lets go of the pony below and the test still
    // reads the pony's parent afterwards.
    engine::RefPtr<lua_CRVSpriteAI> pony(rider->getMount());
    ASSERT_NE(pony.get(), nullptr);
    rider->setActive(true);
    EXPECT_TRUE(pony->getActive());
    rider->setVisible(false);
    EXPECT_FALSE(pony->isVisible());
    rider->setAnimationRate(0.5f);
    EXPECT_FLOAT_EQ(pony->getAnimationRate(), 0.5f);

    // The name matches neither the gear nor the unit, and the mount is dropped all the same.
    rider->deleteProperty("anything");
    EXPECT_EQ(rider->getMount(), nullptr);
    EXPECT_EQ(pony->getParent(), nullptr) << "a dropped pony is trashed";
}

} // namespace
