#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The keys of one value type in a configuration item: an open-addressing
// hash table over entries kept in insertion order. Each entry gathers a
// key's own value with the level overrides ("K_lv<N>") and the per-level
// increment ("K_PLv") stored under its derived names, so that a levelled
// lookup is one probe. Keys are never removed.
template <class T> class ConfigKeyTable {
public:
    struct Entry {
        std::optional<T> value;
        std::optional<T> increment;
        std::vector<std::pair<int, T>> overrides;
    };

    const Entry* find(std::string_view key) const {
        if (m_slots.empty()) return nullptr;
        const std::size_t hash = std::hash<std::string_view>{}(key);
        const uint32_t tag = tagOf(hash);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.index == 0) return nullptr;
            if (slot.tag == tag) {
                const auto& entry = m_entries[slot.index - 1];
                if (entry.first == key) return &entry.second;
            }
        }
    }

    // The entry of the key, made empty when absent.
    Entry& at(std::string_view key) {
        if (const Entry* found = find(key)) return const_cast<Entry&>(*found);
        if ((m_entries.size() + 1) * 2 > m_slots.size()) grow();
        m_entries.emplace_back(std::string(key), Entry{});
        place(std::hash<std::string_view>{}(key), static_cast<uint32_t>(m_entries.size()));
        return m_entries.back().second;
    }

    // f(key, entry) for every entry, in insertion order.
    template <class F> void forEach(F&& f) const {
        for (const auto& [key, entry] : m_entries)
            f(key, entry);
    }

private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t index = 0; // entry position + 1; 0 marks a free slot
    };

    static uint32_t tagOf(std::size_t hash) {
        return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32);
    }

    void place(std::size_t hash, uint32_t index) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = hash & mask;
        while (m_slots[i].index != 0)
            i = (i + 1) & mask;
        m_slots[i] = Slot{tagOf(hash), index};
    }

    void grow() {
        m_slots.assign(m_slots.empty() ? 8 : m_slots.size() * 2, Slot{});
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            place(std::hash<std::string_view>{}(m_entries[i].first), static_cast<uint32_t>(i + 1));
    }

    std::vector<std::pair<std::string, Entry>> m_entries;
    std::vector<Slot> m_slots;
};
