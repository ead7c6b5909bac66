// The movement timing rules: an update advances dt x 60 x scale x speed
// frames; a movement of N frames that does not loop completes once N
// frames have passed, a looping one wraps every N - 1 frames; start fires
// on the first update, key-frame events when their frame is reached.
#include "ArmatureFixtures.h"
#include "GoldenImage.h"
#include "SheetFixture.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/SkeletonReader.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

class ArmatureAnimationTest : public test::GLContextTest, public SignalReceiver {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        test::loadSoldier(test::makeTempDir("armature_anim"));
        m_armature = Armature::create("soldier");
        ASSERT_NE(m_armature, nullptr);
        m_armature->retain();
    }
    void TearDown() override {
        disconnectAll();
        if (m_armature) m_armature->release();
        ArmatureDataManager::purge();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    // Logs "UPDATE:kind movement" and "UPDATE:event@frame" per update.
    void listen() {
        ArmatureAnimation* animation = m_armature->getAnimation();
        animation->movementEvent.connect(
            this, [this](Armature*, MovementEventType type, const std::string& name) {
                const char* kinds[] = {"start", "complete", "loop"};
                m_log += std::to_string(m_update) + ":" + kinds[static_cast<int>(type)] + " " + name + " ";
            });
        animation->frameEvent.connect(this, [this](Bone*, const std::string& name, int start, int) {
            m_log += std::to_string(m_update) + ":" + name + "@" + std::to_string(start) + " ";
        });
    }
    void run(int updates, float dt = 1 / 60.0f) {
        for (int i = 0; i < updates; ++i) {
            ++m_update;
            m_armature->update(dt);
        }
    }

    ThreadAutoreleasePool m_pool;
    Armature* m_armature = nullptr;
    std::string m_log;
    int m_update = 0;
};

TEST_F(ArmatureAnimationTest, MovementEventsFollowTheTimingRules) {
    const struct {
        const char* movement;
        float scale;
        int updates;
        const char* log;
    } cases[] = {
        // 10 frames, no loop: complete on the 10th frame, the key frame at 5 on the 5th.
        {"Swing", 1, 12, "1:start Swing 5:hit@5 10:complete Swing "},
        // Half speed: 20 updates for 10 frames.
        {"Swing", 0.5f, 20, "1:start Swing 10:hit@5 20:complete Swing "},
        // 21 frames, looping: wraps every 20; the step key at 10 each lap.
        {"Walk", 1, 45, "1:start Walk 10:step@10 20:loop Walk 30:step@10 40:loop Walk "},
        // One frame, no loop: complete at once.
        {"Stand", 1, 3, "1:start Stand 1:complete Stand "},
    };
    for (const auto& c : cases) {
        m_log.clear();
        m_update = 0;
        listen();
        m_armature->getAnimation()->setAnimationScale(c.scale);
        m_armature->getAnimation()->play(c.movement);
        run(c.updates);
        EXPECT_EQ(m_log, c.log) << c.movement << " at scale " << c.scale;
    }
}

TEST_F(ArmatureAnimationTest, CompletionIsReportedOnceAndLeavesTheLastPose) {
    listen();
    ArmatureAnimation* animation = m_armature->getAnimation();
    animation->play("Swing");
    run(9);
    EXPECT_FALSE(animation->isComplete());
    run(1);
    EXPECT_TRUE(animation->isComplete());
    run(5);
    EXPECT_EQ(m_log, "1:start Swing 5:hit@5 10:complete Swing ");
    EXPECT_FLOAT_EQ(m_armature->getBone("arm")->getTweenData().skewX, 90);
}

TEST_F(ArmatureAnimationTest, KeyFramesTweenWithTheirEasingAndHideBones) {
    ArmatureAnimation* animation = m_armature->getAnimation();
    animation->play("Walk");
    run(5);
    // Linear halfway from the key at 0 to the key at 10.
    EXPECT_FLOAT_EQ(m_armature->getBone("body")->getTweenData().y, 2);
    EXPECT_NEAR(m_armature->getBone("arm")->getTweenData().skewX, 0, 1e-4);

    animation->play("Swing");
    EXPECT_EQ(m_armature->getBone("head")->getDisplayManager()->getCurrentDisplay(), nullptr);
    run(2);
    // Quadratic in, t = 2/5: -90 + 180 x 0.16.
    EXPECT_NEAR(m_armature->getBone("arm")->getTweenData().skewX, -61.2f, 1e-3);
    // An easing passed to play replaces each key frame's own (0: linear).
    animation->play("Swing", -1, -1, -1, kTweenEasingLinear);
    run(2);
    EXPECT_NEAR(m_armature->getBone("arm")->getTweenData().skewX, -18, 1e-3);
    // The key frame's colour transform is there for drawing.
    ASSERT_TRUE(m_armature->getBone("arm")->getFrameColor().has_value());

    animation->play("Stand");
    EXPECT_NE(m_armature->getBone("head")->getDisplayManager()->getCurrentDisplay(), nullptr);
    // A movement without colour keys leaves no colour behind; one with them
    // brings theirs back.
    run(2);
    EXPECT_FALSE(m_armature->getBone("arm")->getFrameColor().has_value());
    animation->play("Swing");
    run(7);
    EXPECT_TRUE(m_armature->getBone("arm")->getFrameColor().has_value());
}

TEST_F(ArmatureAnimationTest, DurationToBlendsFromTheCurrentPoseBeforeStarting) {
    listen();
    ArmatureAnimation* animation = m_armature->getAnimation();
    animation->play("Walk");
    run(10);
    ASSERT_NEAR(m_armature->getBone("arm")->getTweenData().skewX, 30, 1e-4);
    m_log.clear();
    animation->play("Swing", 4);
    run(2);
    // Halfway from 30 to the first key's -90.
    EXPECT_NEAR(m_armature->getBone("arm")->getTweenData().skewX, -30, 1e-3);
    run(2);
    EXPECT_NEAR(m_armature->getBone("arm")->getTweenData().skewX, -90, 1e-3);
    run(10);
    EXPECT_EQ(m_log, "11:start Swing 19:hit@5 24:complete Swing ");
}

TEST_F(ArmatureAnimationTest, PlayingFromAnEventHandlerDropsTheRestOfTheOldMovement) {
    ArmatureAnimation* animation = m_armature->getAnimation();
    std::string log;
    animation->frameEvent.connect(this, [&](Bone*, const std::string& name, int, int) {
        log += name + " ";
        animation->play("Stand");
    });
    animation->movementEvent.connect(this, [&](Armature*, MovementEventType type, const std::string& name) {
        if (type == MovementEventType::Complete) log += "complete " + name + " ";
    });
    animation->play("Swing");
    run(12);
    EXPECT_EQ(log, "hit complete Stand ");
    EXPECT_EQ(animation->getCurrentMovementID(), "Stand");
}

TEST_F(ArmatureAnimationTest, PauseResumeStopAndRestartReachNestedArmatures) {
    Armature* blade = m_armature->getBone("weapon")->getChildArmature();
    ASSERT_NE(blade, nullptr);
    m_armature->getAnimation()->play("Walk");
    blade->getAnimation()->play("Spin");
    m_armature->pause();
    EXPECT_TRUE(m_armature->getAnimation()->isPause());
    EXPECT_TRUE(blade->getAnimation()->isPause());
    run(3);
    EXPECT_FLOAT_EQ(blade->getAnimation()->getCurrentFrame(), 0);
    m_armature->resume();
    run(3);
    EXPECT_FLOAT_EQ(blade->getAnimation()->getCurrentFrame(), 3);
    m_armature->stop();
    EXPECT_TRUE(blade->getAnimation()->isComplete());
    m_armature->restart();
    EXPECT_FALSE(blade->getAnimation()->isComplete());
    EXPECT_FLOAT_EQ(blade->getAnimation()->getCurrentFrame(), 0);
}

TEST_F(ArmatureAnimationTest, BonesFollowTheirParentsAndMissingDataGivesAnEmptyArmature) {
    m_armature->getAnimation()->play("Walk");
    run(10);
    // The head rides the body: body at (0, 16 + 4), head 22 above it.
    const AffineTransform head = m_armature->getBone("head")->getNodeToArmatureTransform();
    EXPECT_NEAR(head.tx, 0, 1e-4);
    EXPECT_NEAR(head.ty, 42, 1e-4);

    Armature* empty = Armature::create("nobody");
    EXPECT_EQ(empty, nullptr);
    auto* bare = new Armature();
    EXPECT_FALSE(bare->init("nobody"));
    EXPECT_EQ(bare->getName(), "nobody");
    EXPECT_TRUE(bare->getBoneDic().empty());
    bare->release();
}

} // namespace
} // namespace engine

namespace engine {
namespace {

int nestedArmatures(const Armature* a) {
    int count = 0;
    for (const auto& [name, bone] : a->getBoneDic())
        if (const Armature* child = bone->getChildArmature()) count += 1 + nestedArmatures(child);
    return count;
}

TEST(ArmatureNestingTest, AnArmatureShowingItselfStopsAtTheNestingBounds) {
    ThreadAutoreleasePool pool;
    // Three bones that each show the armature itself: 3 + 9 + 27 + ...
    const std::string text = R"(<skeleton><armature name="fractal">
        <bone name="a"><display type="armature" name="fractal"/></bone>
        <bone name="b"><display type="armature" name="fractal"/></bone>
        <bone name="c"><display type="armature" name="fractal"/></bone>
        </armature></skeleton>)";
    SkeletonFile file;
    ASSERT_TRUE(SkeletonReader::read(text.data(), text.size(), file, "fractal"));
    ArmatureDataManager::sharedArmatureDataManager()->addArmatureData(
        std::make_shared<const ArmatureData>(file.armatures.at(0)));
    Armature* armature = Armature::create("fractal");
    ASSERT_NE(armature, nullptr);
    EXPECT_LE(nestedArmatures(armature), DisplayManager::kMaxNestedArmatures);
    EXPECT_GT(nestedArmatures(armature), 3);
    ArmatureDataManager::purge();
}

} // namespace
} // namespace engine
