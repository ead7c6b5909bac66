/*
 * Shows a line of text over a background chosen by state and takes its input through the
 * IMEDispatcher. A touch that ends inside calls beginEditing, which attaches the box; insertText
 * then stores the text, reports it and ends the edit. Changes to text, font or colour go through
 * updateTextLabel, which shows the text, password dots or the placeholder. m_bEditing makes a
 * repeated begin or end do nothing.
 */
#include "engine/ui/EditBox.h"

#include "engine/director/IMEDispatcher.h"
#include "engine/director/Touch.h"
#include "engine/label/TextLabel.h"
#include "engine/ui/EditBoxDelegate.h"
#include "engine/ui/NineSliceSprite.h"

namespace engine {

EditBox* EditBox::create(const Size& size, NineSliceSprite* normalBackground) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalBackground)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox::EditBox() {
    m_bTouchEnabled = true;
    Control::setAnchorPoint(Point(0.5f, 0.5f));
}

EditBox::~EditBox() {
    // Detached first, so the dispatcher is not left with a pointer to a destroyed box.
    IMEDispatcher::sharedDispatcher()->detach(this);
    // Balances the retain in setBackgroundSpriteForState.
    for (auto& [state, sprite] : m_backgrounds)
        sprite->release();
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, NineSliceSprite* normalBackground) {
    if (!normalBackground) return false;
    if (!Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    Control::setAnchorPoint(Point(0.5f, 0.5f));
    setBackgroundSpriteForState(normalBackground, kStateNormal);
    setContentSize(size);
    return true;
}

void EditBox::setBackgroundSpriteForState(NineSliceSprite* sprite, unsigned state) {
    auto it = m_backgrounds.find(state);
    if (it != m_backgrounds.end()) {
        // Setting the same sprite again must stop here, or the release below could destroy it.
        if (it->second == sprite) return;
        it->second->removeFromParentAndCleanup(true);
        it->second->release();
        m_backgrounds.erase(it);
    }
    if (!sprite) return;
    // Retained before it leaves its old parent, which may hold the last reference.
    sprite->retain();
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    addChild(sprite, -1);
    m_backgrounds[state] = sprite;
    layoutBackgrounds();
}

NineSliceSprite* EditBox::getBackgroundSpriteForState(unsigned state) const {
    auto it = m_backgrounds.find(state);
    return it == m_backgrounds.end() ? nullptr : it->second;
}

void EditBox::layoutBackgrounds() {
    const Size& size = getContentSize();
    // A state without its own background falls back to the normal one; the rest are sized too but
    // hidden.
    NineSliceSprite* shown = getBackgroundSpriteForState(m_eState);
    if (!shown) shown = getBackgroundSpriteForState(kStateNormal);
    for (auto& [state, sprite] : m_backgrounds) {
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        sprite->setPreferredSize(size);
        sprite->setPosition(Point(size.width / 2, size.height / 2));
        sprite->setVisible(sprite == shown);
    }
}

// Counts UTF-8 characters, not bytes, so a cut never splits one. For "aé€" and a count of 2 it
// returns "aé", 3 of the 6 bytes.
std::string EditBox::firstCharacters(const std::string& text, int count) {
    std::size_t i = 0;
    for (int n = 0; i < text.size() && n < count; ++n) {
        // Skip the continuation bytes of the character.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

void EditBox::setText(const std::string& text) {
    m_text = m_nMaxLength > 0 ? firstCharacters(text, m_nMaxLength) : text;
    updateTextLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    m_placeHolder = text;
    updateTextLabel();
}

void EditBox::setFont(const std::string& name, float size) {
    m_fontName = name;
    m_fontSize = size;
    updateTextLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    m_fontColor = color;
    updateTextLabel();
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    m_placeholderFontName = name;
    m_placeholderFontSize = size;
    updateTextLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    m_placeholderFontColor = color;
    updateTextLabel();
}

void EditBox::setInputFlag(InputFlag flag) {
    m_eInputFlag = flag;
    updateTextLabel();
}

std::string EditBox::getShownText() const {
    if (m_text.empty()) return m_placeHolder;
    if (m_eInputFlag != kInputFlagPassword) return m_text;
    // One dot per character.
    std::string dots;
    // Only bytes that start a character count, so the two bytes of "é" give one dot.
    for (unsigned char c : m_text)
        if ((c & 0xC0) != 0x80) dots += "\xE2\x80\xA2";
    return dots;
}

void EditBox::updateTextLabel() {
    const std::string shown = getShownText();
    // Nothing to show needs no new label, but an existing one must go on to be emptied.
    if (shown.empty() && !m_pTextLabel) return;
    const bool placeholder = m_text.empty();
    const std::string& font = placeholder ? m_placeholderFontName : m_fontName;
    const float size = placeholder ? m_placeholderFontSize : m_fontSize;
    // The font is given when the label is created, so a new name or size replaces the label. This
    // also happens when the box switches between text and placeholder with different fonts.
    if (m_pTextLabel && (m_pTextLabel->getFontName() != font || m_pTextLabel->getFontSize() != size)) {
        m_pTextLabel->removeFromParentAndCleanup(true);
        // Cleared at once, since removal may destroy the label.
        m_pTextLabel = nullptr;
    }
    if (!m_pTextLabel) {
        m_pTextLabel = TextLabel::create(shown, font, size);
        if (!m_pTextLabel) return;
        // Anchored at its left middle, so longer text grows to the right from the padding.
        m_pTextLabel->setAnchorPoint(Point(0, 0.5f));
        addChild(m_pTextLabel, 1);
    } else {
        m_pTextLabel->setString(shown);
    }
    m_pTextLabel->setColor(placeholder ? m_placeholderFontColor : m_fontColor);
    m_pTextLabel->setPosition(Point(kTextPadding, getContentSize().height / 2));
}

void EditBox::setMaxLength(int length) {
    m_nMaxLength = length > 0 ? length : 0;
    // Cuts the stored text to the new limit at once; raising the limit later does not bring the
    // lost characters back.
    setText(m_text);
}

void EditBox::beginEditing() {
    if (m_bEditing) return;
    m_bEditing = true;
    IMEDispatcher::sharedDispatcher()->attach(this);
    if (m_pDelegate) m_pDelegate->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!m_bEditing) return;
    // Cleared before detaching: if that leads to didDetachWithIME, it returns early and the
    // delegate hears of the end once.
    m_bEditing = false;
    IMEDispatcher::sharedDispatcher()->detach(this);
    if (m_pDelegate) m_pDelegate->editBoxEditingDidEnd(this);
}

// The given text replaces the whole content and is not appended. The retain keeps the box alive
// through the callbacks, and the delegate is tested before each one because an earlier one may
// have cleared it.
void EditBox::insertText(const std::string& text) {
    retain();
    setText(text);
    if (m_pDelegate) m_pDelegate->editBoxTextChanged(this, m_text);
    endEditing();
    if (m_pDelegate) m_pDelegate->editBoxReturn(this);
    release();
}

// Covers an edit ended from the dispatcher's side, so it reports the end without detaching again.
void EditBox::didDetachWithIME() {
    if (!m_bEditing) return;
    m_bEditing = false;
    if (m_pDelegate) m_pDelegate->editBoxEditingDidEnd(this);
}

void EditBox::setContentSize(const Size& size) {
    Control::setContentSize(size);
    layoutBackgrounds();
    if (m_pTextLabel) m_pTextLabel->setPosition(Point(kTextPadding, size.height / 2));
}

void EditBox::needsLayout() {
    layoutBackgrounds();
}

void EditBox::onExit() {
    // Ends the edit while leaving the stage, so input does not stay attached to a box no longer
    // shown.
    endEditing();
    Control::onExit();
}

bool EditBox::ccTouchBegan(Touch* touch, Event*) {
    if (!Node::isAllParentVisible(this) || !m_bEnabled || !isTouchInside(touch)) return false;
    setHighlighted(true);
    sendActionsForControlEvents(kEventTouchDown);
    return true;
}

void EditBox::ccTouchMoved(Touch* touch, Event*) {
    if (!m_bEnabled) return;
    // The highlight follows the finger in and out of the box during the touch.
    setHighlighted(isTouchInside(touch));
}

void EditBox::ccTouchEnded(Touch* touch, Event*) {
    // Dropped before the actions are sent, so callbacks see the box as released.
    setHighlighted(false);
    if (isTouchInside(touch)) {
        sendActionsForControlEvents(kEventTouchUpInside);
        beginEditing();
    } else {
        sendActionsForControlEvents(kEventTouchUpOutside);
    }
}

void EditBox::ccTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    sendActionsForControlEvents(kEventTouchCancel);
}

} // namespace engine
