#pragma once

#include "engine/base/Object.h"
#include "engine/scene/Node.h"

#include <map>
#include <string>

// Indexes the nodes of a loaded scene by name and by GUID. It holds them
// weakly: a node that is gone is no longer found.
class ModuleManager : public engine::Node {
public:
    // A new, autoreleased manager.
    static ModuleManager* node();

    // Stores the node under the name and under its GUID (replacing earlier
    // entries); no node is a failed check.
    void add(const std::string& name, engine::Node* node);
    engine::Node* get(const std::string& name) const;
    engine::Node* getByGuid(const std::string& guid) const;

private:
    static engine::Node* find(const std::map<std::string, engine::WeakRef<engine::Node>>& map,
                              const std::string& key);

    std::map<std::string, engine::WeakRef<engine::Node>> m_byName;
    std::map<std::string, engine::WeakRef<engine::Node>> m_byGuid;
};
