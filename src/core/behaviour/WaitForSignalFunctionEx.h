#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

#include <functional>

namespace BehaviorTree {

// Calls the agent's member with three accumulators it keeps (start,
// accumulated, threshold): running while the member answers false; on true
// the start and the accumulated value go back to 0 and the leaf succeeds.
// init clears all three. With nothing bound it fails.
template <class T> class WaitForSignalFunctionEx : public BehaviorTreeNode {
public:
    using Function = std::function<bool(T*, float&, float&, float&)>;

    explicit WaitForSignalFunctionEx(Function function) : m_function(std::move(function)) {}

    BEHAVIOR_STATUS execute(void* agent) override {
        if (!m_function) return BT_FAILURE;
        if (!m_function(static_cast<T*>(agent), m_fStart, m_fAccumulated, m_fThreshold)) return BT_RUNNING;
        m_fStart = 0;
        m_fAccumulated = 0;
        return BT_SUCCESS;
    }
    void init(void*) override {
        m_fStart = 0;
        m_fAccumulated = 0;
        m_fThreshold = 0;
    }
    bool repeatedInitChangesNothing() const override { return true; }

    float start() const { return m_fStart; }
    float accumulated() const { return m_fAccumulated; }
    float threshold() const { return m_fThreshold; }

private:
    Function m_function;
    float m_fStart = 0;
    float m_fAccumulated = 0;
    float m_fThreshold = 0;
};

} // namespace BehaviorTree
