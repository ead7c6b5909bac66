// Menus: one tracked touch, selection, activation and the alignments.
#include "TouchFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/label/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemFont.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"

#include <vector>

namespace engine {
namespace {

// Records the tags of the items that activate it.
class Recorder : public Object {
public:
    // The cast is unchecked, so this handler may only be given to senders that are nodes, as menu
    // items are.
    void onItem(Object* sender) { tags.push_back(static_cast<Node*>(sender)->getTag()); }
    std::vector<int> tags;
};

// An item needs its images here only for their size and visibility, so bare nodes do and no
// texture has to be loaded.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

class MenuTest : public test::TouchFixture {
protected:
    // The fixture holds its own reference, so the recorder outlasts the items that name it as
    // their target and can be read at the end of a test.
    MenuTest() : recorder(new Recorder()) {}
    ~MenuTest() override { recorder->release(); }

    // An item of w x h with a selected image, tagged.
    MenuItemSprite* item(int tag, float w = 40, float h = 20) {
        // Three separate nodes, because the item shows and hides each image on its own. The
        // handler cast is valid only while the target passed beside it really is a Recorder.
        MenuItemSprite* it = MenuItemSprite::create(box(w, h), box(w, h), box(w, h), recorder,
                                                    static_cast<SEL_MenuHandler>(&Recorder::onItem));
        it->setTag(tag);
        return it;
    }
    // A running menu; its items sit at (240, 160) plus their positions.
    Menu* menuOf(const std::vector<MenuItem*>& items) {
        Menu* menu = Menu::createWithItems(items);
        // Entered by hand, as the menu has no running parent; the taps in these tests need a menu
        // that has entered.
        menu->onEnter();
        return menu;
    }

    Recorder* recorder;
};

TEST_F(MenuTest, ATouchEndingOnAnItemActivatesIt) {
    MenuItemSprite* a = item(1);
    MenuItemSprite* b = item(2);
    // With the menu at x 240 and items 40 wide, a covers x 170 to 210 and b 270 to 310. The gap
    // between them lets a touch hit one and not the other.
    a->setPosition(Point(-50, 0));
    b->setPosition(Point(50, 0));
    Menu* menu = menuOf({a, b});
    EXPECT_EQ(menu->getPosition(), Point(240, 160));
    // Items get their place in the list as z-order.
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(b->getZOrder(), 1);

    tap(190, 160);
    EXPECT_EQ(recorder->tags, std::vector<int>({1}));

    // Press on b: it is selected and shows its selected image.
    Touch* touch = touchAt(290, 165);
    send(touch, kTouchBegan);
    EXPECT_EQ(menu->getState(), Menu::kStateTrackingTouch);
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    // Slide onto a: the selection follows; release there activates a.
    moveTo(touch, 200, 160);
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(a->isSelected());
    send(touch, kTouchEnded);
    // The second 1 comes from the slide: what counts is the item under the touch when it ends, not
    // the one where it began.
    EXPECT_EQ(recorder->tags, std::vector<int>({1, 1}));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getState(), Menu::kStateWaiting);

    // Slide off every item and release: nothing.
    touch = touchAt(290, 160);
    send(touch, kTouchBegan);
    // (400, 300) is outside both items, so the selection is dropped and the release has nothing to
    // activate.
    moveTo(touch, 400, 300);
    send(touch, kTouchEnded);
    EXPECT_EQ(recorder->tags, std::vector<int>({1, 1}));
    // A cancelled touch activates nothing either.
    touch = touchAt(290, 160);
    send(touch, kTouchBegan);
    send(touch, kTouchCancelled);
    EXPECT_EQ(recorder->tags, std::vector<int>({1, 1}));
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuTest, DisabledHiddenOrOutsideItemsTakeNoTouch) {
    MenuItemSprite* a = item(1);
    Menu* menu = menuOf({a});
    Touch* outside = touchAt(10, 10);
    send(outside, kTouchBegan);
    // A touch that begins outside the items is not tracked at all.
    EXPECT_EQ(menu->getState(), Menu::kStateWaiting);

    a->setEnabled(false);
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    tap(240, 160);
    // Each obstacle is removed before the next is set up, so every tap that follows is stopped by
    // one cause alone.
    a->setEnabled(true);
    a->setVisible(false);
    tap(240, 160);
    a->setVisible(true);
    menu->setEnabled(false);
    tap(240, 160);
    menu->setEnabled(true);
    Node* parent = Node::create();
    parent->addChild(menu);
    // The item and the menu are both visible here. Only an ancestor is hidden, and that has to be
    // enough to refuse the touch.
    parent->setVisible(false);
    tap(240, 160);
    // Answers for four taps: disabled item, hidden item, disabled menu, hidden parent.
    EXPECT_TRUE(recorder->tags.empty());
    parent->setVisible(true);
    // The same tap now works, which shows the earlier ones were refused and did not simply miss.
    tap(240, 160);
    EXPECT_EQ(recorder->tags, std::vector<int>({1}));
}

TEST_F(MenuTest, AnItemWhoseTargetIsGoneIsActivatedSafely) {
    // A recorder of its own, so that giving it up does not touch the one the fixture releases
    // later.
    auto* gone = new Recorder();
    // The selected and disabled images may be null; only the normal one is given.
    MenuItemSprite* a = MenuItemSprite::create(box(40, 20), nullptr, nullptr, gone,
                                               static_cast<SEL_MenuHandler>(&Recorder::onItem));
    menuOf({a});
    gone->release();
    tap(240, 160);
    // Nothing is compared: reaching this line after the tap is the whole test.
    SUCCEED();
}

TEST_F(MenuTest, AlignmentsPlaceItemsAsLaidDown) {
    struct Case {
        const char* name;
        std::vector<Size> sizes;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*align)(Menu*);
        // Centres relative to the menu. First case: 20 + 5 + 30 = 55 high, so the top is at 27.5;
        // the centres are 27.5 - 10 = 17.5 and 27.5 - 25 - 15 = -12.5. Horizontally: 40 + 5 + 60 =
        // 105 wide from -52.5, giving -32.5 and 22.5.
        std::vector<Point> expected;
    };
    // Window 480 x 320.
    const Case cases[] = {
        {"vertically, 5 apart",
         {{40, 20}, {40, 30}},
         [](Menu* m) { m->alignItemsVertically(); },
         {{0, 17.5f}, {0, -12.5f}}},
        {"vertically, 10 apart",
         {{40, 20}, {40, 20}, {40, 20}},
         [](Menu* m) { m->alignItemsVerticallyWithPadding(10); },
         {{0, 30}, {0, 0}, {0, -30}}},
        {"horizontally, 5 apart",
         {{40, 20}, {60, 20}},
         [](Menu* m) { m->alignItemsHorizontally(); },
         {{-32.5f, 0}, {22.5f, 0}}},
        // Rows of 2 and 1: height -5 + 20 + 5 + 30 + 5 = 55, y starts at 27;
        // row 0: w = 160, row 1: w = 240.
        {"in columns 2, 1",
         {{40, 20}, {40, 10}, {40, 30}},
         [](Menu* m) {
             // The columns of a row sit at multiples of w less half the window: 160 - 240 = -80
             // and 320 - 240 = 80. Items in a row share their top edge: 27 - 10 = 17 and 27 - 5 =
             // 22. The next row starts at 27 - 20 - 5 = 2, so its item is at 2 - 15 = -13.
             m->alignItemsInColumns({2, 1});
         },
         {{-80, 17}, {80, 22}, {0, -13}}},
        // Columns of 2 and 1: widths 50 and 40, heights -5 + 25 + 25 = 45
        // and -5 + 25 = 20; width -10 + 60 + 50 = 100, x starts at -50.
        {"in rows 2, 1",
         {{50, 20}, {30, 20}, {40, 20}},
         [](Menu* m) {
             // Each column starts at its own height less half the window: 45 - 160 = -115 and 20 -
             // 160 = -140. The second item lies 20 + 10 lower, at -145. Across, -50 + 25 = -25,
             // and the next column begins at 5, so 5 + 20 = 25.
             m->alignItemsInRows({2, 1});
         },
         {{-25, -115}, {-25, -145}, {25, -140}}},
    };
    for (const Case& c : cases) {
        std::vector<MenuItem*> items;
        for (const Size& s : c.sizes)
            items.push_back(item(0, s.width, s.height));
        // The menu is not entered: aligning works on a menu that is not running.
        Menu* menu = Menu::createWithItems(items);
        c.align(menu);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_NEAR(items[i]->getPositionX(), c.expected[i].x, 1e-3) << c.name << " item " << i;
            EXPECT_NEAR(items[i]->getPositionY(), c.expected[i].y, 1e-3) << c.name << " item " << i;
        }
    }
}

TEST_F(MenuTest, LabelItemsZoomWhileSelectedAndGrayWhileDisabled) {
    // This local hides the fixture's item() helper for the rest of the test.
    MenuItemFont* item =
        MenuItemFont::create("Battle", recorder, static_cast<SEL_MenuHandler>(&Recorder::onItem));
    ASSERT_NE(item, nullptr);
    item->setTag(5);
    auto* label = dynamic_cast<TextLabel*>(item->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontSize(), MenuItemFont::kDefaultFontSize);
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    EXPECT_GT(item->getContentSize().width, 0);
    menuOf({item});
    ActionManager* actions = Director::sharedDirector()->getActionManager();
    Touch* touch = touchAt(240, 160);
    send(touch, kTouchBegan);
    // The update of 0 lets the zoom begin from zero; the full second after it carries the scale to
    // its end value.
    actions->update(0);
    actions->update(1);
    EXPECT_FLOAT_EQ(item->getScaleX(), 1.2f);
    send(touch, kTouchEnded);
    // No update runs between the release and this check, so the scale has to be reset at once
    // rather than by another action.
    EXPECT_FLOAT_EQ(item->getScaleX(), 1.0f);
    EXPECT_EQ(recorder->tags, std::vector<int>({5}));

    // A colour other than the default, so the check after re-enabling proves that the item
    // remembered it.
    label->setColor(Color3B{10, 20, 30});
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), MenuItemLabel::kDisabledColor);
    tap(240, 160);
    EXPECT_EQ(recorder->tags, std::vector<int>({5}));
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), (Color3B{10, 20, 30}));

    // Widths are only compared with each other, as the exact values depend on the font.
    const float narrow = item->getContentSize().width;
    item->setString("Battle of Red Cliffs");
    EXPECT_EQ(item->getString(), "Battle of Red Cliffs");
    EXPECT_GT(item->getContentSize().width, narrow);
    item->setFontSizeObj(16);
    // The label is asked for again instead of using the earlier pointer, so the check holds even
    // if the item has put in a new one.
    EXPECT_EQ(dynamic_cast<TextLabel*>(item->getLabel())->getFontSize(), 16);
    EXPECT_EQ(item->getString(), "Battle of Red Cliffs");
    // A node that is no label makes no item.
    EXPECT_EQ(MenuItemLabel::create(box(10, 10)), nullptr);
}

} // namespace
} // namespace engine
