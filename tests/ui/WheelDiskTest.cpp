// The wheel list: children ordered by tag, laid out with a spacing, and
// the circular roll that moves the child leaving one side round to the
// other.
#include "UiFixture.h"

#include "engine/base/ScriptUserdata.h"
#include "src/ui/lua_WheelDisk.h"

#include <vector>

namespace {

// Every wheel a test asks for is kept in one list and released by the destructor, so tests hold
// plain pointers, never release them, and may stop early at a fatal assertion.
class WheelDiskTest : public UiFixture {
protected:
    ~WheelDiskTest() override {
        for (lua_WheelDisk* wheel : wheels)
            wheel->release();
    }
    // A horizontal, free wheel of 300 x 100 with children 100 wide at
    // 0, 110, 220, ... tagged 1, 2, 3, ...
    lua_WheelDisk* wheel(int children) {
        auto* disk = new lua_WheelDisk(false, true, false, false);
        disk->init();
        disk->setContentSize(engine::Size(300, 100));
        for (int i = 0; i < children; ++i) {
            engine::Node* node = engine::Node::create();
            node->setContentSize(engine::Size(100, 100));
            node->setPosition(engine::Point(110.f * i, 0));
            node->setTag(i + 1);
            disk->addChild(node, 0, i + 1);
        }
        wheels.push_back(disk);
        return disk;
    }
    static float xOfTag(lua_WheelDisk* disk, int tag) {
        return disk->getContentLayer()->getChildByTag(tag)->getPosition().x;
    }

    std::vector<lua_WheelDisk*> wheels;
};

TEST_F(WheelDiskTest, FiveChildrenRollRoundWhenDraggedLeft) {
    lua_WheelDisk* disk = wheel(5);
    disk->initDisk(-1);
    EXPECT_TRUE(disk->isCircular());
    // Children 100 wide stand at steps of 110, so the measured gap is 10.
    EXPECT_FLOAT_EQ(disk->getChildSpacing(), 10);
    // At -150 child 1 covers -150 to -50, wholly left of the view, and still keeps its place; at
    // -250 it covers -250 to -150 and is moved.
    disk->getContentLayer()->setPosition(engine::Point(-150, 0));
    disk->rollDisk();
    EXPECT_FLOAT_EQ(xOfTag(disk, 1), 0) << "not yet far enough out";
    disk->getContentLayer()->setPosition(engine::Point(-250, 0));
    disk->rollDisk();
    // After the last child's end edge (540) and the spacing.
    EXPECT_FLOAT_EQ(xOfTag(disk, 1), 550);
    // The order is now 2, 3, 4, 5, 1, so tag 5 is followed by tag 1.
    EXPECT_EQ(disk->getFirstIndex(), 2);
    EXPECT_EQ(disk->getLastIndex(), 1);
    EXPECT_EQ(disk->nextNodeID(5, 1), 1);
    // Tags 1 and 2 now stand at opposite ends of that order, four places apart.
    EXPECT_EQ(disk->nodeIDInterval(1, 2), 4);
}

TEST_F(WheelDiskTest, ChildrenThatFitAreNotCircularAndSpacingsByCount) {
    lua_WheelDisk* three = wheel(3);
    // Three children end at 320, past the usual 300, so the view is widened to make them fit.
    three->setContentSize(engine::Size(400, 100));
    three->initDisk(-1);
    EXPECT_FALSE(three->isCircular());
    lua_WheelDisk* two = wheel(2);
    two->initDisk(-1); // needs three children to measure a spacing
    EXPECT_FLOAT_EQ(xOfTag(two, 2), 110);
    // A tenth of 300 is 30, which puts the second child at 100 + 30 = 130.
    two->initDisk(0.1f); // a tenth of the 300-point view
    EXPECT_FLOAT_EQ(xOfTag(two, 2), 130);
}

TEST_F(WheelDiskTest, ChildrenAreFiledByTagOnceEach) {
    lua_WheelDisk* disk = wheel(0);
    // Tag 2 comes twice and the tags are out of order; the list must end up sorted with a single
    // 2.
    for (int tag : {3, 1, 2, 2}) {
        engine::Node* node = engine::Node::create();
        node->setTag(tag);
        disk->addChild(node, 0, tag);
    }
    std::vector<int> tags;
    for (engine::Node* node : disk->getChildArray())
        tags.push_back(node->getTag());
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
}

TEST_F(WheelDiskTest, TheScriptConstructorDefaultsAndArguments) {
    Lunar<lua_WheelDisk>::Register_noGc(L);
    run("a = WheelDisk() b = WheelDisk(false, true, false)");
    lua_getglobal(L, "a");
    auto* a = dynamic_cast<lua_WheelDisk*>(engine::scriptObjectAt(L, -1));
    lua_getglobal(L, "b");
    auto* b = dynamic_cast<lua_WheelDisk*>(engine::scriptObjectAt(L, -1));
    lua_pop(L, 2);
    // Either cast may give null, so the test stops here before the pointers are used.
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isVerticalDirection());
    EXPECT_TRUE(a->getIsCropDraw());
    EXPECT_EQ(a->recorder().getScrollType(), 0);
    EXPECT_FALSE(b->isVerticalDirection());
    EXPECT_TRUE(b->getIsCropDraw());
    EXPECT_EQ(b->recorder().getScrollType(), 1);
}

} // namespace
