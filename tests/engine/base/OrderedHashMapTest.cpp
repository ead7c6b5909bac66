/*
 * Checks that a hash map walks its entries in the order they were inserted, through replacing,
 * erasing and taking out the contents. The keys are inserted out of alphabetical order, so a
 * sorted walk would fail as well.
 */
#include "engine/base/OrderedHashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Map = OrderedHashMap<std::string, int>;

std::vector<std::string> keysOf(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

// Walks follow insertion order whatever the keys hash to: a replaced value
// keeps its place, an erased key leaves the others in place and comes back
// at the end.
TEST(OrderedHashMapTest, WalksFollowInsertionOrder) {
    Map map;
    // The size is read before the insertion, so the values run from 0 to 4.
    for (const char* key : {"zeta", "alpha", "mid", "beta", "omega"})
        map.assign(key, static_cast<int>(map.size()));
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"zeta", "alpha", "mid", "beta", "omega"}));

    map.assign("mid", 42);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"zeta", "alpha", "mid", "beta", "omega"}));
    ASSERT_NE(map.find("mid"), nullptr);
    EXPECT_EQ(*map.find("mid"), 42);

    EXPECT_TRUE(map.erase("alpha"));
    EXPECT_FALSE(map.erase("alpha"));
    EXPECT_EQ(map.find("alpha"), nullptr);
    map.assign("alpha", 7);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"zeta", "mid", "beta", "omega", "alpha"}));

    // Erasing through an iterator returns the entry that follows in walk order: with zeta gone
    // that is mid.
    auto next = map.erase(map.begin());
    EXPECT_EQ(next->first, "mid");
    EXPECT_FALSE(map.contains("zeta"));
    EXPECT_EQ(map.size(), 4u);
}

TEST(OrderedHashMapTest, TakeEmptiesTheMapAndKeepsTheOrder) {
    Map map;
    // Keys fall from k99 to k0 while values rise from 0, so the order found afterwards cannot come
    // from sorting the keys.
    for (int i = 0; i < 100; ++i)
        map.assign("k" + std::to_string(99 - i), i);
    Map::Entries entries = map.take();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find("k5"), nullptr);
    ASSERT_EQ(entries.size(), 100u);
    int i = 0;
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(key, "k" + std::to_string(99 - i));
        EXPECT_EQ(value, i++);
    }
    // The map must stay usable after the take, with no old entry coming back in the walk.
    map.assign("again", 1);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"again"}));
}

} // namespace
} // namespace engine
