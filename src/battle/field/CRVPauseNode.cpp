/*
 * Keeps a pause counter for each direct child of a root and touches a child's state only when its
 * counter leaves or reaches zero. A pass over the whole root registers the children, and the
 * single-node call works only on what such a pass registered, so the pass has to come first. Both
 * end in the same counting step. The counters are keyed by raw pointer, so a key is checked
 * against the root's present children before its node is used.
 */
#include "src/battle/field/CRVPauseNode.h"

#include "src/battle/field/BattlePause.h"

#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <vector>

CRVPauseNode::CRVPauseNode(engine::Node* root) : m_pRoot(root) {
    ENGINE_ASSERT(root, "null root is no sense");
}

bool CRVPauseNode::isChildOfRoot(engine::Node* node) const {
    if (!m_pRoot) return false;
    const auto& children = m_pRoot->getChildren();
    return std::find(children.begin(), children.end(), node) != children.end();
}

void CRVPauseNode::forgetDepartedChildren(const std::vector<engine::Node*>& children) {
    // The keys of departed children may name nodes gone since: they are
    // compared, never followed.
    std::vector<engine::Node*> present(children);
    std::sort(present.begin(), present.end());
    for (auto it = m_pauseCounts.begin(); it != m_pauseCounts.end();) {
        if (std::binary_search(present.begin(), present.end(), it->first))
            ++it;
        else
            it = m_pauseCounts.erase(it);
    }
}

bool CRVPauseNode::pause(bool pause, const NodeSet* excepted) {
    if (!m_pRoot) {
        ENGINE_ASSERT(false, "root node should not be null");
        return true;
    }
    // Copied, since pausing a child may change the root's own list while this loop runs.
    const std::vector<engine::Node*> children = m_pRoot->getChildren();
    forgetDepartedChildren(children);
    for (engine::Node* child : children) {
        if (!child) {
            ENGINE_ASSERT(false, "null child ptr?");
            continue;
        }
        if (excepted && excepted->count(child)) continue;
        auto it = m_pauseCounts.emplace(child, 0).first;
        // Only when the children changed meanwhile (an earlier child's pause
        // took one away) is a child looked for again: one that left is
        // forgotten and left alone, as pauseNode would.
        if (m_pRoot->getChildren().size() != children.size() && !isChildOfRoot(child)) {
            m_pauseCounts.erase(it);
            continue;
        }
        countPause(it->second, child, pause);
    }
    return true;
}

bool CRVPauseNode::pauseNode(engine::Node* node, bool pause) {
    if (!node) return false;
    auto it = m_pauseCounts.find(node);
    if (it == m_pauseCounts.end()) return false;
    if (!isChildOfRoot(node)) {
        m_pauseCounts.erase(it);
        return false;
    }
    countPause(it->second, node, pause);
    return true;
}

// Two pauses and one resume leave the count at 1 and the node paused; the second resume brings 0
// and wakes it. A resume at 0 gives -1, is set back to 0 and still resumes the node, so surplus
// resumes never build up a debt.
void CRVPauseNode::countPause(int32_t& count, engine::Node* node, bool pause) {
    if (pause) {
        if (count++ == 0) pause_node(node, true);
    } else if (--count <= 0) {
        count = 0;
        pause_node(node, false);
    }
}

int32_t CRVPauseNode::getPauseCount(engine::Node* node) const {
    auto it = m_pauseCounts.find(node);
    return it == m_pauseCounts.end() ? -1 : it->second;
}
