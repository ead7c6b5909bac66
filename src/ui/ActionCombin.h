#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Object.h"

#include <string>
#include <vector>

// A named list pairing node GUIDs with the actions they are to run (an
// action combination of a scene file).
class ActionCombin : public engine::Object {
public:
    struct Item {
        std::string name;
        engine::Action* action = nullptr;
    };

    // A new, empty, autoreleased combination.
    static ActionCombin* action();

    // Appends an item; the action is retained.
    void addItem(const std::string& name, engine::Action* action);
    // The item at the index, or null outside the list.
    const Item* get(int index) const;
    std::size_t count() const { return m_items.size(); }

    const std::string& getName() const { return m_strName; }
    void setName(const std::string& name) { m_strName = name; }
    int getRepeat() const { return m_nRepeat; }
    void setRepeat(int repeat) { m_nRepeat = repeat; }

private:
    ActionCombin() = default;
    ~ActionCombin() override;

    std::string m_strName;
    int m_nRepeat = 0;
    std::vector<Item> m_items;
};
