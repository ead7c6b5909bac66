/*
 * Answers lookups in both directions, each from its own table, without adding entries on a miss.
 */
#include "src/battle/units/ArmatureActionEvent.h"

const std::string& ArmatureActionEvent::get(int actionId) const {
    // Static because the result is returned by reference and must outlive the call.
    static const std::string none;
    if (actionId < 0 || static_cast<size_t>(actionId) >= m_names.size()) return none;
    return m_names[actionId];
}

int ArmatureActionEvent::get(const std::string& name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}
