#pragma once

#include <cstdint>

namespace BehaviorTree {

// What every tick answers.
enum BEHAVIOR_STATUS : std::int32_t {
    BT_SUCCESS = 0,
    BT_FAILURE = 1,
    BT_RUNNING = 2,
};

// When a parallel node fails: as soon as one child fails, or only when
// every child has failed.
enum FAILURE_POLICY : std::int32_t {
    FAIL_ON_ONE = 0,
    FAIL_ON_ALL = 1,
};

// When a parallel node succeeds: on one child, or on all of them.
enum SUCCESS_POLICY : std::int32_t {
    SUCCEED_ON_ONE = 0,
    SUCCEED_ON_ALL = 1,
};

// A node of a behaviour tree, ticked with the tree's owner as agent.
class BehaviorTreeNode {
public:
    // One tick.
    virtual BEHAVIOR_STATUS execute(void* agent) = 0;
    // Resets the node's run state; the agent may be null.
    virtual void init(void* agent) = 0;
    virtual ~BehaviorTreeNode() = default;
    // Asks the running path to stop after its current child; leaves ignore it.
    virtual void breakExecute(bool) {}
    // Whether a second init right after an init, with no tick between,
    // leaves the node as the first one did: a composite whose whole subtree
    // answers yes leaves such an init out.
    virtual bool repeatedInitChangesNothing() const { return false; }
};

} // namespace BehaviorTree
