// Edit boxes: a tap starts editing, the keyboard's text arrives through
// the GL view, and the box tells its delegate.
#include "TouchFixture.h"

#include "engine/director/IMEDispatcher.h"
#include "engine/label/TextLabel.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxDelegate.h"
#include "engine/ui/NineSliceSprite.h"

#include <string>
#include <vector>

namespace engine {
namespace {

// Puts all callbacks in one list, so a single comparison checks which came, how often and in what
// order. The sender is not recorded: entries from two boxes look alike.
class Journal : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    // The text is part of the entry, so the journal also proves what the delegate was given, not
    // only that it was called.
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        events.push_back("changed " + text);
    }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

class EditBoxTest : public test::TouchFixture {
protected:
    // A running box of 100 x 40 centred on (x, y).
    EditBox* boxAt(float x, float y) {
        auto* box = new EditBox();
        // The box belongs to the pool; tests use the returned pointer without releasing it.
        box->autorelease();
        box->setContentSize(Size(100, 40));
        box->setPosition(Point(x, y));
        box->setDelegate(&journal);
        // The box has no parent, so it is entered by hand. Its position therefore counts as window
        // coordinates: centred on (240, 160) it covers x 190 to 290 and y 140 to 180.
        box->onEnter();
        return box;
    }
    // The dispatcher is shared by all tests, so a box left editing would still hold the keyboard
    // in the next one. The journal outlives this body, so a box that reports the end of its
    // editing still finds its delegate.
    ~EditBoxTest() override {
        IMEDispatcher::sharedDispatcher()->detach(IMEDispatcher::sharedDispatcher()->getAttached());
    }

    Journal journal;
};

TEST_F(EditBoxTest, ATapStartsEditingAndTheKeyboardsTextReplacesTheText) {
    EditBox* box = boxAt(240, 160);
    // Text set from code is not reported: the journal compared below begins with "begin", with no
    // "changed old" before it.
    box->setText("old");
    EXPECT_FALSE(m_view.handleInsertText("ignored")); // nobody is editing
    tap(100, 100);                                    // outside
    EXPECT_FALSE(box->isEditing());
    Touch* touch = touchAt(250, 170);
    // The press only highlights; editing starts when the same touch ends inside the box.
    send(touch, kTouchBegan);
    EXPECT_TRUE(box->isHighlighted());
    EXPECT_EQ(box->getState(), Control::kStateHighlighted);
    send(touch, kTouchEnded);
    EXPECT_FALSE(box->isHighlighted());
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getAttached(), box);
    // One insert does everything: it replaces the whole text, reports the change and ends the
    // editing. The return value tells whether a box took the text.
    EXPECT_TRUE(m_view.handleInsertText("Liu Bei"));
    EXPECT_EQ(box->getText(), "Liu Bei");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(journal.events, std::vector<std::string>({"begin", "changed Liu Bei", "end", "return"}));
    // Editing has ended: later text goes nowhere.
    EXPECT_FALSE(m_view.handleInsertText("more"));
    EXPECT_EQ(box->getText(), "Liu Bei");
}

TEST_F(EditBoxTest, APressThatLeavesTheBoxDoesNotEdit) {
    EditBox* box = boxAt(240, 160);
    Touch* touch = touchAt(250, 170);
    send(touch, kTouchBegan);
    // (400, 300) lies outside the box, so the highlight goes at once and the later release finds
    // nothing to start.
    moveTo(touch, 400, 300);
    EXPECT_FALSE(box->isHighlighted());
    send(touch, kTouchEnded);
    EXPECT_FALSE(box->isEditing());
    box->setEnabled(false);
    tap(240, 160);
    EXPECT_FALSE(box->isEditing());
    // Covers both attempts: neither the press that left nor the tap on the disabled box reached
    // the delegate.
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(EditBoxTest, MaximumLengthCountsCharactersNotBytes) {
    struct Case {
        int max;
        const char* text;
        const char* kept;
    };
    // A limit of 0 means no limit. The third row has four characters of three bytes each and keeps
    // three of them, 9 of 12 bytes. The fourth keeps "a" and a four-byte character, 5 bytes for a
    // limit of 2; a cut by bytes would split a character.
    const Case cases[] = {
        {0, "anything goes", "anything goes"},
        {3, "abcdef", "abc"},
        {3, "\xE5\x88\x98\xE5\xA4\x87\xE5\x85\xB3\xE7\xBE\xBD", "\xE5\x88\x98\xE5\xA4\x87\xE5\x85\xB3"},
        {2, "a\xF0\x9F\x90\x89z", "a\xF0\x9F\x90\x89"},
        {5, "abc", "abc"},
    };
    for (const Case& c : cases) {
        EditBox* box = boxAt(240, 160);
        box->setMaxLength(c.max);
        box->beginEditing();
        m_view.handleInsertText(c.text);
        EXPECT_EQ(box->getText(), c.kept) << c.max << " " << c.text;
        // Takes the box out before the next pass puts another one at the same place.
        box->onExit();
    }
    // Lowering the limit cuts the current text.
    EditBox* box = boxAt(240, 160);
    box->setText("abcdef");
    box->setMaxLength(2);
    EXPECT_EQ(box->getText(), "ab");
}

TEST_F(EditBoxTest, AnotherBoxTakingTheKeyboardEndsTheFirstOnesEditing) {
    // The boxes cover x 50 to 150 and x 250 to 350, so each tap can hit only one of them.
    EditBox* first = boxAt(100, 100);
    EditBox* second = boxAt(300, 200);
    tap(100, 100);
    tap(300, 200);
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    m_view.handleInsertText("x");
    EXPECT_EQ(first->getText(), "");
    EXPECT_EQ(second->getText(), "x");
    // A box that leaves the scene while editing lets the keyboard go.
    tap(100, 100);
    first->onExit();
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getAttached(), nullptr);
}

TEST_F(EditBoxTest, TheLabelShowsTheTextThePlaceholderOrDots) {
    EditBox* box = boxAt(240, 160);
    // The label is made only when there is something to show.
    EXPECT_EQ(box->getTextLabel(), nullptr);
    box->setPlaceHolder("your name");
    ASSERT_NE(box->getTextLabel(), nullptr);
    EXPECT_EQ(box->getTextLabel()->getString(), "your name");
    EXPECT_EQ(box->getTextLabel()->getColor(), box->getPlaceholderFontColor());
    // The label starts at the left padding and sits at half the height: 40 / 2 = 20.
    EXPECT_EQ(box->getTextLabel()->getPosition(), Point(EditBox::kTextPadding, 20));
    box->setFontColor(Color3B{250, 240, 200});
    box->setText("Cao Cao");
    EXPECT_EQ(box->getTextLabel()->getString(), "Cao Cao");
    EXPECT_EQ(box->getTextLabel()->getColor(), (Color3B{250, 240, 200}));
    box->setInputFlag(EditBox::kInputFlagPassword);
    // One three-byte dot for each character, the space included: seven for "Cao Cao". Only the
    // shown text changes.
    EXPECT_EQ(box->getShownText(),
              "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    box->setFont("any", 18);
    EXPECT_EQ(box->getTextLabel()->getFontSize(), 18);
    // An empty text brings back the placeholder in plain letters, even with the password flag
    // still set.
    box->setText("");
    EXPECT_EQ(box->getTextLabel()->getString(), "your name");
    box->onExit();
}

TEST_F(EditBoxTest, BackgroundsFollowTheState) {
    NineSliceSprite* normal = NineSliceSprite::create();
    NineSliceSprite* pressed = NineSliceSprite::create();
    EditBox* box = EditBox::create(Size(120, 30), normal);
    ASSERT_NE(box, nullptr);
    // The normal background is required: without it no box is made.
    EXPECT_EQ(EditBox::create(Size(120, 30), nullptr), nullptr);
    box->setBackgroundSpriteForState(pressed, Control::kStateHighlighted);
    box->setPosition(Point(240, 160));
    box->onEnter();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_EQ(normal->getContentSize(), Size(120, 30));
    // The background is centred in the box: 120 / 2 = 60 and 30 / 2 = 15.
    EXPECT_EQ(normal->getPosition(), Point(60, 15));
    Touch* touch = touchAt(240, 160);
    send(touch, kTouchBegan);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    send(touch, kTouchEnded);
    EXPECT_TRUE(normal->isVisible());
    box->setEnabled(false); // no disabled background: the normal one shows
    EXPECT_TRUE(normal->isVisible());
    box->onExit();
}

} // namespace
} // namespace engine
