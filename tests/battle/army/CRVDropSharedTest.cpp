/*
 * Checks where a drop lands and how the drop bar adds amounts up. The fixture puts its own random
 * generator in place of the shared one and purges the shared drop state before and after each
 * test, so neither a seed nor a total leaks from one test into the next. The landing test compares
 * a drop with a twin generator of the same seed, and the bar test feeds in drops and then empties
 * the bar through the army services.
 */
#include "src/battle/army/CRVDropShared.h"
#include "src/battle/army/BattleArmyServices.h"
#include "src/battle/field/RVBattleRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CRVDropProperty dropOf(int currency, int amount) {
    CRVDropProperty drop;
    drop.CurrencyType = currency;
    drop.PrizeResCount = amount;
    return drop;
}

class CRVDropSharedTest : public ::testing::Test {
protected:
    CRVDropSharedTest() {
        m_previous = RVBattleRandom::shared();
        RVBattleRandom::setShared(&m_random);
        CRVDropShared::purge();
    }
    ~CRVDropSharedTest() override {
        // The earlier generator goes back here because m_random dies with the fixture, and the
        // shared pointer would be left pointing at it.
        RVBattleRandom::setShared(m_previous);
        CRVDropShared::purge();
    }

    RVBattleRandom m_random;
    RVBattleRandom* m_previous = nullptr;
};

TEST_F(CRVDropSharedTest, OneDrawGivesOneOfTheElevenLandingOffsets) {
    // The draw modulo 11 picks -1.5 .. +1.5 tile widths in steps of 0.3.
    const float expected[11] = {-1.5f, -1.2f, -0.9f, -0.6f, -0.3f, 0.0f, 0.3f, 0.6f, 0.9f, 1.2f, 1.5f};
    // Draws past 10 wrap: 11 gives -1.5 again, 32767 leaves 9 and gives 1.2, 12345 leaves 3 and
    // gives -0.6.
    for (int draw : {0, 5, 10, 11, 32767, 12345}) {
        EXPECT_NEAR(CRVDropShared::landingOffsetInTiles(draw), expected[draw % 11], 1e-5) << draw;
    }
    // A drop takes exactly one draw, and the same seed lands it again.
    m_random.setSeed(77);
    RVBattleRandom reference;
    reference.setSeed(77);
    const int draw = reference.BF_rand();
    const float x = CRVDropShared::drawLandingX(100.0f, 40.0f);
    EXPECT_NEAR(x, 100.0f + 40.0f * expected[draw % 11], 1e-4);
    // Equal seeds afterwards prove the single draw, as a second one would have moved m_random past
    // the reference.
    EXPECT_EQ(m_random.getSeed(), reference.getSeed());
}

TEST_F(CRVDropSharedTest, DropsAddUpByIconTypeInTheRegistryUntilThePurge) {
    struct Step {
        int currency, amount;
        int iconTag, total;
    } steps[] = {
        {1, 300, 2, 300},   // the first gold: bar child 2, total starts at the amount
        {1, 1200, 2, 1500}, // a second gold adds up
        {3, 4, 1, 4},       // anything else: bar child 1
        {1, 5, 2, 1505},
    };
    CRVDropBar& bar = CRVDropShared::dropBar();
    for (const Step& s : steps) {
        CRVDropBar::Entry entry = bar.add(dropOf(s.currency, s.amount));
        EXPECT_EQ(entry.iconTag, s.iconTag) << s.amount;
        EXPECT_EQ(entry.total, s.total) << s.amount;
    }
    EXPECT_EQ(bar.find("drop_icon_type_Gold").total, 1505);
    EXPECT_EQ(bar.find("drop_icon_type_Other").total, 4);
    EXPECT_EQ(bar.size(), 2u);
    BattleArmyServices::shared()->purgeDropThing();
    EXPECT_EQ(bar.size(), 0u);
    // The bar reference stays usable across the purge, and the gold total starts again at 10
    // instead of going on to 1515.
    EXPECT_EQ(bar.add(dropOf(1, 10)).total, 10);
}

} // namespace
