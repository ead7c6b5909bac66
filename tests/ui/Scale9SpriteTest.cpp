// Scale9Sprite: press feedback, shaders, frames, copies, the opacity
// cascade and creation for worker threads.
#include "ControlsFixture.h"

#include "engine/base/Assert.h"
#include "engine/render/EglContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "src/core/message/ZRNMessageManager.h"

#include <atomic>
#include <memory>
#include <thread>

using engine::Point;
using engine::Size;

namespace {

// Puts two frames into the shared cache, 24 and 30 points square, so that getOriginalSize tells
// which one a sprite was built from.
class Scale9SpriteTest : public ControlsFixture {
protected:
    Scale9SpriteTest() {
        // The context is made current before the first texture is created. Without one m_gl stays
        // null and the constructor goes on; the press test asserts it before it compares shader
        // programs.
        m_gl = engine::EglContext::createHeadless(16, 16);
        if (m_gl) m_gl->makeCurrent();
        engine::SpriteFrame* frame =
            engine::SpriteFrame::create(blankTexture(24, 24), engine::Rect(0, 0, 24, 24));
        engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "panel.png");
        engine::SpriteFrame* other =
            engine::SpriteFrame::create(blankTexture(30, 30), engine::Rect(0, 0, 30, 30));
        engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(other, "panel2.png");
    }
    // Both caches are emptied in the destructor body, while m_gl and its context still exist.
    ~Scale9SpriteTest() override {
        engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
        engine::ShaderCache::purgeSharedShaderCache();
    }
    // A running nine-slice of 100 x 100, lower left at (x, y), named.
    lua_Scale9Sprite* panel(const char* touchName, float x, float y) {
        // The caller gets an autoreleased sprite and must retain it to keep it beyond the next
        // clearing of the pool.
        auto* s = new lua_Scale9Sprite();
        s->autorelease();
        s->initWithSpriteFrameName("panel.png");
        s->setAnchorPoint(Point(0, 0));
        // Comes after the init, so the 24 x 24 frame is stretched to 100 x 100.
        s->setContentSize(Size(100, 100));
        s->setPosition(Point(x, y));
        s->setLuaTouchNameString(touchName);
        // No scene runs in these tests, so the sprite is entered by hand.
        s->onEnter();
        return s;
    }
    // Use it only after an init: getScale9Image is null until the slices exist.
    engine::GLProgram* sliceProgram(lua_Scale9Sprite* s) { return s->getScale9Image()->getShaderProgram(); }

    std::unique_ptr<engine::EglContext> m_gl;
};

TEST_F(Scale9SpriteTest, PressFeedbackScalesAndKeepsTheSteadyChildInPlace) {
    ASSERT_NE(m_gl, nullptr);
    // The handler names end in the sprite's touch name, \"nine\". The begin handler returns true
    // to accept the touch, so the end reaches the sprite too.
    run("function onTouchBegin_nine() return true end function onTouchEnd_nine() end");
    lua_Scale9Sprite* s = panel("nine", 100, 100);
    s->setIsGlowTouchBegin(true);
    s->setScaleTouchBegin(0.9f);
    engine::Node* steady = engine::Node::create();
    steady->setPosition(Point(50, 50));
    // The tag marks the child that has to keep its place and size while its parent shrinks.
    s->addChild(steady, 0, lua_Scale9Sprite::kSteadyChildTag);
    const Point before = s->convertToWorldSpace(steady->getPosition());

    engine::Touch* touch = touchAt(150, 150);
    send(touch, engine::kTouchBegan);
    EXPECT_FLOAT_EQ(s->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.9f);
    // The child starts at world (150, 150). At scale 0.9 about the lower left corner, a child left
    // at (50, 50) would slide to (145, 145). To stay put it has to move to about 55.6 and grow to
    // about 1.11, and 1.11 * 0.9 gives the product of 1 checked below.
    const Point during = s->convertToWorldSpace(steady->getPosition());
    EXPECT_NEAR(during.x, before.x, 1e-3);
    EXPECT_NEAR(during.y, before.y, 1e-3);
    EXPECT_NEAR(steady->getScaleX() * s->getScaleX(), 1.0f, 1e-5); // same size on screen
    EXPECT_EQ(sliceProgram(s), engine::spriteEffectProgram(engine::kShaderPositionTextureColorGlow));
    send(touch, engine::kTouchEnded);
    // The release has to undo the child's scale as well as the sprite's own, or repeated presses
    // would add up.
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(steady->getScaleX(), 1.0f);
    EXPECT_EQ(sliceProgram(s), engine::spriteEffectProgram("ShaderPositionTextureColor"));

    // Gray: it scales but does not glow, and stays gray.
    s->setGray(true);
    send(touch, engine::kTouchBegan);
    EXPECT_FLOAT_EQ(s->getScaleX(), 0.9f);
    EXPECT_EQ(sliceProgram(s), engine::spriteEffectProgram(engine::kShaderPositionTextureColorGray));
    send(touch, engine::kTouchEnded);
    EXPECT_EQ(sliceProgram(s), engine::spriteEffectProgram(engine::kShaderPositionTextureColorGray));
    // Glow off shows normal colours while the flag stays.
    s->setGlow(false);
    EXPECT_TRUE(s->isGray());
    EXPECT_EQ(sliceProgram(s), engine::spriteEffectProgram("ShaderPositionTextureColor"));
    // A frame change keeps the gray look.
    s->setGray(true);
    s->initWithSpriteFrameName(std::string("panel2.png"));
    EXPECT_EQ(sliceProgram(s), engine::spriteEffectProgram(engine::kShaderPositionTextureColorGray));
}

TEST_F(Scale9SpriteTest, ShadersWaitForTheSlices) {
    auto* s = new lua_Scale9Sprite();
    s->autorelease();
    // Without slices the call is dropped, not remembered: the flag stays false as well.
    s->setGray(true);
    EXPECT_FALSE(s->isGray());
    EXPECT_EQ(s->getScale9Image(), nullptr);
}

TEST_F(Scale9SpriteTest, SetDisplayFrameKeepsTheSizeAndTakesOnlyCachedFrames) {
    lua_Scale9Sprite* s = panel("", 0, 0);
    s->pushMeToLua(L);
    lua_setglobal(L, "s");
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("panel2.png");
    lua_pushlightuserdata(L, frame);
    lua_setglobal(L, "frame");
    // The address of an int stands for a pointer that is no frame. It is not in the cache, so the
    // call must return false without treating it as a SpriteFrame.
    int junk = 0;
    lua_pushlightuserdata(L, &junk);
    lua_setglobal(L, "junk");
    run("a = tostring(s:setDisplayFrame(frame)) b = tostring(s:setDisplayFrame(junk)) c = "
        "tostring(s:setDisplayFrame())");
    EXPECT_EQ(global("a"), "true");
    EXPECT_EQ(global("b"), "false");
    EXPECT_EQ(global("c"), "false");
    // The stretched size survives the change of frame, while the original size follows the new 30
    // x 30 frame.
    EXPECT_EQ(s->getContentSize(), Size(100, 100));
    EXPECT_EQ(s->getSpriteFrameName(), "panel2.png");
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
}

TEST_F(Scale9SpriteTest, ACopyRebuildsFromTheFrameNameAndCopiesTheOtherChildren) {
    lua_Scale9Sprite* s = panel("nine", 10, 20);
    // The values set here differ from those that panel gives, so a property the copy loses shows
    // up below.
    s->setAnchorPoint(Point(0.25f, 0.75f));
    s->setIsGlowTouchBegin(true);
    s->setScaleTouchBegin(0.8f);
    s->setScaleOrg(Point(2, 3));
    auto* child = new lua_Sprite();
    child->autorelease();
    s->addChild(child, 3, 77);
    // The caller owns the object that copy returns, hence the autorelease.
    auto* copy = static_cast<lua_Scale9Sprite*>(s->copy());
    copy->autorelease();
    // The slice batch is itself a child of the sprite. Its string tag lets it be told apart from
    // the children added by others.
    EXPECT_EQ(s->getScale9Image()->getStringTag(), lua_Scale9Sprite::kSliceBatchTag);
    EXPECT_EQ(copy->getContentSize(), Size(100, 100));
    EXPECT_EQ(copy->getAnchorPoint(), Point(0.25f, 0.75f));
    EXPECT_EQ(copy->getLuaTouchName(), "nine");
    EXPECT_TRUE(copy->getIsGlowTouchBegin());
    EXPECT_FLOAT_EQ(copy->getScaleTouchBegin(), 0.8f);
    EXPECT_EQ(copy->getScaleOrg(), Point(2, 3));
    EXPECT_EQ(copy->getSpriteFrameName(), "panel.png");
    // Its own slice batch and one copied child, nothing more.
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_NE(copy->getScale9Image(), nullptr);
    EXPECT_NE(copy->getScale9Image(), s->getScale9Image());
    engine::Node* copied = copy->getChildByTag(77);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, child);
    EXPECT_EQ(copied->getZOrder(), 3);
}

TEST_F(Scale9SpriteTest, OpacityReachesTheSlicesAndCascadesPastTheSliceBatch) {
    lua_Scale9Sprite* s = panel("", 0, 0);
    auto* child = new lua_Sprite();
    child->autorelease();
    s->addChild(child);
    // Switched on before the opacity is set, so that the 128 reaches the child too.
    s->setCascadeOpacityEnabled(true);
    s->setOpacity(128);
    EXPECT_EQ(s->getSlice(engine::NineSliceSprite::kCentre)->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // A parent's fade: the displayed value, the own opacity stays.
    s->updateDisplayedOpacity(128);
    EXPECT_EQ(s->getOpacity(), 128);
    EXPECT_EQ(s->getSlice(engine::NineSliceSprite::kCentre)->getOpacity(), 64);
    // The same fade a second time must give 64 again. Working from the displayed 64 instead of the
    // own 128 would give 32.
    s->updateDisplayedOpacity(128);
    EXPECT_EQ(s->getSlice(engine::NineSliceSprite::kTopLeft)->getOpacity(), 64);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // The script method changes the slices only.
    s->pushMeToLua(L);
    lua_setglobal(L, "s");
    run("s:setOpacity(200)");
    EXPECT_EQ(s->getSlice(engine::NineSliceSprite::kCentre)->getOpacity(), 200);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // A missing argument counts as 0 and makes the slices fully transparent.
    run("s:setOpacity()");
    EXPECT_EQ(s->getSlice(engine::NineSliceSprite::kCentre)->getOpacity(), 0);
}

TEST_F(Scale9SpriteTest, TheScriptConstructorAutoreleasesAndDoesNotInit) {
    run("s = Scale9Sprite()");
    auto* s = object<lua_Scale9Sprite>("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getScale9Image(), nullptr);
    // Keeps the object alive through the clearing of the pool. That clearing takes away the
    // autoreleased reference, so a count of 1 shows that the constructor did autorelease;
    // otherwise it would be 2.
    s->retain();
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
    // Without a name the check reports and nothing happens.
    int reports = 0;
    // The hook counts reports in a local variable that it holds by reference, so it has to be
    // removed before this test returns.
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&](const char*, const char*, const char*, int) {
            ++reports;
            return true;
        });
    // The nameless call accounts for the one report. The named call after it shows that the sprite
    // can still be initialised.
    run("s2 = Scale9Sprite() s2:initWithSpriteFrameName() s2:initWithSpriteFrameName('panel.png')");
    engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
    EXPECT_EQ(reports, 1);
    EXPECT_NE(object<lua_Scale9Sprite>("s2")->getScale9Image(), nullptr);
}

TEST_F(Scale9SpriteTest, CreationOnTheMainThreadRunsAtOnceAndAWorkerWaitsForTheQueue) {
    ZRNMessageManager::init(); // this thread runs the queue
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("panel.png");
    // The result comes with a reference that the caller owns, which is why it is released below
    // and not autoreleased.
    engine::NineSliceSprite* made = lua_Scale9Sprite::createWithSpriteFrameAsync(frame);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getOriginalSize(), Size(24, 24));
    made->release();
    auto* s = new lua_Scale9Sprite();
    EXPECT_TRUE(s->initWithSpriteFrameNameAsync("panel.png"));
    EXPECT_EQ(s->getSpriteFrameName(), "panel.png");

    // A worker's request runs when the main thread runs the queue.
    std::atomic<engine::NineSliceSprite*> fromWorker{nullptr};
    std::atomic<bool> initResult{false}, workerDone{false};
    std::thread worker([&] {
        fromWorker = lua_Scale9Sprite::createWithSpriteFrameNameAsync("panel2.png");
        initResult = s->initWithSpriteFrameAsync(frame);
        workerDone = true;
    });
    // The worker returns only once this thread has run both of its steps.
    while (!workerDone) {
        ZRNMessageManager::updata();
        std::this_thread::yield();
    }
    worker.join();
    ASSERT_NE(fromWorker.load(), nullptr);
    EXPECT_EQ(fromWorker.load()->getOriginalSize(), Size(30, 30));
    EXPECT_TRUE(initResult);
    fromWorker.load()->release();
    s->release();
    // Comes after the join, when no worker can still be waiting on the queue.
    ZRNMessageManager::purge();
}

} // namespace
