#pragma once

#include "engine/base/Color.h"
#include "engine/director/IMEDelegate.h"
#include "engine/ui/Control.h"

#include <map>
#include <string>

namespace engine {

class EditBoxDelegate;
class NineSliceSprite;
class TextLabel;

// A one-line text field: a control with a nine-slice background per
// state, a text with a font and colour shown in a text label at its left
// (dots for a password), a placeholder shown while the text is empty, a maximum length in characters (0:
// none) and the keyboard's input mode and flag. A tap that ends inside starts editing: the box attaches to
// the IME dispatcher, and the text the platform keyboard delivers replaces its text (cut to the maximum
// length) and ends editing.
class EditBox : public Control, public IMEDelegate {
public:
    enum InputMode {
        kInputModeAny = 0,
        kInputModeEmailAddr,
        kInputModeNumeric,
        kInputModePhoneNumber,
        kInputModeUrl,
        kInputModeDecimal,
        kInputModeSingleLine,
    };
    enum InputFlag {
        kInputFlagPassword = 0,
        kInputFlagSensitive,
        kInputFlagInitialCapsWord,
        kInputFlagInitialCapsSentence,
        kInputFlagInitialCapsAllCharacters,
    };
    enum ReturnType { kReturnDefault = 0, kReturnDone, kReturnSend, kReturnSearch, kReturnGo };

    static EditBox* create(const Size& size, NineSliceSprite* normalBackground);

    // Usable as it is (touch on, normal state, no background): a
    // size and a place make it a field.
    EditBox();
    ~EditBox() override;

    // False without a background.
    virtual bool initWithSizeAndBackgroundSprite(const Size& size, NineSliceSprite* normalBackground);
    // The background shown in a state (retained as a child); the normal
    // one stands in for states without their own.
    void setBackgroundSpriteForState(NineSliceSprite* sprite, unsigned state);
    NineSliceSprite* getBackgroundSpriteForState(unsigned state) const;

    const std::string& getText() const { return m_text; }
    void setText(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    void setPlaceHolder(const std::string& text);
    void setFont(const std::string& name, float size);
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_fontColor; }
    void setPlaceholderFont(const std::string& name, float size);
    const std::string& getPlaceholderFontName() const { return m_placeholderFontName; }
    float getPlaceholderFontSize() const { return m_placeholderFontSize; }
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return m_placeholderFontColor; }
    // Characters (not bytes); 0 for no limit. The current text is cut.
    void setMaxLength(int length);
    int getMaxLength() const { return m_nMaxLength; }
    void setInputMode(InputMode mode) { m_eInputMode = mode; }
    InputMode getInputMode() const { return m_eInputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return m_eInputFlag; }
    void setReturnType(ReturnType type) { m_eReturnType = type; }
    ReturnType getReturnType() const { return m_eReturnType; }
    // Not owned: the delegate must outlive the box or be cleared.
    void setDelegate(EditBoxDelegate* delegate) { m_pDelegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_pDelegate; }

    // Editing: attached to the IME dispatcher.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return m_bEditing; }

    void setContentSize(const Size& size) override;
    using Node::setContentSize;
    void needsLayout() override;
    void onExit() override;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    void insertText(const std::string& text) override;
    void didDetachWithIME() override;

    // The label showing the text or the placeholder (null while both are
    // empty).
    TextLabel* getTextLabel() const { return m_pTextLabel; }
    // What the label shows.
    std::string getShownText() const;
    static constexpr float kTextPadding = 5;

    // The first `count` characters of UTF-8 text.
    static std::string firstCharacters(const std::string& text, int count);

protected:
    // Places the backgrounds over the box and shows the current state's.
    void layoutBackgrounds();
    void updateTextLabel();

    std::map<unsigned, NineSliceSprite*> m_backgrounds; // children, retained
    TextLabel* m_pTextLabel = nullptr;                  // a child
    std::string m_text;
    std::string m_placeHolder;
    std::string m_fontName;
    float m_fontSize = 24;
    Color3B m_fontColor = kWhite3B;
    std::string m_placeholderFontName;
    float m_placeholderFontSize = 24;
    Color3B m_placeholderFontColor{128, 128, 128};
    int m_nMaxLength = 0;
    InputMode m_eInputMode = kInputModeAny;
    InputFlag m_eInputFlag = kInputFlagInitialCapsAllCharacters;
    ReturnType m_eReturnType = kReturnDefault;
    EditBoxDelegate* m_pDelegate = nullptr;
    bool m_bEditing = false;
};

} // namespace engine
