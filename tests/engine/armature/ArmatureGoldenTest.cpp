// Golden pictures of the fixture soldier, 128x128, drawn through the
// engine's own colour path (no system colour program installed).
// VEK2_UPDATE_GOLDEN=1 rewrites the pictures under
// tests/engine/render/golden/ (look at them before committing).
#include "ArmatureFixtures.h"
#include "GoldenImage.h"
#include "SheetFixture.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

// Every test gets a soldier loaded from newly written files. The shared managers and caches are
// emptied afterwards, so no texture, frame or shader made for one test's GL context is found by
// the next.
class ArmatureGoldenTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        test::loadSoldier(test::makeTempDir("armature_golden"));
        m_soldier = Armature::create("soldier");
        ASSERT_NE(m_soldier, nullptr);
        // The fixture holds its own reference, paired with the release() in TearDown, so the
        // soldier's life does not depend on the autorelease pool.
        m_soldier->retain();
        m_soldier->setPosition(64, 20);
        m_soldier->setScale(1.5f);
    }
    void TearDown() override {
        // TearDown also runs when an assertion stopped SetUp, and the soldier may then still be
        // null.
        if (m_soldier) m_soldier->release();
        ArmatureDataManager::purge();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    FramePixels render() {
        beginFrame();
        m_soldier->visit();
        m_context->present();
        return m_context->readPixels();
    }
    // Starts the movement and advances it by fixed steps of 1/60 s. Without a real clock the pose
    // is the same on each run, which a picture comparison needs. With frames = 0 the pose stays as
    // play() left it.
    void play(const char* movement, int frames) {
        m_soldier->getAnimation()->play(movement);
        for (int i = 0; i < frames; ++i)
            m_soldier->update(1 / 60.0f);
    }
    static std::string golden(const char* name) {
        return std::string("tests/engine/render/golden/") + name + ".png";
    }

    ThreadAutoreleasePool m_pool;
    Armature* m_soldier = nullptr;
};

TEST_F(ArmatureGoldenTest, ThreePoses) {
    // Standing; mid-stride (body raised, arm straight down); striking,
    // the head hidden and the arm tinted by its key frame's multipliers.
    const struct {
        // Walk's arm keys go from -30 to 30 degrees over 10 frames, so halfway the arm is at 0,
        // straight down. Swing hides the head with display=-1 for its whole length.
        const char* movement;
        int frames;
        const char* picture;
    } poses[] = {
        {"Stand", 0, "armature_stand"}, {"Walk", 5, "armature_walk"}, {"Swing", 7, "armature_swing"}};
    for (const auto& pose : poses) {
        play(pose.movement, pose.frames);
        EXPECT_TRUE(test::matchesGolden(render(), golden(pose.picture))) << pose.movement;
    }
}

TEST_F(ArmatureGoldenTest, NestedArmatureTurnsOnItsOwnMovement) {
    play("Stand", 0);
    Armature* blade = m_soldier->getBone("weapon")->getChildArmature();
    ASSERT_NE(blade, nullptr);
    // Only the blade is told to play, and only the soldier is updated, so the picture also proves
    // that the parent passes time down to the nested armature. Spin turns 360 degrees over 8
    // frames, 45 degrees a frame.
    blade->getAnimation()->play("Spin");
    for (int i = 0; i < 2; ++i)
        m_soldier->update(1 / 60.0f);
    EXPECT_TRUE(test::matchesGolden(render(), golden("armature_nested")));
}

TEST_F(ArmatureGoldenTest, SpritesOfOneSheetDrawInOneCall) {
    play("Stand", 0);
    // The counter adds up until it is reset, so it is cleared just before the one frame measured.
    // Body, head, arm and the nested blade all come from soldier.png, which lets them share a
    // draw.
    GLState::resetDrawCount();
    render();
    EXPECT_EQ(GLState::getDrawCount(), 1u);
}

// Whether anything but the black background was drawn in the columns
// around x.
bool drawnNear(const FramePixels& frame, int x) {
    // Scans 13 columns over the full height, for example 16 to 28 for x = 22. The mask drops the
    // pixel's low byte, so only the upper three bytes count as drawn.
    for (int y = 0; y < frame.height; ++y)
        for (int dx = -6; dx <= 6; ++dx)
            if ((test::pixelAt(frame, x + dx, y) & 0xFFFFFF00u) != 0) return true;
    return false;
}

TEST_F(ArmatureGoldenTest, ArmaturesDrawnOneAfterAnotherShareADrawAsTheirSiblingsChange) {
    // Three soldiers side by side under one node; each step changes the
    // children after a frame was drawn with them.
    RefPtr<Node> parent(Node::create());
    const int xs[3] = {22, 64, 106};
    Armature* soldiers[3];
    for (int i = 0; i < 3; ++i) {
        soldiers[i] = Armature::create("soldier");
        ASSERT_NE(soldiers[i], nullptr);
        soldiers[i]->setPosition(float(xs[i]), 20);
        soldiers[i]->setScale(0.7f);
        parent->addChild(soldiers[i]);
    }
    Armature* const a = soldiers[0];
    Armature* const c = soldiers[2];
    // The steps run in table order, each on the state the one before left. A draw is shared only
    // by soldiers that directly follow each other: the hidden C between B and A costs a second
    // draw until it is removed, and so does moving A below the parent, away from B. No step uses c
    // after its removal.
    const struct {
        const char* change;
        std::function<void()> apply;
        unsigned draws;
        // Indexed by soldier (A, B, C), not by the current child order.
        bool shown[3];
    } steps[] = {
        {"A, B, C", [] {}, 1, {true, true, true}},
        {"A moved last: B, C, A", [&] { parent->reorderChild(a, 1); }, 1, {true, true, true}},
        {"C hidden: B, (C), A", [&] { c->setVisible(false); }, 2, {true, true, false}},
        {"C removed: B, A", [&] { parent->removeChild(c, true); }, 1, {true, true, false}},
        {"A below the parent: A, B", [&] { parent->reorderChild(a, -1); }, 2, {true, true, false}},
    };
    for (const auto& step : steps) {
        step.apply();
        beginFrame();
        // Reset after beginFrame(), so the count covers only the visit and present(). The
        // fixture's own soldier is not under this parent and is not drawn.
        GLState::resetDrawCount();
        parent->visit();
        m_context->present();
        EXPECT_EQ(GLState::getDrawCount(), step.draws) << step.change;
        const FramePixels frame = m_context->readPixels();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(drawnNear(frame, xs[i]), step.shown[i]) << step.change << ": soldier " << i;
    }
}

} // namespace
} // namespace engine
