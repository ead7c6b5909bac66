#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

#include <deque>
#include <functional>
#include <vector>

// A leaf that answers a scripted list of statuses (the last one repeats) and
// records how it was ticked and reset.
class ScriptedLeaf : public BehaviorTree::BehaviorTreeNode {
public:
    // The script must hold at least one status, because execute reads its front unchecked. The
    // destroyed counter is optional and must outlive the leaf.
    explicit ScriptedLeaf(std::vector<BehaviorTree::BEHAVIOR_STATUS> script, int* destroyed = nullptr)
        : m_script(script.begin(), script.end()), m_pDestroyed(destroyed) {}
    ~ScriptedLeaf() override {
        if (m_pDestroyed) ++*m_pDestroyed;
    }

    BehaviorTree::BEHAVIOR_STATUS execute(void* agent) override {
        ++executes;
        lastExecuteAgent = agent;
        // Runs before the status is taken, so a hook can call the parent while it is still in the
        // middle of its tick.
        if (onExecute) onExecute();
        BehaviorTree::BEHAVIOR_STATUS status = m_script.front();
        if (m_script.size() > 1) m_script.pop_front();
        return status;
    }
    // Doesn't rewind the script: after a reset the leaf goes on with its next answer.
    void init(void* agent) override {
        ++inits;
        initAgents.push_back(agent);
    }
    void breakExecute(bool b) override { lastBreak = b; }

    int executes = 0;
    int inits = 0;
    void* lastExecuteAgent = nullptr;
    std::vector<void*> initAgents;
    bool lastBreak = false;
    std::function<void()> onExecute;

private:
    std::deque<BehaviorTree::BEHAVIOR_STATUS> m_script;
    int* m_pDestroyed;
};

constexpr auto S = BehaviorTree::BT_SUCCESS;
constexpr auto F = BehaviorTree::BT_FAILURE;
constexpr auto R = BehaviorTree::BT_RUNNING;
