#pragma once

#include "engine/base/Object.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

// A scene file in the scene-file pool: its use count, the sheets it lists
// and its top-level nodes, which the pool keeps alive while the entry
// lives.
class qelDwqNode : public engine::Object {
public:
    ~qelDwqNode() override;
    // Keeps the sheet list (set once) and takes one use of each sheet.
    void initWithPlistPathArr(const std::vector<std::string>& paths);
    // Retains the node.
    void addRootNode(engine::Node* node);

    int useCount() const { return m_nUseCount; }
    void addUse() { ++m_nUseCount; }
    int dropUse() { return --m_nUseCount; }
    const std::vector<std::string>& plistPaths() const { return m_plistPaths; }
    const std::vector<engine::Node*>& rootNodes() const { return m_rootNodes; }

private:
    int m_nUseCount = 0;
    std::vector<std::string> m_plistPaths;
    std::vector<engine::Node*> m_rootNodes; // retained
};
