// The water spray of a wading unit: the actions it plays for its host's,
// and how it leaves and comes back as the host rises out of the water.
#include "PluginTestSupport.h"

#include "src/battle/skills/CRVPluginSpray.h"
#include "src/battle/units/CRVSpriteCatch.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

const char* const kSprayArmature = R"(
sprite drop 10x10 #4080ff
armature spray 30
bone body - display=sprite:drop
movement Walk frames=10 loop=1
key body start=0 dur=10
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Run frames=10 loop=1
key body start=0 dur=10
movement Defeat frames=10 loop=0
key body start=0 dur=10
movement Disappear frames=10 loop=0
key body start=0 dur=10
)";

const char* const kSprayItems = R"({"g":{
    "spray":{"sClass":"CRVPluginSpray","fWaterDepth":1.0,"nAnimationDirection":1}
}})";

class SprayTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        writeResource(kSprayArmature, "spray");
        loadUnits(kSprayItems);
        m_pHost->setGroundHeight(100);
        m_pSpray = dynamic_cast<CRVPluginSpray*>(CRVSpriteCatch::share()->getPlug("spray", 1, true));
        ASSERT_NE(m_pSpray, nullptr);
        m_held = m_pSpray;
        m_pSpray->setHost(m_pHost);
        m_pSpray->setTarget(m_pHost);
        m_pMap->addChild(m_pSpray);
        if (!m_pSpray->isRunning()) m_pSpray->onEnter();
    }
    float tile() const { return CRVPlugin::mapTileSize().height; }

    CRVPluginSpray* m_pSpray = nullptr;
    engine::RefPtr<CRVPluginSpray> m_held;
};

} // namespace

TEST_F(SprayTest, TheSprayWalksRunsOrStandsForItsHostsActions) {
    EXPECT_FLOAT_EQ(m_pSpray->getWaterDepth(), 1.0f);
    struct Case {
        int hostAction;
        int played;
    };
    const Case cases[] = {{0, 0}, {6, 0},  {10, 0}, {11, 0},  {29, 0}, {54, 0}, {55, 0},
                          {5, 5}, {21, 5}, {9, 9},  {32, 32}, {1, 2},  {3, 2},  {40, 2}};
    for (const Case& c : cases) {
        m_pSpray->changeAction(c.hostAction);
        EXPECT_EQ(m_pSpray->getCurrentAction(), c.played) << c.hostAction;
    }
}

// Out of the water it disappears (a low rise) or falls (a high one) and
// ignores its host's actions; back in the water it plays its saved action.
TEST_F(SprayTest, TheSprayLeavesAsItsHostRisesOutOfTheWater) {
    struct Step {
        float height; // over the ground line, in tiles
        int hostAction;
        bool out;
        int action;
    };
    const Step steps[] = {
        {0.5f, 5, false, 5},  {2.0f, -2, true, 32}, {2.0f, 0, true, 32},
        {0.5f, -2, false, 5}, {6.0f, -2, true, 9},  {0.2f, -2, false, 5},
    };
    for (const Step& s : steps) {
        m_pHost->setPosition(engine::Point(m_pHost->getPositionX(), 100 + s.height * tile()));
        m_pSpray->checkWater();
        if (s.hostAction != -2) m_pSpray->changeAction(s.hostAction);
        EXPECT_EQ(m_pSpray->isOutOfWater(), s.out) << s.height;
        EXPECT_EQ(m_pSpray->getCurrentAction(), s.action) << s.height;
    }
    m_pSpray->reset();
    EXPECT_FALSE(m_pSpray->isOutOfWater());
    EXPECT_EQ(m_pSpray->getSavedAction(), -1);
}

} // namespace engine::test
