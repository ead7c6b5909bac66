// Where plugins go: on the target's surface or bone, on the map at the
// point of the target their item names (with offsets in tiles), on the
// HUD at a fraction of the window, in the target's parent; the random
// zones, the size fits, following the target and the valid distance.
#include "PluginTestSupport.h"

#include "engine/director/Director.h"
#include "src/battle/field/lua_RVBattleField.h"

#include <cmath>

namespace engine::test {

namespace {

using engine::Point;

// The map's tiles are 100 x 50 pixels; the target stands at (500, 100)
// with its 40 x 80 box (scale 1.02) on its position.
class PluginPlacementTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_pHud = engine::Node::create();
        m_pHud->retain();
        m_pHud->setContentSize(engine::Size(400, 400));
        lua_RVBattleField::m_pGameUILayer = m_pHud;
    }
    void TearDown() override {
        lua_RVBattleField::m_pGameUILayer = nullptr;
        m_pHud->removeAllChildrenWithCleanup(true);
        m_pHud->release();
        PluginTest::TearDown();
    }
    // Where the plugin is, in map pixels.
    Point onMap(CRVPlugin* plugin) const {
        return m_pMap->convertToNodeSpace(plugin->getParent()->convertToWorldSpace(plugin->getPosition()));
    }

    engine::Node* m_pHud = nullptr;
};

void expectNear(const Point& actual, const Point& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

TEST_F(PluginPlacementTest, OnTheMapAtThePointOfTheTargetItsItemNames) {
    struct Case {
        const char* name;
        Point expected; // map pixels
    };
    const Case cases[] = {
        {"atOrigin", {500, 100}},
        {"atTop", {500, 100 + 80 * 1.02f}},
        {"atCentre", {500, 100 + 40 * 1.02f}},
        {"atGround", {500, 0}},                  // the ground line the map recorded (none here)
        {"offset", {500 - 100, 100 + 2 * 50}},   // one tile back, two up
        {"assigned", {500 + 100, 100 + 2 * 50}}, // added after the placement
        {"surface", {500 + 100, 100 + 25}},
        {"inParent", {500, 100}},
    };
    for (const Case& c : cases) {
        LifeProbe* plugin = add(c.name, m_pHost, m_pTarget);
        ASSERT_NE(plugin, nullptr) << c.name;
        expectNear(onMap(plugin), c.expected, c.name);
    }
}

TEST_F(PluginPlacementTest, TheParentAndTheZOrderFollowThePluginType) {
    m_pTarget->setZOrder(10);
    struct Case {
        const char* name;
        engine::Node* parent;
        int z;
    };
    const Case cases[] = {
        {"surface", m_pTarget, 6}, {"spark", m_pTarget->getPlugIn(2), 0},
        {"atOrigin", m_pMap, 4},   {"aboveTarget", m_pMap, 13},
        {"inParent", m_pMap, 0},   {"hud", m_pHud, 2},
    };
    for (const Case& c : cases) {
        LifeProbe* plugin = add(c.name, m_pHost, m_pTarget);
        ASSERT_NE(plugin, nullptr) << c.name;
        EXPECT_EQ(plugin->getParent(), c.parent) << c.name;
        EXPECT_EQ(plugin->getZOrder(), c.z) << c.name;
    }
}

// Without a target the HUD's plugin stands at its fraction of the window,
// or at the caller's point when its parameter type is 4; without a battle
// field a plugin for the scene finds no place.
TEST_F(PluginPlacementTest, WithoutATargetThePointIsAFractionOfTheWindowOrTheCallers) {
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    CRVPlugin* hud = CRVPluginManager::share()->addPlugin("hud", m_pHost, nullptr, nullptr, 1);
    ASSERT_NE(hud, nullptr);
    expectNear(hud->getPosition(), Point(window.width * 0.5f, window.height * 0.25f), "hud");
    const Point given(123, 45);
    CRVPlugin* at = CRVPluginManager::share()->addPlugin("hudAt", m_pHost, nullptr, nullptr, 1, &given);
    ASSERT_NE(at, nullptr);
    expectNear(at->getPosition(), given, "hudAt");
    EXPECT_EQ(add("onScene", m_pHost, m_pTarget), nullptr);
    EXPECT_EQ(pooled("onScene"), 1u);
}

// x += zone.x tiles x (2r/32767 - 1), y likewise with the next draw; the
// rotation is min + |b - a| x r/32767 with the third.
TEST_F(PluginPlacementTest, TheRandomZonesTakeThreeDraws) {
    RVBattleRandom copy = *RVBattleRandom::shared();
    const float rx = static_cast<float>(copy.BF_rand());
    const float ry = static_cast<float>(copy.BF_rand());
    const float ra = static_cast<float>(copy.BF_rand());
    LifeProbe* plugin = add("zoned", m_pHost, m_pTarget);
    ASSERT_NE(plugin, nullptr);
    expectNear(onMap(plugin), Point(500 + 100 * (2 * rx / 32767 - 1), 100 + 2 * 50 * (2 * ry / 32767 - 1)),
               "zone");
    EXPECT_NEAR(plugin->getRotation(), 10 + 20 * ra / 32767, 0.01f);
    EXPECT_EQ(RVBattleRandom::shared()->getSeed(), copy.getSeed());
}

// The HUD is 400 x 400 and the plugin's own box 40 x 80: rx 10, ry 5.
TEST_F(PluginPlacementTest, TheSizeFitScalesToTheWantedSize) {
    struct Case {
        const char* name;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {"fitRate", -1.02f * 2, 1.02f * 2}, // the facing (-1) times the rate
        {"fitMax", 10, 10},
        {"fitMin", 5, 5},
        {"fitHeight", 10, 5}, // 5 x ceil(400 / 5) / 40
        {"fitWidth", 10, 5},  // 10 x ceil(400 / 10) / 80
        {"fitWrong", 10, 5},
    };
    for (const Case& c : cases) {
        LifeProbe* plugin = add(c.name, m_pHost, nullptr);
        ASSERT_NE(plugin, nullptr) << c.name;
        EXPECT_NEAR(plugin->getScaleX(), c.scaleX, 0.01f) << c.name;
        EXPECT_NEAR(plugin->getScaleY(), c.scaleY, 0.01f) << c.name;
    }
}

// Relate form 2 follows the target's x only, form 3 its inset point.
TEST_F(PluginPlacementTest, APluginFollowsItsTargetByItsRelateForm) {
    LifeProbe* alongX = add("followX", m_pHost, m_pTarget);
    LifeProbe* along = add("followPoint", m_pHost, m_pTarget);
    ASSERT_TRUE(alongX && along);
    m_pTarget->setPosition(Point(650, 140));
    alongX->update(0.1f);
    along->update(0.1f);
    expectNear(onMap(alongX), Point(650, 100), "followX");
    expectNear(onMap(along), Point(650, 140), "followPoint");
}

// Host at (300, 100), target at (500, 100): the rectangle is centred on
// the host's box centre (300, 140.8); a target outside it, or a dead host,
// ends the life at the next check.
TEST_F(PluginPlacementTest, TheValidDistanceEndsTheLifeOfAPluginTooFarFromItsHost) {
    struct Case {
        const char* name;
        bool deadHost;
        bool ends;
    };
    const Case cases[] = {
        {"nearWide", false, false},
        {"nearNarrow", false, true}, // 200 across, half-width 100
        {"nearLow", false, false},   // 40.8 below the centre, half-height 50
        {"nearWide", true, true},
    };
    for (const Case& c : cases) {
        m_pHost->setHP(c.deadHost ? 0 : 100);
        LifeProbe* plugin = add(c.name, m_pHost, m_pTarget);
        ASSERT_NE(plugin, nullptr) << c.name;
        plugin->onUnitTime();
        EXPECT_EQ(plugin->getLifeTime() == 0, c.ends) << c.name << (c.deadHost ? " dead host" : "");
        CRVPluginManager::share()->remove(m_pTarget);
    }
}

// Once: the enter runs on the unit, then straight back to the pool
// without an exit.
TEST_F(PluginPlacementTest, APluginExecutedOnceRunsItsEnterOnlyAndGoesBack) {
    auto* plugin = dynamic_cast<LifeProbe*>(CRVSpriteCatch::share()->getPlug("many", 1, true));
    ASSERT_NE(plugin, nullptr);
    engine::RefPtr<LifeProbe> keep(plugin);
    EXPECT_EQ(CRVPlugin::executePluginOnce(plugin, m_pOther), plugin);
    EXPECT_EQ(plugin->seen, std::vector<std::string>{"enter 0"});
    EXPECT_FALSE(plugin->getValid());
    EXPECT_EQ(pooled("many"), 1u);
    EXPECT_EQ(CRVPlugin::executePluginOnce(nullptr, m_pOther), nullptr);
}

} // namespace

} // namespace engine::test
