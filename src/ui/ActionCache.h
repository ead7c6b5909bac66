#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Object.h"

#include <map>
#include <string>

// Named action prototypes: a lookup hands out a copy, so one prototype can
// run on many nodes. Lives from first use until the exit purge.
class ActionCache : public engine::Object {
public:
    static ActionCache* sharedActionCache();
    // Frees every prototype and the cache.
    static void purge();

    bool init() { return true; }
    // Retains the action under the name (the one held before is released).
    void addAction(engine::Action* action, const std::string& name);
    // A new copy of the prototype, owned by the caller; null when absent.
    engine::Action* actionByName(const std::string& name) const;
    void removeActionByName(const char* name);
    void freeMap();

    std::size_t count() const { return m_actions.size(); }

private:
    ActionCache() = default;
    ~ActionCache() override;

    std::map<std::string, engine::Action*> m_actions;
    static ActionCache* s_pShared;
};
