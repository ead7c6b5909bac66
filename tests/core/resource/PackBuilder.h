/*
 * Collects name and data pairs and lays them out as the bytes of a resource pack. build works in
 * two passes over one sorted list: the first writes fixed-size records with computed offsets, the
 * second appends the names and data those offsets point to. Both passes have to use the same order
 * and sizes, or the records point at the wrong bytes. The checksum comes from the pack reader's
 * own class, so writer and reader agree on the sorting.
 */
#pragma once

#include "src/core/resource/qelPackResPool.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes resource pack files for tests: a big-endian count, little-endian
// records sorted by checksum (equal checksums kept in the order given),
// then each name and its bytes.
class PackBuilder {
public:
    // Returns the builder so that calls can be chained. A repeated name is kept as a further
    // entry, not replaced.
    PackBuilder& add(const std::string& name, const std::string& data) {
        m_entries.emplace_back(name, data);
        return *this;
    }

    std::vector<unsigned char> build() const {
        // Sorting a copy keeps the order of adding intact, so build can be const and be called
        // again.
        std::vector<std::pair<std::string, std::string>> entries = m_entries;
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return qelPackResPool::calcCheckSum(a.first) < qelPackResPool::calcCheckSum(b.first);
        });
        std::vector<unsigned char> out;
        appendBE32(out, static_cast<uint32_t>(entries.size()));
        // The first name starts after the 4-byte count and the 20-byte records, each of five
        // 32-bit fields. For the single entry "a" with data "A" the name is at 24 and the data at
        // 25.
        int32_t offset = 4 + 20 * static_cast<int32_t>(entries.size());
        for (const auto& [name, data] : entries) {
            appendLE32(out, static_cast<uint32_t>(qelPackResPool::calcCheckSum(name)));
            appendLE32(out, static_cast<uint32_t>(offset));
            appendLE32(out, static_cast<uint32_t>(name.size()));
            offset += static_cast<int32_t>(name.size());
            appendLE32(out, static_cast<uint32_t>(offset));
            appendLE32(out, static_cast<uint32_t>(data.size()));
            offset += static_cast<int32_t>(data.size());
        }
        for (const auto& [name, data] : entries) {
            out.insert(out.end(), name.begin(), name.end());
            out.insert(out.end(), data.begin(), data.end());
        }
        return out;
    }

    static void appendBE32(std::vector<unsigned char>& out, uint32_t v) {
        // Highest byte first: 1 becomes 00 00 00 01, where the little-endian version below gives
        // 01 00 00 00.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<unsigned char>(v >> shift));
    }
    static void appendLE32(std::vector<unsigned char>& out, uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<unsigned char>(v >> shift));
    }

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};
