// Typed, levelled lookups in the configuration store, each finding its item
// by name as callers do, against plain hash-map lookups of the same item
// names and keys. Half the items inherit eight of their keys through an
// "sBaseItem" chain; the plain maps hold those keys resolved.

#include "bench/BenchGoals.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kItems = 2000;
constexpr int kKeys = 40;
constexpr int kQueries = 1 << 18;
constexpr int kRounds = 15;

std::string keyName(int k) {
    return "nKey" + std::to_string(k);
}

// Every item holds 40 keys: 28 integer keys, 8 level overrides (levels 2
// to 5 of two of them) and 4 per-level increments.
constexpr int kPlainKeys = 28;

// Items from kItems / 2 on name the item kItems / 2 before them as their
// base and leave it the keys from kInheritedFrom on.
constexpr int kInheritedFrom = 20;
bool inherits(int item) {
    return item >= kItems / 2;
}

std::vector<std::pair<std::string, int>> itemKeys(int item) {
    std::vector<std::pair<std::string, int>> keys;
    for (int k = 0; k < kPlainKeys; ++k)
        if (!inherits(item) || k < kInheritedFrom) keys.emplace_back(keyName(k), item + k);
    for (int k = 0; k < 2; ++k)
        for (int level = 2; level <= 5; ++level)
            keys.emplace_back(keyName(k) + "_lv" + std::to_string(level), level * 100 + k);
    for (int k = 2; k < 6; ++k)
        keys.emplace_back(keyName(k) + "_PLv", 3);
    return keys;
}

std::string storeText() {
    std::string text = "{\"units\":{";
    for (int i = 0; i < kItems; ++i) {
        if (i) text += ',';
        text += "\"Unit" + std::to_string(i) + "\":{";
        bool first = true;
        if (inherits(i)) {
            text += "\"sBaseItem\":\"Unit" + std::to_string(i - kItems / 2) + "\"";
            first = false;
        }
        for (const auto& [key, value] : itemKeys(i)) {
            if (!first) text += ',';
            first = false;
            text += "\"" + key + "\":" + std::to_string(value);
        }
        text += '}';
    }
    return text + "}}";
}

struct Query {
    int item;
    int key;
    int level;
};

template <class F> double seconds(F&& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

} // namespace

int main() {
    CRVSpriteConfigManager* store = CRVSpriteConfigManager::share();
    const std::string text = storeText();
    if (!store->load(text.c_str(), 5, 2)) {
        std::printf("store did not load\n");
        return 1;
    }
    CRVSpriteConfig* set = store->getSpriteConfig(5);

    std::vector<std::string> keys;
    for (int k = 0; k < kPlainKeys; ++k)
        keys.push_back(keyName(k));
    std::vector<std::string> names;
    std::unordered_map<std::string, std::unordered_map<std::string, int>> plain;
    for (int i = 0; i < kItems; ++i) {
        names.push_back("Unit" + std::to_string(i));
        auto& map = plain[names.back()];
        // The base's keys first, then the item's own over them.
        if (inherits(i))
            for (const auto& [key, value] : itemKeys(i - kItems / 2))
                map[key] = value;
        for (const auto& [key, value] : itemKeys(i))
            map[key] = value;
    }

    std::mt19937 random(12345);
    std::vector<Query> queries(kQueries);
    for (Query& q : queries)
        q = {static_cast<int>(random() % kItems), static_cast<int>(random() % kPlainKeys),
             static_cast<int>(random() % 5) + 1};

    long long configSum = 0;
    long long plainSum = 0;
    auto runConfig = [&] {
        long long sum = 0;
        for (const Query& q : queries) {
            CRVSpriteConfigItem* item = set->find(names[q.item]);
            sum += item ? item->getInt(keys[q.key], q.level, 0) : 0;
        }
        configSum = sum;
    };
    auto runPlain = [&] {
        long long sum = 0;
        for (const Query& q : queries) {
            auto item = plain.find(names[q.item]);
            if (item == plain.end()) continue;
            auto it = item->second.find(keys[q.key]);
            sum += it == item->second.end() ? 0 : it->second;
        }
        plainSum = sum;
    };
    // Rounds alternate so that both sides see the same machine load; the
    // fastest round of each counts.
    double configTime = 1e9;
    double plainTime = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        configTime = std::min(configTime, seconds(runConfig));
        plainTime = std::min(plainTime, seconds(runPlain));
    }

    std::printf("config store: %d items of %d keys, %d levelled int lookups: %.2f ns each (checksum %lld)\n",
                kItems, kKeys, kQueries, configTime * 1e9 / kQueries, configSum);
    std::printf("plain unordered_map<std::string, int>: %.2f ns each (checksum %lld)\n",
                plainTime * 1e9 / kQueries, plainSum);
    CRVSpriteConfigManager::purge();
    BenchGoals goals;
    goals.atMost("config_lookup", configTime / plainTime, 2);
    return goals.exitCode();
}
