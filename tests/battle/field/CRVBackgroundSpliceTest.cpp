/*
 * Drives the shared background splicer over a parallax node and reads back the current piece, the
 * consumed distance and the node positions. A test first puts its named pieces into the node, then
 * initialises the splicer, which gathers them into layers, and then feeds it an elapsed time and
 * an x position. Passing the end of a piece sends that piece to the far end of the row. The
 * splicer is a singleton, so it is purged after each test and between the two modes compared in
 * one test.
 */
#include "src/battle/field/CRVBackgroundSplice.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/ParallaxNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Point;

namespace {

// One layer of three 1000-wide pieces at x 0, 1000 and 2000.
class BackgroundSpliceTest : public ::testing::Test {
protected:
    // The pieces are in the node before a test calls start, because the layers are gathered during
    // initWithParent. The retain is paired with the release in the destructor.
    BackgroundSpliceTest() {
        m_parallax = engine::ParallaxNode::create();
        m_parallax->retain();
        for (int j = 0; j < 3; ++j)
            m_pieces.push_back(addPiece("gb0_" + std::to_string(j), 1000.0f * j, 1.0f));
    }
    // The splicer goes first, so it does not outlive the parallax node it was initialised with.
    // Clearing the pool last drops the autoreleased nodes.
    ~BackgroundSpliceTest() override {
        CRVBackgroundSplice::purge();
        m_parallax->release();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    // The ratio decides how much scrolling a piece lasts for: a 1000-wide piece at ratio 0.5 spans
    // 2000.
    engine::Node* addPiece(const std::string& name, float x, float ratio) {
        engine::Node* piece = engine::Node::create();
        piece->setStringTag(name);
        piece->setContentSize(engine::Size(1000, 300));
        m_parallax->addChild(piece, -5, Point(ratio, 1), Point(x, 10));
        return piece;
    }
    CRVBackgroundSplice* start(bool timedDefence) {
        CRVBackgroundSplice* splice = CRVBackgroundSplice::share();
        splice->initWithParent(m_parallax, timedDefence);
        return splice;
    }
    // A call well past the check interval.
    static void check(CRVBackgroundSplice* splice, float x) { splice->checkSplice(0.25f, x); }

    engine::ParallaxNode* m_parallax = nullptr;
    std::vector<engine::Node*> m_pieces;
};

TEST_F(BackgroundSpliceTest, FindsTheLayersAndTheirPieces) {
    addPiece("gb1_0", 0, 0.5f);
    addPiece("gb1_2", 0, 0.5f); // after a gap: not part of the layer
    addPiece("gb3_0", 0, 1.0f); // after a missing layer: not found
    CRVBackgroundSplice* splice = start(false);
    ASSERT_EQ(splice->getLayerCount(), 2);
    EXPECT_EQ(splice->getLayer(0)->count(), 3u);
    ASSERT_EQ(splice->getLayer(1)->count(), 1u);
    auto* slow = static_cast<CRVBackgroundSplice::CRVSpliceElement*>(splice->getLayer(1)->objectAtIndex(0));
    EXPECT_FLOAT_EQ(slow->span(), 2000.0f); // ratio 0.5: twice its width
    EXPECT_EQ(slow->m_strName, "gb1_0");
}

TEST_F(BackgroundSpliceTest, PassedPiecesMoveToTheFront) {
    CRVBackgroundSplice* splice = start(false);
    // Piece 0 covers 0 to 1000, so 999 changes nothing and 1001 passes it. It then moves by the
    // length of the row, 0 + 3 * 1000 = 3000, and keeps its y, z order and ratio.
    check(splice, 999);
    EXPECT_EQ(splice->getCurrentPiece(0), 0);
    check(splice, 1001);
    EXPECT_EQ(m_pieces[0]->getPositionX(), 3000);
    EXPECT_EQ(m_pieces[0]->getPositionY(), 10);
    EXPECT_EQ(m_pieces[0]->getZOrder(), -5);
    EXPECT_EQ(m_parallax->getChildRatio(m_pieces[0]), Point(1, 1));
    EXPECT_EQ(splice->getCurrentPiece(0), 1);
    EXPECT_FLOAT_EQ(splice->getConsumedDistance(0), 1000);
    check(splice, 2001);
    // Piece 1 goes from 1000 to 4000, directly after piece 0, which now covers 3000 to 4000.
    EXPECT_EQ(m_pieces[1]->getPositionX(), 4000);
    EXPECT_EQ(splice->getCurrentPiece(0), 2);
}

TEST_F(BackgroundSpliceTest, ChecksWaitForTheIntervalAndIgnoreNegativePositions) {
    CRVBackgroundSplice* splice = start(false);
    // Three calls add up to 0.15 s, which is too short for a check. Two more bring the sum to 0.25
    // s, and by then exactly one check has run, although 5000 lies beyond all three pieces.
    for (int i = 0; i < 3; ++i)
        splice->checkSplice(0.05f, 5000);
    EXPECT_EQ(splice->getCurrentPiece(0), 0);
    splice->checkSplice(0.05f, 5000);
    splice->checkSplice(0.05f, 5000);
    EXPECT_EQ(splice->getCurrentPiece(0), 1); // one piece per check
    check(splice, -3000);
    EXPECT_EQ(splice->getCurrentPiece(0), 1);
}

TEST_F(BackgroundSpliceTest, GoingBackMovesTheFrontPieceBehindOnlyInTimedDefence) {
    for (bool timed : {false, true}) {
        CRVBackgroundSplice::purge();
        for (int j = 0; j < 3; ++j) { // back to the starting row
            // The parallax offset is given when a child is added, so a piece is taken out and
            // added again to return to its starting x.
            m_parallax->removeChild(m_pieces[j], false);
            m_parallax->addChild(m_pieces[j], -5, Point(1, 1), Point(1000.0f * j, 10));
        }
        CRVBackgroundSplice* splice = start(timed);
        check(splice, 1001); // piece 0 moves to 3000
        // Piece 1 starts at 1000, so 900 lies before it. In timed defence piece 0 returns from
        // 3000 to 0 and the consumed distance falls from 1000 to 0; otherwise the row stays as it
        // was.
        check(splice, 900);  // back before the current piece's start
        if (timed) {
            EXPECT_EQ(m_pieces[0]->getPositionX(), 0);
            EXPECT_EQ(splice->getCurrentPiece(0), 0);
            EXPECT_FLOAT_EQ(splice->getConsumedDistance(0), 0);
        } else {
            EXPECT_EQ(m_pieces[0]->getPositionX(), 3000);
            EXPECT_EQ(splice->getCurrentPiece(0), 1);
        }
    }
}

TEST_F(BackgroundSpliceTest, ASceneWithoutTheFirstPieceHasNoLayers) {
    // This node has no child named gb0_0, so the search for layers ends at once with a count of 0.
    engine::Node* plain = engine::Node::create();
    CRVBackgroundSplice* splice = CRVBackgroundSplice::share();
    splice->initWithParent(plain, false);
    EXPECT_EQ(splice->getLayerCount(), 0);
    check(splice, 5000); // only the clock runs
}

} // namespace
