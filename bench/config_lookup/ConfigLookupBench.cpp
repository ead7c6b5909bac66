// Typed, levelled lookups in the configuration store against plain hash-map
// lookups of the same keys. Last line: ratio config_lookup VALUE goal <= 2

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

std::vector<std::pair<std::string, int>> itemKeys(int item) {
    std::vector<std::pair<std::string, int>> keys;
    for (int k = 0; k < kPlainKeys; ++k)
        keys.emplace_back(keyName(k), item + k);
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
    std::vector<CRVSpriteConfigItem*> items;
    std::vector<std::unordered_map<std::string, int>> plain(kItems);
    for (int i = 0; i < kItems; ++i) {
        items.push_back(set->find("Unit" + std::to_string(i)));
        for (const auto& [key, value] : itemKeys(i))
            plain[i][key] = value;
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
        for (const Query& q : queries)
            sum += items[q.item]->getInt(keys[q.key], q.level, 0);
        configSum = sum;
    };
    auto runPlain = [&] {
        long long sum = 0;
        for (const Query& q : queries) {
            const auto& map = plain[q.item];
            auto it = map.find(keys[q.key]);
            sum += it == map.end() ? 0 : it->second;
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
    std::printf("ratio config_lookup %.3f goal <= 2\n", configTime / plainTime);
    return 0;
}
