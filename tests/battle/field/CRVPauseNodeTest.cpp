/*
 * Tests counted pausing of a node tree inside a live scene. Every test starts from a root with
 * three children, the first of which has a child of its own, and all but the root are scheduled
 * for updates. The pauser adds up pauses for each direct child, and a child runs again once its
 * count is back at 0; the scheduler's paused state shows the result. The free functions that pause
 * a node or its actions work without those counts and are tried on the same tree.
 */
#include "src/battle/field/CRVPauseNode.h"
#include "src/battle/field/BattlePause.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using engine::Node;

class CRVPauseNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pScene = engine::Scene::create();
        m_pScene->retain();
        // The scene is entered before nodes join it, so that they are scheduled in a running
        // scene; the tests take an unpaused start for granted.
        m_pScene->onEnter();
        m_pRoot = Node::create();
        m_pScene->addChild(m_pRoot);
        for (Node*& child : m_children) {
            child = Node::create();
            m_pRoot->addChild(child);
            child->scheduleUpdate();
        }
        m_pGrandChild = Node::create();
        m_children[0]->addChild(m_pGrandChild);
        m_pGrandChild->scheduleUpdate();
    }
    void TearDown() override {
        m_pScene->onExit();
        m_pScene->release();
    }
    // Asks the scheduler itself, so the tests see the effect of a pause and not just the pauser's
    // count.
    static bool paused(Node* node) { return node->getScheduler()->isTargetPaused(node); }

    engine::ThreadAutoreleasePool m_pool;
    engine::Scene* m_pScene = nullptr;
    Node* m_pRoot = nullptr;
    Node* m_children[3] = {};
    Node* m_pGrandChild = nullptr;
};

TEST_F(CRVPauseNodeTest, NestedPausesNeedAsManyResumes) {
    CRVPauseNode pauser(m_pRoot);
    Node* child = m_children[0];
    EXPECT_FALSE(pauser.pauseNode(child, true)); // not registered yet
    pauser.pause(true);
    EXPECT_TRUE(paused(child));
    EXPECT_TRUE(paused(m_pGrandChild));
    EXPECT_FALSE(paused(m_pRoot));
    EXPECT_TRUE(pauser.pauseNode(child, true));
    // One from pause(true) and one from pauseNode(); the first resume below leaves 1, so the child
    // stays paused until the second.
    EXPECT_EQ(pauser.getPauseCount(child), 2);
    EXPECT_TRUE(pauser.pauseNode(child, false));
    EXPECT_TRUE(paused(child));
    EXPECT_TRUE(pauser.pauseNode(child, false));
    EXPECT_FALSE(paused(child));
    EXPECT_FALSE(paused(m_pGrandChild));
    // A resume of a running node resumes it anyway and keeps the count at 0.
    EXPECT_TRUE(pauser.pauseNode(child, false));
    EXPECT_EQ(pauser.getPauseCount(child), 0);
    EXPECT_FALSE(pauser.pauseNode(nullptr, true));
}

TEST_F(CRVPauseNodeTest, ExceptedChildrenAreLeftAlone) {
    CRVPauseNode pauser(m_pRoot);
    const CRVPauseNode::NodeSet exempt{m_children[1]};
    pauser.pause(true, &exempt);
    EXPECT_TRUE(paused(m_children[0]));
    EXPECT_FALSE(paused(m_children[1]));
    EXPECT_TRUE(paused(m_children[2]));
    // -1 marks a child the pauser holds no count for, as distinct from 0 for a known child that
    // runs.
    EXPECT_EQ(pauser.getPauseCount(m_children[1]), -1);
    pauser.pause(false);
    for (Node* child : m_children)
        EXPECT_FALSE(paused(child));
}

// The direct pause bypasses the counts: the next counted resume frees it.
TEST_F(CRVPauseNodeTest, DirectPauseIsUndoneByTheNextResume) {
    CRVPauseNode pauser(m_pRoot);
    pauser.pause(true);
    pauser.pause(false);
    pause_node(m_children[2], true);
    EXPECT_TRUE(paused(m_children[2]));
    pauser.pause(false);
    EXPECT_FALSE(paused(m_children[2]));
}

// A child that left the root is forgotten, so nothing of it can be reached
// again (and a new node at its address starts at 0).
TEST_F(CRVPauseNodeTest, DepartedChildrenAreForgotten) {
    CRVPauseNode pauser(m_pRoot);
    pauser.pause(true);
    Node* leaving = m_children[2];
    // The extra reference keeps the pointer valid after removeChild(), which drops the root's
    // reference.
    leaving->retain();
    m_pRoot->removeChild(leaving, true);
    EXPECT_FALSE(pauser.pauseNode(leaving, false));
    EXPECT_EQ(pauser.getPauseCount(leaving), -1);
    leaving->release();
    pauser.pause(false);
    EXPECT_FALSE(paused(m_children[0]));
}

TEST_F(CRVPauseNodeTest, PauseActionsTouchesOnlyTheNodesOwnActions) {
    Node* child = m_children[0];
    child->runAction(engine::MoveBy::create(1.0f, engine::Point(10, 0)));
    m_pGrandChild->runAction(engine::MoveBy::create(1.0f, engine::Point(10, 0)));
    pause_actions(child, true);
    engine::ActionManager* actions = child->getActionManager();
    // The update by 0 starts the actions; the one by 0.5 then covers half of the 1-second move.
    actions->update(0.0f);
    actions->update(0.5f);
    EXPECT_FLOAT_EQ(child->getPositionX(), 0.0f);
    EXPECT_GT(m_pGrandChild->getPositionX(), 0.0f);
    EXPECT_FALSE(paused(child));
    pause_actions(child, false);
    actions->update(0.0f);
    actions->update(0.5f);
    EXPECT_GT(child->getPositionX(), 0.0f);
}

} // namespace
