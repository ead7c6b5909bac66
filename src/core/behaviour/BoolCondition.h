#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

#include <functional>

namespace BehaviorTree {

// Succeeds when the agent's bool member (plain or virtual, or any callable
// on the agent) answers the expected value, else fails. Bound to a flag
// instead, it compares the flag. With nothing bound it fails.
template <class T> class BoolCondition : public BehaviorTreeNode {
public:
    using Getter = std::function<bool(T*)>;

    BoolCondition(Getter getter, bool expected) : m_getter(std::move(getter)), m_bExpected(expected) {}
    BoolCondition(const bool* flag, bool expected) : m_pFlag(flag), m_bExpected(expected) {}

    BEHAVIOR_STATUS execute(void* agent) override {
        bool value;
        if (m_getter)
            value = m_getter(static_cast<T*>(agent));
        else if (m_pFlag)
            value = *m_pFlag;
        else
            return BT_FAILURE;
        return value == m_bExpected ? BT_SUCCESS : BT_FAILURE;
    }
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }

private:
    Getter m_getter;
    const bool* m_pFlag = nullptr;
    bool m_bExpected;
};

} // namespace BehaviorTree
