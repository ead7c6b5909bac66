// The action cache and combinations, the module manager's weak index and
// the loading redraw's pace.
#include "UiFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/Assert.h"
#include "engine/scene/Scene.h"
#include "src/ui/ActionCache.h"
#include "src/ui/ActionCombinCache.h"
#include "src/ui/ModuleManager.h"
#include "src/ui/OnLoadingPercent.h"

#include <string>
#include <vector>

using engine::Point;

namespace {

// Asserts raised during a test are collected in a list instead of being printed, so a test can
// state exactly which ones it expects.
class ActionCacheTest : public UiFixture {
protected:
    ActionCacheTest() {
        // An entry is the function name, a colon and the message, so "add:" stands for an assert
        // in add with an empty message.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char* function, int) {
                asserts.emplace_back(std::string(function) + ":" + message);
                return true;
            });
    }
    ~ActionCacheTest() override {
        // The caches, the redraw switch and the clock outlive the fixture, so they are put back
        // here or the next test would start with this one's entries.
        ActionCache::purge();
        ActionCombinCache::purge();
        OnLoadingPercent::setEnable(false);
        OnLoadingPercent::setClock(nullptr);
        // The hook captures this fixture and must be gone before the fixture is.
        engine::ScriptEngineManager::sharedManager()->setAssertHook({});
    }
    static engine::ActionManager* actions() { return engine::Director::sharedDirector()->getActionManager(); }
    std::vector<std::string> asserts;
    static inline float s_clock = 0;
    static float clock() { return s_clock; }
};

TEST_F(ActionCacheTest, LookupsHandOutIndependentCopiesAndReplacingReleasesTheOld) {
    ActionCache* cache = ActionCache::sharedActionCache();
    auto* first = engine::MoveBy::create(1, Point(10, 0));
    // This reference keeps the first action readable after the cache has dropped it.
    first->retain();
    const unsigned held = first->retainCount();
    cache->addAction(first, "slide");
    EXPECT_EQ(first->retainCount(), held + 1);
    auto* prototype = engine::MoveBy::create(1, Point(0, 20));
    cache->addAction(prototype, "slide");
    EXPECT_EQ(first->retainCount(), held);
    first->release();

    // Each lookup gives an object that the test has to release, hence the two releases below.
    auto* a = static_cast<engine::MoveBy*>(cache->actionByName("slide"));
    auto* b = static_cast<engine::MoveBy*>(cache->actionByName("slide"));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, prototype);
    EXPECT_EQ(a->getPositionDelta(), Point(0, 20));
    auto* node = engine::Node::create();
    node->onEnter();
    node->runAction(a);
    actions()->update(0);
    // Half of a one second move by (0, 20) puts the node at (0, 10), while the other copy and the
    // prototype stay at zero elapsed time.
    actions()->update(0.5f);
    EXPECT_EQ(node->getPosition(), Point(0, 10));
    EXPECT_EQ(b->getElapsed(), 0);
    EXPECT_EQ(prototype->getElapsed(), 0);
    node->onExit();
    a->release();
    b->release();
    EXPECT_EQ(cache->actionByName("absent"), nullptr);
    cache->removeActionByName("slide");
    cache->removeActionByName(nullptr);
    EXPECT_EQ(cache->actionByName("slide"), nullptr);
}

TEST_F(ActionCacheTest, CombinationsKeepTheirItemsAndTheCacheKeepsTheLatestByName) {
    ActionCombin* combination = ActionCombin::action();
    auto* move = engine::MoveBy::create(1, Point(1, 1));
    const unsigned held = move->retainCount();
    combination->addItem("guid-1", move);
    EXPECT_EQ(move->retainCount(), held + 1);
    ASSERT_NE(combination->get(0), nullptr);
    EXPECT_EQ(combination->get(0)->name, "guid-1");
    // With a single item at index 0, an index past the end and a negative one both give null.
    EXPECT_EQ(combination->get(1), nullptr);
    EXPECT_EQ(combination->get(-1), nullptr);

    ActionCombinCache* cache = ActionCombinCache::sharedActionCache();
    cache->add("intro", combination);
    EXPECT_EQ(combination->getName(), "intro");
    ActionCombin* later = ActionCombin::action();
    later->retain();
    const unsigned laterHeld = later->retainCount();
    cache->add("intro", later);
    EXPECT_EQ(cache->get("intro"), later);
    cache->add("none", nullptr);
    EXPECT_EQ(asserts, std::vector<std::string>{"add:"});
    EXPECT_EQ(cache->count(), 1u);
    ActionCombinCache::purge();
    // The count is back where it stood before the add, so the cache had held exactly one
    // reference.
    EXPECT_EQ(later->retainCount(), laterHeld);
    later->release();
    // A purge with no cache makes one first and destroys it.
    ActionCombinCache::purge();
}

TEST_F(ActionCacheTest, ModuleManagerFindsByNameAndGuidOnlyWhileTheNodeLives) {
    ModuleManager* modules = ModuleManager::node();
    // Made with new, so the release below destroys the node at once; an autoreleased one would
    // live until its pool is drained.
    auto* a = new engine::Node();
    a->setGUID("g-a");
    auto* b = new engine::Node();
    b->setGUID("g-b");
    modules->add("hero", a);
    modules->add("hero", b);
    // The second add takes over the name, while both nodes can still be found by GUID.
    EXPECT_EQ(modules->get("hero"), b);
    EXPECT_EQ(modules->getByGuid("g-a"), a);
    EXPECT_EQ(modules->getByGuid("g-b"), b);
    modules->add("nobody", nullptr);
    EXPECT_EQ(asserts, std::vector<std::string>{"add:"});
    b->release();
    // Once the later node is gone the name gives null; it does not fall back to the earlier node.
    EXPECT_EQ(modules->get("hero"), nullptr);
    EXPECT_EQ(modules->getByGuid("g-b"), nullptr);
    a->release();
    EXPECT_EQ(modules->getByGuid("g-a"), nullptr);
}

TEST_F(ActionCacheTest, LoadingRedrawIsPacedByProcessorTimeAndSkipsAHiddenScene) {
    engine::Director* director = engine::Director::sharedDirector();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->setNextScene();
    OnLoadingPercent::setClock(clock);
    s_clock = 1;
    const unsigned start = director->getTotalFrames();
    OnLoadingPercent::refreshLoading();
    EXPECT_EQ(director->getTotalFrames(), start);
    OnLoadingPercent::setEnable(true);
    // A tight loop over 0.35 s of processor time: 4 redraws (1.0, 1.1, 1.2, 1.3).
    for (int i = 0; i <= 350; ++i) {
        // Worked out from i rather than summed, so rounding does not build up over the 351 calls.
        s_clock = 1.0f + 0.001f * static_cast<float>(i);
        OnLoadingPercent::refreshLoading();
    }
    EXPECT_EQ(director->getTotalFrames() - start, 4u);
    scene->setVisible(false);
    // The clock is far past the last redraw, so pacing would allow another; only the hidden scene
    // holds it back.
    s_clock = 5;
    OnLoadingPercent::refreshLoading();
    EXPECT_EQ(director->getTotalFrames() - start, 4u);
}

} // namespace
