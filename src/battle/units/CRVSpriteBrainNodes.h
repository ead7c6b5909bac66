/*
 * Turns nested calls into a heap-allocated behaviour tree: inner calls create leaves, composites
 * take them as children, and the outermost node is meant for a brain's setRoot, which owns it.
 * Leaves hold functions and meet their agent only at run time, so T must be the class whose
 * pointer the brain's getAgent answers.
 */
#pragma once

#include "src/core/behaviour/BehaviorTree.h"

#include <initializer_list>

// Builders of the brains' trees: composites from their children, and the
// leaves on the agent class T.
namespace CRVSpriteBrainNodes {

using Node = BehaviorTree::BehaviorTreeNode;

// Children are added in list order, and that order is the logic: a sequence runs its steps, and a
// selector tries its choices, from first to last.
template <class Composite> Node* build(std::initializer_list<Node*> children) {
    auto* node = new Composite();
    for (Node* child : children)
        node->addChild(child);
    return node;
}
inline Node* sequence(std::initializer_list<Node*> children) {
    return build<BehaviorTree::SequentialNode>(children);
}
inline Node* priority(std::initializer_list<Node*> children) {
    return build<BehaviorTree::PriorityNode>(children);
}
// Parallel(failure policy 1, success policy 1).
inline Node* parallel(std::initializer_list<Node*> children) {
    auto* node = new BehaviorTree::ParallelNode(BehaviorTree::FAIL_ON_ALL, BehaviorTree::SUCCEED_ON_ALL);
    for (Node* child : children)
        node->addChild(child);
    return node;
}
// The count of -1 stands for repeating without end.
inline Node* forever(Node* child) {
    auto* node = new BehaviorTree::RepeatNode(-1);
    node->addChild(child);
    return node;
}

// Tests the value at once and fails on a mismatch, whereas waitFor holds its sequence until the
// value matches.
template <class T> Node* is(bool (*getter)(T*), bool expected) {
    return new BehaviorTree::BoolCondition<T>(getter, expected);
}
template <class T> Node* waitFor(bool (*getter)(T*), bool expected) {
    return new BehaviorTree::WaitForSignalFunction<T>(getter, expected);
}
template <class T> Node* intIs(int (*getter)(T*), int kind, int value) {
    return new BehaviorTree::IntCondition<T>(getter, kind, value);
}
template <class T> Node* call(void (*function)(T*)) {
    return new BehaviorTree::FunctionCall<T>(function);
}
// changeAction_BT (id).
template <class T> Node* action(int id) {
    // The lambda captures nothing; the id travels as the node's own argument.
    return new BehaviorTree::FunctionCall<T, int>([](T* agent, const int& n) { agent->changeAction_BT(n); },
                                                  id);
}

} // namespace CRVSpriteBrainNodes
