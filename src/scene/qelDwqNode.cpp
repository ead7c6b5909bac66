/*
 * Ties a scene file's sheet uses and top-level nodes to the life of its pool entry.
 */
#include "src/scene/qelDwqNode.h"

#include "src/scene/qelDwqMgrPool.h"

#include "engine/scene/Node.h"

qelDwqNode::~qelDwqNode() {
    // The nodes lose the pool's hold first, then the sheets are released.
    std::vector<engine::Node*> nodes;
    nodes.swap(m_rootNodes);
    for (engine::Node* node : nodes)
        node->release();
    for (const std::string& path : m_plistPaths)
        qelDwqMgrPool::sharedDwqMgrPool()->popPlistNode(path);
}

void qelDwqNode::initWithPlistPathArr(const std::vector<std::string>& paths) {
    m_plistPaths = paths;
    // A path listed twice is pushed twice; the destructor walks the same stored list, so the pops
    // match.
    for (const std::string& path : m_plistPaths)
        qelDwqMgrPool::sharedDwqMgrPool()->pushPlistNode(path);
}

void qelDwqNode::addRootNode(engine::Node* node) {
    if (!node) return;
    // Adding a node twice retains it twice, matched by two releases.
    node->retain();
    m_rootNodes.push_back(node);
}
