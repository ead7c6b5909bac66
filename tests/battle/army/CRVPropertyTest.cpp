// Props: a unit that belongs to a host, which queries find in its place.
#include "UnitsBattleFixture.h"

#include "src/battle/army/BattleArmySubsystem.h"
#include "src/battle/army/CRVProperty.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","sEye":"eye_plain","nType":1},
    "limb":{"sCustomArm":"unit","sEye":"eye_plain","nType":4,"sClass":"CRVProperty"},
    "eye_plain":{"nType":2,"nTypeMask":3,"nLayerMask":1}
}})";

class PropertyTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
    }
    // A prop of the item placed on the map, born and active.
    CRVProperty* prop(float x, float y, int side) {
        auto* made = new CRVProperty();
        made->Lua_ArmSprite::init();
        made->initConfig("limb");
        made->init("unit");
        made->onInitModule();
        made->takeNewUnitID();
        auto* copy = static_cast<CRVProperty*>(made->copy());
        made->release();
        copy->autorelease();
        m_pMap->addChild(copy);
        copy->setValid(true);
        copy->recover();
        copy->recoverFromServer("");
        copy->setHasBorn(true);
        copy->setOffensive(side);
        copy->setPosition(engine::Point(x, y));
        return copy;
    }
    std::vector<lua_CRVSpriteAI*> found(const b2AABB& box) {
        QueryFactor filter;
        filter.typeMask = 15;
        filter.layerMask = 1;
        filter.side = 1;
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        CRVQueryMap::current()->querySprite(box, list, filter);
        std::vector<lua_CRVSpriteAI*> units;
        for (unsigned i = 0; i < list->count(); ++i)
            units.push_back(list->get(i));
        return units;
    }
};

TEST_F(PropertyTest, APropAnswersAsAPropAndItsCopyIsOne) {
    CRVProperty* limb = prop(100, 100, 1);
    EXPECT_TRUE(limb->isProperty());
    EXPECT_FALSE(place("soldier", 300, 100, 1)->isProperty());
    auto* copy = dynamic_cast<CRVProperty*>(limb->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getUnitID(), limb->getUnitID());
    copy->release();
    limb->setAnimationRate(0.7f);
    EXPECT_FLOAT_EQ(limb->getActionRate(1), limb->getAnimationRate());
}

TEST_F(PropertyTest, ThePoolMakesPropsOnceTheArmiesListThem) {
    EXPECT_EQ(CRVSpriteCatch::share()->getProp("limb", 1, true), nullptr);
    DynamicClassFactory::share()->reg("CRVProperty", &CRVProperty::createDynamicClass);
    battleArmySubsystem().installServices();
    lua_CRVSpriteAI* limb = CRVSpriteCatch::share()->getProp("limb", 1, true);
    battleArmySubsystem().removeServices();
    ASSERT_NE(limb, nullptr);
    EXPECT_NE(dynamic_cast<CRVProperty*>(limb), nullptr);
    EXPECT_TRUE(limb->isProperty());
    CRVSpriteCatch::share()->giveBack(limb);
}

TEST_F(PropertyTest, TheHostIsRetainedUntilTheResetOrTheExit) {
    lua_CRVSpriteAI* host = place("soldier", 300, 100, 1);
    CRVProperty* limb = prop(100, 100, 1);
    const unsigned before = host->retainCount();
    limb->setHost(host);
    limb->setHost(host);
    EXPECT_EQ(host->retainCount(), before + 1);
    EXPECT_EQ(limb->getHost(), host);
    limb->reset();
    EXPECT_EQ(limb->getHost(), nullptr);
    EXPECT_EQ(host->retainCount(), before);
    limb->setHost(host);
    limb->onExit(); // the battle's camera node is not on stage
    EXPECT_EQ(limb->getHost(), nullptr);
    EXPECT_EQ(host->retainCount(), before);
}

// A prop inside the query box adds its host, once, even when the host is
// inside too; the host's own box decides, and a prop without host adds
// nothing.
TEST_F(PropertyTest, QueriesFindTheHostInThePropsPlace) {
    lua_CRVSpriteAI* host = place("soldier", 1000, 100, 1);
    CRVProperty* limb = prop(1000, 100, 1);
    CRVProperty* away = prop(300, 100, 1);
    limb->setHost(host);
    away->setHost(host);
    const b2AABB aroundHost{b2Vec2(900, 50), b2Vec2(1100, 300)};
    EXPECT_EQ(found(aroundHost), std::vector<lua_CRVSpriteAI*>{host});
    EXPECT_TRUE(found(b2AABB{b2Vec2(200, 50), b2Vec2(400, 300)}).empty());
    EXPECT_EQ(found(b2AABB{b2Vec2(200, 50), b2Vec2(1100, 300)}), std::vector<lua_CRVSpriteAI*>{host});
    limb->setHost(nullptr);
    host->setDetectable(false);
    EXPECT_TRUE(found(aroundHost).empty());
}

// A walk meeting hosts and props in any order lists each host once, where
// the tree meets the host or its first prop, in the tree's order; the
// host's own box decides. The boxes are chosen so that walks meet a prop
// after hosts listed on their own, both the prop of such a host and the
// prop of a host not met yet.
TEST_F(PropertyTest, AWalkMeetingHostsAndPropsInAnyOrderListsEachHostOnce) {
    std::vector<lua_CRVSpriteAI*> hosts;
    for (int i = 0; i < 30; ++i)
        hosts.push_back(place("soldier", 60.0f * (i % 10), 120.0f * (i / 10), 1));
    for (int i = 0; i < 30; i += 2)
        prop(60.0f * ((i * 7) % 10), 120.0f * ((i * 5) % 3), 1)->setHost(hosts[i]);
    int propsOfListedHosts = 0, hostsListedByAPropAfterOthers = 0;
    for (float x0 = -50; x0 < 600; x0 += 50)
        for (float y0 : {-50.0f, 60.0f, 150.0f}) {
            const b2AABB box{b2Vec2(x0, y0), b2Vec2(x0 + 250, y0 + 200)};
            const engine::Rect rect(x0, y0, 250, 200);
            std::vector<lua_CRVSpriteAI*> expected;
            bool hostListedByAProp = false;
            for (lua_CRVSpriteAI* unit : metByTheTree(box)) {
                lua_CRVSpriteAI* standing = unit->isProperty() ? unit->getHost() : unit;
                const bool listed = std::find(expected.begin(), expected.end(), standing) != expected.end();
                const bool lists = !listed && standing->getCollisionAABB(0).intersectsRect(rect);
                if (unit->isProperty() && !hostListedByAProp) {
                    propsOfListedHosts += listed;
                    hostsListedByAPropAfterOthers += lists && !expected.empty();
                }
                if (!lists) continue;
                hostListedByAProp = hostListedByAProp || unit->isProperty();
                expected.push_back(standing);
            }
            EXPECT_EQ(found(box), expected) << x0 << ", " << y0;
        }
    EXPECT_GT(propsOfListedHosts, 0);
    EXPECT_GT(hostsListedByAPropAfterOthers, 0);
}

} // namespace
