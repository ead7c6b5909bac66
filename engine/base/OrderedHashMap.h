#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

// A map with hashed lookups whose walks follow insertion order: a replaced
// value keeps its place, an erased entry leaves the others where they were.
// For caches whose order scripts and logs observe, which must depend on
// neither addresses nor hashes.
template <class Key, class Value> class OrderedHashMap {
public:
    using Entry = std::pair<const Key, Value>;
    using Entries = std::list<Entry>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    OrderedHashMap() = default;
    OrderedHashMap(const OrderedHashMap&) = delete;
    OrderedHashMap& operator=(const OrderedHashMap&) = delete;

    // The value under the key, or null.
    Value* find(const Key& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->second;
    }
    const Value* find(const Key& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->second;
    }
    bool contains(const Key& key) const { return m_index.count(key) != 0; }

    // Appends the entry, or replaces the value of a key already present in
    // its place. Answers the value slot.
    Value& assign(const Key& key, Value value) {
        if (Value* present = find(key)) {
            *present = std::move(value);
            return *present;
        }
        m_entries.emplace_back(key, std::move(value));
        auto last = std::prev(m_entries.end());
        m_index.emplace(key, last);
        return last->second;
    }

    // Removes the entry; false when the key is absent.
    bool erase(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        m_entries.erase(it->second);
        m_index.erase(it);
        return true;
    }
    iterator erase(iterator at) {
        m_index.erase(at->first);
        return m_entries.erase(at);
    }

    // Empties the map and answers its entries, in order.
    Entries take() {
        m_index.clear();
        Entries entries;
        entries.swap(m_entries);
        return entries;
    }
    void clear() {
        m_index.clear();
        m_entries.clear();
    }

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    Entries m_entries;
    std::unordered_map<Key, iterator> m_index;
};

} // namespace engine
