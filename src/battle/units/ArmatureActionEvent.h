#pragma once

#include <map>
#include <string>
#include <vector>

// A two-way table between action ids and movement names. Its owner fills
// the names (index = action id) and the index (name -> id).
class ArmatureActionEvent {
public:
    // The name of an id; empty for a negative id or one past the names.
    const std::string& get(int actionId) const;
    // The id of a name; -1 when the index does not hold it.
    int get(const std::string& name) const;

    std::vector<std::string>& names() { return m_names; }
    std::map<std::string, int>& index() { return m_index; }
    size_t size() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
    std::map<std::string, int> m_index;
};
