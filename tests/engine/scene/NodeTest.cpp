/*
 * Exercises the node tree: child order, life cycle, transforms, schedules, actions and tag lookup.
 * A node subclass writes a line to a shared journal from its callbacks, and tests compare the
 * journal with the expected order of calls. The fixture empties the journal before a test and
 * purges the director after it. Tests drive time themselves by stepping the director's scheduler,
 * and call onEnter and onExit by hand to start and stop a tree.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Filled in call order by all Named nodes, so one list shows how the callbacks of different nodes
// interleave. Some tests clear it midway, when only what follows matters.
std::vector<std::string> g_journal;

class Named : public Node {
public:
    // The reference from new is handed to the current pool, so the node lives until the pool is
    // cleared, or longer if a parent retains it.
    static Named* create(const std::string& name) {
        auto* n = new Named();
        n->m_name = name;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Written before the base call, which enters the children, so a parent's line comes ahead
        // of its children's. onExit keeps the same order.
        g_journal.push_back(m_name + ".enter");
        Node::onEnter();
    }
    void onExit() override {
        g_journal.push_back(m_name + ".exit");
        Node::onExit();
    }
    void cleanup() override {
        g_journal.push_back(m_name + ".cleanup");
        Node::cleanup();
    }
    void draw() override { g_journal.push_back(m_name + ".draw"); }
    void update(float) override { g_journal.push_back(m_name + ".update"); }
    void tick(float) { g_journal.push_back(m_name + ".tick"); }
    std::string m_name;
};

class NodeTest : public ::testing::Test {
protected:
    NodeTest() { g_journal.clear(); }
    ~NodeTest() override {
        // existingDirector may give null, hence the check. The pool is cleared last, once the
        // director has let go of its own things.
        if (Director::existingDirector()) Director::existingDirector()->purgeDirector();
        PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    // The cast is unchecked: all children of parent must be Named nodes.
    std::vector<std::string> childNames(Node* parent) {
        std::vector<std::string> names;
        for (Node* c : parent->getChildren())
            names.push_back(static_cast<Named*>(c)->m_name);
        return names;
    }
    void tick(float dt) { Director::sharedDirector()->getScheduler()->update(dt); }
};

TEST_F(NodeTest, ChildrenAreSortedByZThenArrival) {
    Node* parent = Node::create();
    parent->addChild(Named::create("a"), 1);
    parent->addChild(Named::create("b"), -1);
    parent->addChild(Named::create("c"), 1);
    parent->addChild(Named::create("d"), 0);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Index 2 is a in the order b, d, a, c. Its z stays 1, but reordering counts as a new arrival,
    // so it lands behind c.
    parent->reorderChild(parent->getChildren()[2], 1); // a arrives anew among z 1
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "c", "a"}));
    // b goes from z -1 to 5 through its own setter, and the parent's order must follow without a
    // call to reorderChild.
    parent->getChildren()[0]->setZOrder(5);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST_F(NodeTest, VisitDrawsNegativeZBeforeItselfAndSkipsInvisibleSubtrees) {
    Named* root = Named::create("root");
    root->addChild(Named::create("front"), 1);
    root->addChild(Named::create("back"), -1);
    Named* hidden = Named::create("hidden");
    hidden->addChild(Named::create("inHidden"));
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    // Children of negative z draw first, then the node itself, then the rest. The hidden node is
    // skipped with its whole subtree, so inHidden leaves no line although its own visible flag was
    // not touched.
    root->visit();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"back.draw", "root.draw", "front.draw"}));
}

TEST_F(NodeTest, TagsFindChildrenAndRemoveThem) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 0, 42);
    EXPECT_EQ(child->getTag(), 42);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(child->getParent(), parent);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, AChildIsAddedOnceAndRetainedByItsParent) {
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    other->addChild(child); // refused: it has a parent
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(child->retainCount(), 2u); // the pool's and the parent's
    child->removeFromParent();
    EXPECT_EQ(child->retainCount(), 1u);
}

TEST_F(NodeTest, LifeCycleFollowsTheRunningParent) {
    Named* parent = Named::create("p");
    parent->addChild(Named::create("c"));
    parent->onEnter();
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    Named* late = Named::create("late");
    // The parent already runs, so addChild itself enters the newcomer.
    parent->addChild(late);
    EXPECT_TRUE(late->isRunning());
    // Passing true asks for cleanup after the exit. The parent's own onExit below cleans nothing
    // up, so p and c get no cleanup line.
    parent->removeChild(late, true);
    EXPECT_FALSE(late->isRunning());
    parent->onExit();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"p.enter", "c.enter", "late.enter", "late.exit",
                                                   "late.cleanup", "p.exit", "c.exit"}));
}

TEST_F(NodeTest, AChildRemovingItselfOnExitIsSafe) {
    // Takes itself out of its parent in the middle of being removed by that parent, so the
    // parent's child list changes while the removal is under way.
    class SelfRemoving : public Node {
    public:
        void onExit() override {
            Node::onExit();
            removeFromParentAndCleanup(true);
        }
    };
    Node* parent = Node::create();
    auto* child = new SelfRemoving();
    parent->addChild(child);
    // Leaves the parent as the only owner. An autoreleased node would be kept alive by the pool,
    // and a use after its end would go unnoticed.
    child->release();
    parent->onEnter();
    parent->removeAllChildren(); // ASan checks the child is not used after its end
    parent->onEnter();
    // The same case through removeChild, which must cope with the child having left the list by
    // the time onExit returns.
    auto* second = new SelfRemoving();
    parent->addChild(second);
    second->release();
    parent->removeChild(second, true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, TransformsBetweenNodeParentAndWorld) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90); // clockwise
    parent->addChild(child);

    // The anchor sits at the position: the node's centre maps onto (10, 10).
    Point centre = child->nodeToParentTransform().apply(Point(5, 10));
    EXPECT_NEAR(centre.x, 10, 1e-4);
    EXPECT_NEAR(centre.y, 10, 1e-4);
    // Clockwise: the node's +x points down in the parent.
    Point right = child->nodeToParentTransform().apply(Point(6, 10));
    // (6, 10) lies one unit right of the centre. A quarter turn clockwise makes the offset (1, 0)
    // into (0, -1), so y is 10 - 1 = 9.
    EXPECT_NEAR(right.x, 10, 1e-4);
    EXPECT_NEAR(right.y, 9, 1e-4);

    Point world = child->convertToWorldSpace(Point(5, 10));
    // The parent scales first and then moves: 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
    EXPECT_NEAR(world.x, 120, 1e-3);
    EXPECT_NEAR(world.y, 70, 1e-3);
    Point back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // This variant measures from the anchor: (5, 10) less the anchor at (5, 10) is zero.
    Point ar = child->convertToNodeSpaceAR(world);
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 0, 1e-3);

    Rect box = child->boundingBox();
    // The quarter turn makes the 10 x 20 node 20 wide and 10 high around (10, 10), so the box
    // spans 0 to 20 in x and 5 to 15 in y, in the parent's space.
    EXPECT_NEAR(box.origin.x, 0, 1e-4);
    EXPECT_NEAR(box.origin.y, 5, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 10, 1e-4);
}

TEST_F(NodeTest, SkewAndIgnoredAnchorPoint) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    node->setAnchorPoint(Point(1, 1));
    node->ignoreAnchorPointForPosition(true);
    node->setPosition(3, 4);
    // Ignoring the anchor: the node's corner sits at its position.
    Point corner = node->nodeToParentTransform().apply(PointZero);
    // With the anchor (1, 1) in force the corner would sit at (3 - 10, 4 - 10) = (-7, -6).
    EXPECT_NEAR(corner.x, 3, 1e-5);
    EXPECT_NEAR(corner.y, 4, 1e-5);

    Node* skewed = Node::create();
    skewed->setSkewX(45);
    Point p = skewed->nodeToParentTransform().apply(Point(0, 1));
    // The skew adds y * tan(45) = 1 to x and leaves y as it was.
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_EQ(skewed->parentToNodeTransform().apply(p).y, 1);
}

TEST_F(NodeTest, TransformCacheFollowsTheSetters) {
    Node* node = Node::create();
    // The transform is read between the setters on purpose: a setter that failed to mark a cached
    // matrix stale would show the old values at the next read.
    EXPECT_TRUE(node->nodeToParentTransform().isIdentity());
    node->setPosition(1, 2);
    EXPECT_EQ(node->nodeToParentTransform().tx, 1);
    node->setScaleX(3);
    EXPECT_EQ(node->nodeToParentTransform().a, 3);
    // The inverse must follow too: (4 - 1) / 3 = 1 and 2 - 2 = 0.
    EXPECT_EQ(node->parentToNodeTransform().apply(Point(4, 2)), Point(1, 0));
}

TEST_F(NodeTest, SchedulesAndActionsPauseWhileTheNodeIsNotRunning) {
    Named* node = Named::create("n");
    node->scheduleUpdate();
    node->schedule(schedule_selector(Named::tick), 0);
    // Ten seconds outlast all the steps of this test, so the action count can fall to zero only
    // through cleanup.
    node->runAction(DelayTime::create(10));
    // Everything was registered before the node entered, so this step must reach none of it.
    tick(0.1f);
    EXPECT_TRUE(g_journal.empty());
    node->onEnter();
    g_journal.clear();
    tick(0.1f);
    // An interval of 0 fires on each step, and the update callback comes ahead of it.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"n.update", "n.tick"}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->onExit();
    g_journal.clear();
    tick(0.1f);
    EXPECT_TRUE(g_journal.empty());
    node->onEnter();
    // The node is still running here, so the silence that follows shows the schedules were removed
    // and not merely paused.
    node->cleanup(); // stops everything
    g_journal.clear();
    tick(0.1f);
    EXPECT_TRUE(g_journal.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled(schedule_selector(Named::tick)));
    node->onExit();
}

TEST_F(NodeTest, ANodeMarkedRunningOutsideASceneRunsItsActions) {
    Node* node = Node::create();
    // Comes before runAction, so that the action starts on a node that counts as running although
    // onEnter was never called.
    node->setRunning(true);
    Action* action = node->runAction(DelayTime::create(0.5f));
    action->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), action);
    tick(0.0f); // the first step starts the clock
    tick(0.3f);
    // 0.3 + 0.3 = 0.6 passes the duration of 0.5, so the finished action is dropped.
    tick(0.3f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->setRunning(false);
}

TEST_F(NodeTest, ScheduleOnceFiresAfterItsDelay) {
    Named* node = Named::create("n");
    node->onEnter();
    node->scheduleOnce(schedule_selector(Named::tick), 0.5f);
    // Three steps make 0.9 seconds, well past the delay of 0.5. Exactly one tick is expected,
    // whichever step it falls on.
    tick(0.3f);
    tick(0.3f);
    tick(0.3f);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"n.enter", "n.tick"}));
    node->onExit();
}

TEST_F(NodeTest, NodesTakeTheDirectorsSchedulerAndActionManager) {
    Node* node = Node::create();
    EXPECT_EQ(node->getScheduler(), Director::sharedDirector()->getScheduler());
    EXPECT_EQ(node->getActionManager(), Director::sharedDirector()->getActionManager());
}

} // namespace

// A node with many children answers tag lookups from an index; it must
// answer what a walk of the children in order answers, through additions,
// removals, reorders and tag changes, duplicate tags included.
TEST_F(NodeTest, ManyChildrenFindTheFirstChildOfATagInChildOrder) {
    Node* parent = Node::create();
    std::vector<Node*> kids;
    for (int i = 0; i < 60; ++i) {
        Node* child = Node::create();
        // z runs 0, 2, 4, 1, 3 and round again, so child order differs from the order of adding.
        // As 20 is a multiple of 5, children with the same tag also share a z: tag 3 belongs to
        // children 3, 23 and 43, all at z 1, and arrival decides which is first.
        parent->addChild(child, (i * 7) % 5, i % 20); // three children per tag
        kids.push_back(child);
    }
    // The reference answer: the first match in child order, or null if no child has the tag.
    auto walk = [&](int tag) -> Node* {
        for (Node* c : parent->getChildren())
            if (c->getTag() == tag) return c;
        return nullptr;
    };
    // Tags 20 to 24 have no holder at first, which covers lookups that must give null. A failed
    // ASSERT leaves only this lambda, so the later steps of the test still run.
    auto agree = [&](const char* step) {
        for (int tag = 0; tag < 25; ++tag)
            ASSERT_EQ(parent->getChildByTag(tag), walk(tag)) << step << " tag " << tag;
    };
    agree("built");
    parent->reorderChild(walk(3), -2); // the first of tag 3 moves ahead of all
    agree("reordered ahead");
    parent->reorderChild(walk(4), 10); // the first of tag 4 moves behind all
    agree("reordered behind");
    // One removal by pointer and two by tag use up all three holders of tag 5, so its lookup must
    // end at null.
    parent->removeChild(walk(5), true);
    parent->removeChildByTag(5);
    parent->removeChildByTag(5);
    agree("tag 5 gone");
    // Child 6 leaves tag 6 for the unused 21. Child 7, at z 4, then takes tag 6 behind children 26
    // and 46 at z 2, so tag 6 must find child 26 and tag 7 must move on to child 27.
    walk(6)->setTag(21);
    kids[7]->setTag(6);
    agree("tags changed");
    Node* late = Node::create();
    // z -9 goes ahead of even the child moved to -2, so all positions shift and tag 8 gets a new
    // first holder.
    parent->addChild(late, -9, 8);
    agree("added first");
    // A removal the index cannot serve by position: a node not a child.
    parent->removeChild(Node::create(), true);
    agree("nothing removed");
    parent->removeAllChildren();
    agree("emptied");
}
