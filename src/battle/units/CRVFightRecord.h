#pragma once

#include <cstdint>
#include <deque>
#include <set>

// Which units an attack has already counted, by fight id: the newest
// attacks of a role (at most five), each with the unit ids it has met.
class CRVFightRecord {
public:
    static constexpr std::size_t kMaxEntries = 5;

    // True when the pair is new (and records it); the oldest attack is
    // dropped beyond the bound.
    bool visit(int fightId, int64_t unitId);
    void clear() { m_entries.clear(); }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        int fightId;
        std::set<int64_t> unitIds;
    };
    std::deque<Entry> m_entries;
};
