#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace engine {
class Node;
}

// Counted pausing of the direct children of a root node: n pauses of a
// child need n resumes. The root is not retained.
class CRVPauseNode {
public:
    using NodeSet = std::set<engine::Node*>;

    explicit CRVPauseNode(engine::Node* root);

    // Pauses or resumes every direct child of the root that is not in
    // excepted; children seen for the first time start at count 0.
    bool pause(bool pause, const NodeSet* excepted = nullptr);
    // Pauses or resumes one registered child; false for a null node, a
    // node pause never registered, or one no longer a child of the root.
    bool pauseNode(engine::Node* node, bool pause);
    // The pause count of a registered child, or -1.
    int32_t getPauseCount(engine::Node* node) const;
    engine::Node* getRoot() const { return m_pRoot; }

private:
    bool isChildOfRoot(engine::Node* node) const;
    // Children that left the root since the last call are forgotten, so a
    // later node at the same address starts afresh (children: the root's).
    void forgetDepartedChildren(const std::vector<engine::Node*>& children);
    static void countPause(int32_t& count, engine::Node* node, bool pause);

    engine::Node* m_pRoot;
    std::map<engine::Node*, int32_t> m_pauseCounts;
};
