/*
 * Drives the director frame by frame on a manual clock and checks what a frame does: switch
 * scenes, step the scheduler, count itself and drain the autorelease pool. Calls that change
 * scenes or end the director take effect in the next mainLoop, so the tests follow them with a
 * frame. Scenes write their life cycle to a global journal, which outlives them and can therefore
 * record their destruction too. The director is a singleton, so the fixture purges it between
 * tests.
 */
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_journal;

// A scene that logs its life cycle and counts its updates.
class LoggingScene : public Scene {
public:
    explicit LoggingScene(std::string name) : m_name(std::move(name)) {}
    static LoggingScene* create(const std::string& name) {
        auto* s = new LoggingScene(name);
        s->init();
        // The reference from new now belongs to the pool, so the scene outlives the next drain
        // only if something else has retained it.
        s->autorelease();
        return s;
    }
    void onEnter() override {
        g_journal.push_back(m_name + ".enter");
        Scene::onEnter();
    }
    void onExit() override {
        g_journal.push_back(m_name + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        g_journal.push_back(m_name + ".cleanup");
        Scene::cleanup();
    }
    void update(float dt) override { updates.push_back(dt); }
    ~LoggingScene() override { g_journal.push_back(m_name + ".dealloc"); }
    std::vector<float> updates;

private:
    std::string m_name;
};

class DirectorTest : public ::testing::Test {
protected:
    DirectorTest() {
        // The manual clock goes in before the director is asked for, so that no real time enters
        // its first reading.
        Clock::setCurrent(&clock);
        g_journal.clear();
        director = Director::sharedDirector();
    }
    ~DirectorTest() override {
        // Asking for the existing director avoids creating one just to purge it, as some tests end
        // theirs. The pool is cleared after the purge to free what the purge left there, and the
        // clock is detached last, before the member it points to is destroyed.
        if (Director::existingDirector()) Director::existingDirector()->purgeDirector();
        PoolManager::sharedPoolManager()->getCurPool()->clear();
        Clock::setCurrent(nullptr);
    }
    // One frame after advancing the clock.
    void frame(double seconds) {
        clock.advance(seconds);
        Director::sharedDirector()->mainLoop();
    }
    ManualClock clock{100};
    Director* director = nullptr;
};

TEST_F(DirectorTest, RegistersTheActionManagerAsTheFirstUpdate) {
    EXPECT_TRUE(director->getScheduler()->isUpdateScheduled(director->getActionManager()));
    EXPECT_EQ(Director::existingDirector(), director);
}

TEST_F(DirectorTest, RunWithSceneEntersOnTheFirstFrame) {
    auto* scene = LoggingScene::create("a");
    director->runWithScene(scene);
    // The scene is merely queued at this point; the first frame makes it the running one.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frame(0.016);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(scene->isRunning());
    EXPECT_EQ(g_journal, (std::vector<std::string>{"a.enter"}));
}

TEST_F(DirectorTest, ReplacePushAndPopSwitchScenesOnTheNextFrame) {
    // The stack goes from a to a, b with the push, to a, c with the replace, and back to a with
    // the pop. The push gives a an exit without a cleanup, because it will enter again.
    director->runWithScene(LoggingScene::create("a"));
    frame(0.016);
    director->pushScene(LoggingScene::create("b"));
    frame(0.016);
    EXPECT_EQ(director->getSceneCount(), 2u);
    director->replaceScene(LoggingScene::create("c"));
    frame(0.016);
    director->popScene();
    frame(0.016);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(g_journal,
              (std::vector<std::string>{"a.enter", "a.exit", "b.enter",                   // push keeps a
                                        "b.exit", "b.cleanup", "b.dealloc", "c.enter",    // replace drops b
                                        "c.exit", "c.cleanup", "c.dealloc", "a.enter"})); // pop back to a
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    director->runWithScene(LoggingScene::create("a"));
    frame(0.016);
    director->popScene();
    director->mainLoop();
    // From here the director pointer of the fixture dangles, so the check goes through the static
    // lookup.
    EXPECT_EQ(Director::existingDirector(), nullptr);
    EXPECT_EQ(g_journal.back(), "a.dealloc");
}

TEST_F(DirectorTest, EndPurgesAtTheNextFrame) {
    director->runWithScene(LoggingScene::create("a"));
    frame(0.016);
    director->end();
    // The call to end leaves the director in place, so code still running in the current frame can
    // go on using it.
    EXPECT_NE(Director::existingDirector(), nullptr);
    frame(0.016);
    EXPECT_EQ(Director::existingDirector(), nullptr);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"a.enter", "a.exit", "a.cleanup", "a.dealloc"}));
}

TEST_F(DirectorTest, FrameDeltaIsZeroAfterStartAndNeverNegative) {
    auto* scene = LoggingScene::create("a");
    director->runWithScene(scene);
    frame(0.5);
    // The half second before the first frame does not count, since there is no earlier frame to
    // measure from.
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.25);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    // A clock set back 10 seconds would give a negative delta; it is clamped to 0 instead.
    clock.set(clock.now() - 10);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
}

TEST_F(DirectorTest, PauseStopsTheSchedulerButNotTheFrames) {
    auto* scene = LoggingScene::create("a");
    director->runWithScene(scene);
    frame(0.016);
    // Scheduling happens after the first frame, so that frame adds no update and the next one adds
    // exactly one.
    scene->scheduleUpdate();
    frame(0.1);
    ASSERT_EQ(scene->updates.size(), 1u);
    director->pause();
    // Pausing slows the loop to four frames a second; resuming brings back the 1/60 interval.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    const unsigned frames = director->getTotalFrames();
    const int steps = director->getStepCount();
    frame(0.1);
    EXPECT_EQ(scene->updates.size(), 1u);
    // A paused frame still counts as a frame, but the scheduler's step count stands still.
    EXPECT_EQ(director->getStepCount(), steps);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // Each frame runs one fixed step of one animation interval, whatever
    // the frame took (the time spent paused included).
    frame(3.0);
    frame(0.1);
    // One update from before the pause and two from the frames after it; the 3 seconds bring no
    // catching up.
    ASSERT_EQ(scene->updates.size(), 3u);
    for (float dt : scene->updates)
        EXPECT_FLOAT_EQ(dt, static_cast<float>(1.0 / 60));
    EXPECT_EQ(director->getStepCount(), steps + 2);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrame) {
    director->runWithScene(LoggingScene::create("a"));
    frame(0.016);
    director->stopAnimation();
    // While stopped, mainLoop returns without counting a frame, though the clock moves on.
    const unsigned frames = director->getTotalFrames();
    frame(0.016);
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_FALSE(director->isAnimationRunning());
    director->startAnimation();
    frame(0.016);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST_F(DirectorTest, EachFrameDrainsTheAutoreleasePool) {
    auto* object = new Object();
    object->autorelease();
    object->retain(); // keep it to look at its count
    // One reference from new, now owed to the pool, and one from retain; autorelease adds none.
    // The drain takes back the first.
    EXPECT_EQ(object->retainCount(), 2u);
    director->runWithScene(LoggingScene::create("a"));
    frame(0.016);
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
}

TEST_F(DirectorTest, TheViewGivesTheWindowSizeAndGLCoordinates) {
    GLView view;
    view.setFrameSize(1280, 720);
    view.setDesignResolutionSize(1366, 768, ResolutionPolicy::FixedHeight);
    director->setOpenGLView(&view);
    // The height scale is 720 / 768 = 0.9375, and 1280 / 0.9375 = 1365.33 is rounded up to 1366.
    EXPECT_EQ(director->getWinSize(), Size(1366, 768));
    EXPECT_EQ(director->getVisibleSize(), Size(1366, 768));
    // GL coordinates count y from the bottom: 768 - 8 = 760. The conversion back is the same flip.
    EXPECT_EQ(director->convertToGL(Point(10, 8)), Point(10, 760));
    EXPECT_EQ(director->convertToUI(Point(10, 760)), Point(10, 8));
    director->setContentScaleFactor(2);
    EXPECT_EQ(director->getWinSizeInPixels(), Size(2732, 1536));
    // The view is a local and dies before the fixture purges the director, so it has to be
    // detached here.
    director->setOpenGLView(nullptr);
}

TEST_F(DirectorTest, NotificationNodeIsRetained) {
    Node* node = Node::create();
    director->setNotificationNode(node);
    // One reference is the pool's and one the director's. No frame runs in this test, so the pool
    // keeps its own.
    EXPECT_EQ(node->retainCount(), 2u);
    director->setNotificationNode(nullptr);
    EXPECT_EQ(node->retainCount(), 1u);
}

TEST_F(DirectorTest, ReplaceWithoutARunningSceneIsRefusedButKeepsTheScene) {
    auto* scene = LoggingScene::create("a");
    director->replaceScene(scene); // a failed check; the scene still runs
    frame(0.016);
    EXPECT_EQ(director->getRunningScene(), scene);
}

} // namespace
