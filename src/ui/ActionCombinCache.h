#pragma once

#include "engine/base/Object.h"
#include "src/ui/ActionCombin.h"

#include <map>
#include <string>

// The action combinations by name. Lives from first use until the exit
// purge.
class ActionCombinCache : public engine::Object {
public:
    static ActionCombinCache* sharedActionCache();
    // Releases every combination and destroys the cache.
    static void purge();

    // Names the combination and stores it under the name (retained; one
    // held before is released). No combination is a failed check.
    void add(const std::string& name, ActionCombin* combination);
    ActionCombin* get(const std::string& name) const;
    std::size_t count() const { return m_combinations.size(); }

private:
    ActionCombinCache() = default;
    ~ActionCombinCache() override;

    std::map<std::string, ActionCombin*> m_combinations;
    static ActionCombinCache* m_pShareActionCombinCache;
};
