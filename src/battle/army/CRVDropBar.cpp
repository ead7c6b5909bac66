/*
 * Sorts drops into two icon types and keeps a running total for each in a short searched list;
 * callers get copies of an entry, which later additions leave unchanged.
 */
#include "src/battle/army/CRVDropBar.h"

const char* CRVDropBar::iconTypeOf(const CRVDropProperty& drop) {
    return drop.CurrencyType == 1 ? kGoldType : kOtherType;
}

CRVDropBar::Entry CRVDropBar::add(const CRVDropProperty& drop) {
    const std::string type = iconTypeOf(drop);
    for (auto& [name, entry] : m_entries) {
        if (name != type) continue;
        entry.total += drop.PrizeResCount;
        return entry;
    }
    // A first drop of 30 gold answers 30; 20 more answer 50.
    Entry entry{type == kGoldType ? kGoldIconTag : kOtherIconTag, drop.PrizeResCount};
    m_entries.emplace_back(type, entry);
    return entry;
}

CRVDropBar::Entry CRVDropBar::find(const std::string& type) const {
    for (const auto& [name, entry] : m_entries)
        if (name == type) return entry;
    return Entry{};
}
