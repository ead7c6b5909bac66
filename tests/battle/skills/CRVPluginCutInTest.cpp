// The hero's cut-in: the inset it takes from the pool and gives back, the
// head pictures that face left, and speed lines over a window of no size.
#include "PluginTestSupport.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVPluginCutIn.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// The prop class the pool hands insets out as (the armies' props stand
// above the skills).
class CRVProperty : public lua_CRVSpriteAI {
public:
    VEK2_DYNAMIC_CLASS(CRVProperty)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        auto* target = zone && zone->object ? dynamic_cast<CRVProperty*>(zone->object) : nullptr;
        if (!target) {
            target = new CRVProperty();
            target->Lua_ArmSprite::init();
        }
        engine::CopyZone own{target};
        return lua_CRVSpriteAI::copyWithZone(&own);
    }
};

const CRVSpriteCatchClasses::Row kPropRows[] = {VEK2_POOL_CLASS_ROW(CRVProperty)};

const char* const kInsetArmature = R"(
sprite bg 200x40 #404040
armature inset 30
bone CutIn_Bg - display=sprite:bg
bone Collision - display=box:200x40
movement Walk frames=10 loop=1
key CutIn_Bg start=0 dur=10
)";

const char* const kCutInItems = R"({"g":{
    "inset":{"nType":1,"sClass":"CRVProperty"},
    "cutin":{"sClass":"CRVPluginCutIn","sInset":"inset","fLifeTime":2.0,"nPluginType":3,"nTargetType":2},
    "bareCutin":{"sClass":"CRVPluginCutIn","fLifeTime":2.0}
}})";

class CutInTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        DynamicClassFactory::share()->reg("CRVProperty", &CRVProperty::createDynamicClass);
        CRVSpriteCatchClasses::add(kPropRows);
        writeResource(kInsetArmature, "inset");
        loadUnits(kCutInItems);
    }
    void TearDown() override {
        CRVSpriteCatch::purge();
        CRVSpriteCatchClasses::remove(kPropRows);
        PluginTest::TearDown();
    }
    CRVPluginCutIn* cutIn(const char* name) {
        auto* plugin = dynamic_cast<CRVPluginCutIn*>(CRVSpriteCatch::share()->getPlug(name, 1, true));
        if (!plugin) return nullptr;
        plugin->setHost(m_pHost);
        plugin->setTarget(m_pHost);
        m_pMap->addChild(plugin);
        // The test's map is not in a running scene: the cut-in enters by hand.
        if (!plugin->isRunning()) plugin->onEnter();
        return plugin;
    }
};

} // namespace

TEST_F(CutInTest, TheHeadsOfTheListedArmaturesFaceLeft) {
    const std::pair<const char*, bool> cases[] = {
        {"Sabrentis", true},    {"Falvenor", true},     {"Torbellin", true}, {"Orrimund", true},
        {"OrrimundEvil", true}, {"VostrandEvil", true}, {"Vostrand", false}, {"", false},
    };
    for (const auto& [name, left] : cases)
        EXPECT_EQ(CRVPluginCutIn::isHeadTowardLeft(name), left) << name;
}

// The inset comes from the pool as the cut-in enters the scene, becomes
// its child, and goes back to the pool with the cut-in.
TEST_F(CutInTest, TheInsetComesFromThePoolAndGoesBackWithTheCutIn) {
    CRVPluginCutIn* plugin = cutIn("cutin");
    ASSERT_NE(plugin, nullptr);
    lua_CRVSpriteAI* inset = plugin->getInset();
    ASSERT_NE(inset, nullptr);
    EXPECT_EQ(inset->getParent(), plugin);
    plugin->trashNow();
    EXPECT_EQ(plugin->getInset(), nullptr);
    EXPECT_EQ(inset->getParent(), nullptr);
    EXPECT_EQ(pooled("inset"), 1u);

    // Without its inset a cut-in does nothing more.
    CRVPluginCutIn* bare = cutIn("bareCutin");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getInset(), nullptr);
    bare->onPluginEnter();
    bare->createSpeedLine();
    EXPECT_EQ(bare->getSpeedLineCount(), 0u);
}

// Speed lines over a window of no width or height start at its edge: the
// five draws per line are made all the same and nothing divides by zero.
TEST_F(CutInTest, SpeedLinesOverADegenerateWindowDoNotDivideByZero) {
    CRVPluginCutIn* plugin = cutIn("cutin");
    ASSERT_NE(plugin, nullptr);
    plugin->onPluginEnter();
    const engine::Rect windows[] = {{0, 0, 0, 0}, {0, 0, 300, 4}, {0, 0, 0.5f, 200}};
    for (const engine::Rect& window : windows) {
        plugin->setScreenRect(window);
        RVBattleRandom expected;
        expected.setSeed(seed());
        for (int i = 0; i < 10; ++i)
            expected.BF_rand();
        plugin->createSpeedLine();
        EXPECT_EQ(seed(), expected.getSeed()) << window.size.width << "x" << window.size.height;
    }
}

} // namespace engine::test
