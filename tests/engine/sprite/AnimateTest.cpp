/*
 * Plays animations on a sprite and checks which frame shows at given times, then checks how the
 * animation cache holds its entries. The fixture makes frames that differ only in their
 * rectangles, steps an action by hand and turns the displayed frame into an index. The cache test
 * reads retain counts to see that replaced and removed animations are released.
 */
#include "engine/sprite/Animate.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/AnimationCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Frames over no texture: only their rectangles tell them apart.
class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            m_frames.push_back(SpriteFrame::create(nullptr, Rect(float(i * 10), 0, 10, 10)));
        m_sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(nullptr, Rect(100, 0, 10, 10)));
        // The fixture's own reference, given back in TearDown while m_pool still exists.
        m_sprite->retain();
    }
    void TearDown() override { m_sprite->release(); }

    // Gives -1 when no listed frame shows, as at the start: the sprite's first rectangle has x =
    // 100, the frames have 0, 10 and 20.
    int shownFrame() const {
        for (size_t i = 0; i < m_frames.size(); ++i)
            if (m_sprite->isFrameDisplayed(m_frames[i])) return static_cast<int>(i);
        return -1;
    }
    // The frame shown after starting and stepping to each time.
    std::vector<int> run(Animate* animate, const std::vector<float>& times) {
        animate->startWithTarget(m_sprite);
        animate->step(0); // the first step only starts the clock
        std::vector<int> shown;
        float now = 0;
        for (float t : times) {
            animate->step(t - now);
            now = t;
            shown.push_back(shownFrame());
        }
        return shown;
    }

    ThreadAutoreleasePool m_pool;
    // Borrowed pointers: the pool holds the references for the life of the fixture.
    std::vector<SpriteFrame*> m_frames;
    Sprite* m_sprite = nullptr;
};

TEST_F(AnimateTest, FramesFollowTheirDelayUnitsAcrossLoops) {
    std::vector<AnimationFrame*> frames = {AnimationFrame::create(m_frames[0], 1),
                                           AnimationFrame::create(m_frames[1], 2),
                                           AnimationFrame::create(m_frames[2], 1)};
    Animation* animation = Animation::create(frames, 0.1f, 2);
    // Delay units 1 + 2 + 1 = 4 at 0.1 second each; two loops double that to 0.8.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    // Loop 1: 0-0.1 frame 0, 0.1-0.3 frame 1, 0.3-0.4 frame 2; loop 2 again.
    EXPECT_EQ(run(animate, {0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.75f, 0.8f}),
              (std::vector<int>{0, 1, 1, 2, 0, 1, 2, 2}));
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimateTest, StopRestoresTheOriginalFrameWhenAsked) {
    SpriteFrame* original = m_sprite->displayFrame();
    // Keeps the frame alive while the sprite shows others, for the comparison after stop.
    original->retain();
    Animation* animation = Animation::createWithSpriteFrames({m_frames[0], m_frames[1]}, 0.5f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    EXPECT_EQ(run(animate, {0.6f}), (std::vector<int>{1}));
    animate->stop();
    EXPECT_TRUE(m_sprite->isFrameDisplayed(original));
    original->release();

    Animate* reversed = static_cast<Animate*>(
        Animate::create(Animation::createWithSpriteFrames({m_frames[0], m_frames[1]}, 0.5f))->reverse());
    // Each frame lasts 0.5 second, so the reversed order shows frame 1 at 0.1 and frame 0 at 0.6.
    EXPECT_EQ(run(reversed, {0.1f, 0.6f}), (std::vector<int>{1, 0}));
}

TEST(AnimationCacheTest, AddReplaceRemove) {
    ThreadAutoreleasePool pool;
    AnimationCache cache;
    Animation* a = Animation::create();
    Animation* b = Animation::create();
    cache.addAnimation(a, "walk");
    EXPECT_EQ(cache.animationByName("walk"), a);
    cache.addAnimation(b, "walk");
    EXPECT_EQ(cache.animationByName("walk"), b);
    // Only the pool's reference is left, so the cache gave up its own on replacing.
    EXPECT_EQ(a->retainCount(), 1u);
    cache.removeAnimationByName("walk");
    EXPECT_EQ(cache.animationByName("walk"), nullptr);
    EXPECT_EQ(b->retainCount(), 1u);
}

} // namespace
} // namespace engine
