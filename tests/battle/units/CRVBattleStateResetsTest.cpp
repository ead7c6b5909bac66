// The table of class-wide battle state resets: each function once, run in
// the order added, a full table refusing more with a log line, and removal.
#include "src/battle/units/CRVBattleStateResets.h"
#include "../../online/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The resets are plain functions without arguments, so they can leave their trace only in a
// global. It has to be cleared before each run that is looked at.
std::vector<int> g_ran;

// Each N makes a separate function with its own address, which gives the table as many distinct
// entries as a test needs.
template <int N> void resetOf() {
    g_ran.push_back(N);
}

// The offset of 100 keeps these apart from resets 1 to 3, which the tests add by hand.
template <int... N> void addAll(std::integer_sequence<int, N...>) {
    (CRVBattleStateResets::add(&resetOf<N + 100>), ...);
}

template <int... N> void removeAll(std::integer_sequence<int, N...>) {
    (CRVBattleStateResets::remove(&resetOf<N + 100>), ...);
}

class BattleStateResetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ran.clear();
        // The table belongs to the whole program and may already hold entries, so TearDown
        // compares with this count and not with zero.
        m_nBefore = CRVBattleStateResets::count();
    }
    // Removes every reset a test could have added, whether it did or not, so removing an absent
    // function has to leave the table as it was.
    void TearDown() override {
        for (auto reset : {&resetOf<1>, &resetOf<2>, &resetOf<3>})
            CRVBattleStateResets::remove(reset);
        removeAll(std::make_integer_sequence<int, CRVBattleStateResets::kCapacity>());
        EXPECT_EQ(CRVBattleStateResets::count(), m_nBefore);
    }
    int m_nBefore = 0;
};

TEST_F(BattleStateResetsTest, EachResetRunsOnceInTheOrderAddedUntilRemoved) {
    EXPECT_TRUE(CRVBattleStateResets::add(&resetOf<2>));
    EXPECT_TRUE(CRVBattleStateResets::add(&resetOf<1>));
    // Adding a function again succeeds but neither adds an entry nor moves the first, so the order
    // stays 2, 1, 3.
    EXPECT_TRUE(CRVBattleStateResets::add(&resetOf<2>)); // kept once
    EXPECT_TRUE(CRVBattleStateResets::add(&resetOf<3>));
    EXPECT_FALSE(CRVBattleStateResets::add(nullptr));
    CRVBattleStateResets::runAll();
    std::vector<int> ours;
    for (int n : g_ran)
        if (n < 100) ours.push_back(n);
    EXPECT_EQ(ours, (std::vector<int>{2, 1, 3}));
    CRVBattleStateResets::remove(&resetOf<1>);
    g_ran.clear();
    CRVBattleStateResets::runAll();
    ours.clear();
    for (int n : g_ran)
        if (n < 100) ours.push_back(n);
    EXPECT_EQ(ours, (std::vector<int>{2, 3}));
}

TEST_F(BattleStateResetsTest, AFullTableRefusesMoreWithALogLine) {
    // The table has to be empty here, or the kCapacity resets added below would not all fit.
    ASSERT_EQ(m_nBefore, 0);
    AssertCapture asserts;
    addAll(std::make_integer_sequence<int, CRVBattleStateResets::kCapacity>());
    EXPECT_EQ(CRVBattleStateResets::count(), CRVBattleStateResets::kCapacity);
    EXPECT_TRUE(asserts.messages.empty());
    // Reset 1 is not among those that filled the table. One of them would be a repeat, which add()
    // accepts, and would not show the refusal.
    EXPECT_FALSE(CRVBattleStateResets::add(&resetOf<1>));
    ASSERT_EQ(asserts.messages.size(), 1u);
    EXPECT_NE(asserts.messages[0].find("too many battle state resets"), std::string::npos);
    EXPECT_EQ(CRVBattleStateResets::count(), CRVBattleStateResets::kCapacity);
}

} // namespace
