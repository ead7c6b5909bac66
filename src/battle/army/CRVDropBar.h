#pragma once

#include "src/battle/units/CRVDropProperty.h"

#include <string>
#include <utility>
#include <vector>

// What the drops of a battle have brought into the HUD's equipment bar, by
// icon type: the bar child that shows the type and its running total. The
// drops' class keeps one; it is cleared when the battle field exits.
class CRVDropBar {
public:
    static constexpr const char* kGoldType = "drop_icon_type_Gold";
    static constexpr const char* kOtherType = "drop_icon_type_Other";
    static constexpr int kGoldIconTag = 2;
    static constexpr int kOtherIconTag = 1;

    struct Entry {
        int iconTag = 0;
        int total = 0;
    };

    // Gold when the drop's currency is 1, else the other type.
    static const char* iconTypeOf(const CRVDropProperty& drop);
    // Adds the drop's amount to its type (a new type starts at it) and
    // answers the type's entry after the addition.
    Entry add(const CRVDropProperty& drop);
    // The entry of the type; a zero entry when none came yet.
    Entry find(const std::string& type) const;
    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    // Two types at most, in the order they first came.
    std::vector<std::pair<std::string, Entry>> m_entries;
};
