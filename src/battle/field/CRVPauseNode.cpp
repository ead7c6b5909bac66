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

void CRVPauseNode::forgetDepartedChildren() {
    for (auto it = m_pauseCounts.begin(); it != m_pauseCounts.end();) {
        if (isChildOfRoot(it->first))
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
    forgetDepartedChildren();
    const std::vector<engine::Node*> children = m_pRoot->getChildren();
    for (engine::Node* child : children) {
        if (!child) {
            ENGINE_ASSERT(false, "null child ptr?");
            continue;
        }
        if (excepted && excepted->count(child)) continue;
        m_pauseCounts.emplace(child, 0);
        pauseNode(child, pause);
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
    int32_t& count = it->second;
    if (pause) {
        if (count++ == 0) pause_node(node, true);
    } else if (--count <= 0) {
        count = 0;
        pause_node(node, false);
    }
    return true;
}

int32_t CRVPauseNode::getPauseCount(engine::Node* node) const {
    auto it = m_pauseCounts.find(node);
    return it == m_pauseCounts.end() ? -1 : it->second;
}
