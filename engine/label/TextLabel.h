#pragma once

#include "engine/label/LabelProtocol.h"
#include "engine/label/TextAlignment.h"
#include "engine/sprite/Sprite.h"

#include <string>

namespace engine {

// A sprite showing text rendered by FreeType into a texture of its own: a
// font (a font file, or any other name for the default font), a size, an
// optional box (dimensions; width 0: one line per line feed, height 0:
// the text's height) and the alignments in it. Colour and opacity are the
// sprite's.
class TextLabel : public Sprite, public LabelProtocol {
public:
    static TextLabel* create();
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions = Size(),
                             TextHAlignment hAlignment = TextHAlignment::Left,
                             TextVAlignment vAlignment = TextVAlignment::Top);

    TextLabel() = default;
    ~TextLabel() override;
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment,
                                TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_sString; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_sFontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fFontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_tDimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

protected:
    // Renders the text into a new texture; false when the font does not
    // open (the label then shows nothing).
    bool updateTexture();

    std::string m_sString;
    std::string m_sFontName;
    float m_fFontSize = 12;
    Size m_tDimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
};

} // namespace engine
