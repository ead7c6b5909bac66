/*
 * A leaf that reads an int from the agent through a bound callable on each tick and compares it
 * with a fixed value. It keeps no run state, so init has nothing to reset.
 */
#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

#include <functional>

namespace BehaviorTree {

// How IntCondition compares the member's answer with its value.
enum INT_CONDITION_KIND : int {
    LESS_THAN = 0,
    GREATER_THAN = 1,
    LESS_OR_EQ = 2,
    GREATER_OR_EQ = 3,
    EQUAL = 4,
    NOT_EQUAL = 5,
};

// Succeeds when (member answer) <kind> (value) holds, else fails; an
// unknown kind or nothing bound fails.
template <class T> class IntCondition : public BehaviorTreeNode {
public:
    using Getter = std::function<int(T*)>;

    // The kind is stored unchecked; an unknown number shows only when a tick fails.
    IntCondition(Getter getter, int kind, int value)
        : m_getter(std::move(getter)), m_nKind(kind), m_nValue(value) {}

    BEHAVIOR_STATUS execute(void* agent) override {
        // Tested first because calling an empty std::function throws.
        if (!m_getter) return BT_FAILURE;
        // The cast checks nothing: the agent must have been a T pointer when it was turned into
        // void*.
        return holds(m_getter(static_cast<T*>(agent))) ? BT_SUCCESS : BT_FAILURE;
    }
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }

private:
    bool holds(int answer) const {
        // The member's answer is the left operand: LESS_THAN with value 3 succeeds for 2 and fails
        // for 3.
        switch (m_nKind) {
        case LESS_THAN:
            return answer < m_nValue;
        case GREATER_THAN:
            return answer > m_nValue;
        case LESS_OR_EQ:
            return answer <= m_nValue;
        case GREATER_OR_EQ:
            return answer >= m_nValue;
        case EQUAL:
            return answer == m_nValue;
        case NOT_EQUAL:
            return answer != m_nValue;
        default:
            return false;
        }
    }

    Getter m_getter;
    int m_nKind;
    int m_nValue;
};

} // namespace BehaviorTree
