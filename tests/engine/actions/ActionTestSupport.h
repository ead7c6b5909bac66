#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "engine/scene/ColorNode.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing {

// Takes over the birth reference of a new object.
template <class T> RefPtr<T> adopt(T* object) {
    RefPtr<T> ref(object);
    object->release();
    return ref;
}

// A node with its own action manager, and a pool for what the test
// autoreleases.
class ActionFixture : public ::testing::Test {
protected:
    ActionFixture() {
        manager = adopt(new ActionManager());
        node = makeNode();
        colorNode = adopt(new ColorNode());
        colorNode->setActionManager(manager.get());
    }
    // Nodes and their manager may hold each other.
    ~ActionFixture() override { manager->removeAllActions(); }

    RefPtr<Node> makeNode() {
        RefPtr<Node> made = adopt(new Node());
        made->setActionManager(manager.get());
        return made;
    }

    // Runs the action on the target through the manager until it is done,
    // stepping by dt; answers the number of updates (at most maxSteps).
    int runToEnd(Action* action, Node* target, float dt, int maxSteps = 100000) {
        manager->addAction(action, target, false);
        RefPtr<Action> keep(action);
        int steps = 0;
        while (manager->numberOfRunningActionsInTarget(target) > 0 && steps < maxSteps) {
            manager->update(dt);
            ++steps;
        }
        return steps;
    }

    ThreadAutoreleasePool pool;
    RefPtr<ActionManager> manager;
    RefPtr<Node> node;
    RefPtr<ColorNode> colorNode;
};

// Records calls in order, for callback actions.
class Recorder : public Object {
public:
    void hit() { log.push_back("hit"); }
    void hitNode(Node* node) { nodes.push_back(node); }
    void hitNodeData(Node* node, void* data) {
        nodes.push_back(node);
        datas.push_back(data);
    }
    void hitObject(Object* object) { objects.push_back(object); }

    std::vector<std::string> log;
    std::vector<Node*> nodes;
    std::vector<void*> datas;
    std::vector<Object*> objects;
};

} // namespace engine::testing
