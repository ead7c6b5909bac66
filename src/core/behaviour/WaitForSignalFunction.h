#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

#include <functional>

namespace BehaviorTree {

// Calls the agent's member on every tick: running while it answers
// something other than the expected value, success once it answers it.
// With nothing bound it fails.
template <class T, class R = bool> class WaitForSignalFunction : public BehaviorTreeNode {
public:
    using Getter = std::function<R(T*)>;

    WaitForSignalFunction(Getter getter, R expected) : m_getter(std::move(getter)), m_expected(expected) {}

    BEHAVIOR_STATUS execute(void* agent) override {
        if (!m_getter) return BT_FAILURE;
        return m_getter(static_cast<T*>(agent)) == m_expected ? BT_SUCCESS : BT_RUNNING;
    }
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }

private:
    Getter m_getter;
    R m_expected;
};

} // namespace BehaviorTree
