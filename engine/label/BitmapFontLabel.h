#pragma once

#include "engine/base/Color.h"
#include "engine/label/LabelProtocol.h"
#include "engine/label/LabelRuns.h"
#include "engine/label/TextAlignment.h"
#include "engine/label/TextLayout.h"
#include "engine/scene/ColorNode.h"

#include <string>
#include <vector>

namespace engine {

class BitmapFontConfiguration;
class Sprite;
class Texture2D;

// Text in a bitmap font (.fnt): each letter is a sprite of the font's one
// page (getLetter), laid out in lines (line feeds, an optional wrapping
// width, an alignment), drawn in one call. Colour and opacity cascade to
// the letters. Letters of consecutive sibling labels of the same page are
// drawn together in one call.
class BitmapFontLabel : public ColorNode, public LabelProtocol {
public:
    static constexpr float kAutomaticWidth = -1;

    static BitmapFontLabel* create();
    static BitmapFontLabel* create(const std::string& text, const std::string& fntFile,
                                   float width = kAutomaticWidth,
                                   TextHAlignment alignment = TextHAlignment::Left,
                                   const Point& imageOffset = Point());

    BitmapFontLabel();
    ~BitmapFontLabel() override;
    bool init() override;
    // False (label empty) when the font or its page cannot be loaded.
    // imageOffset moves every glyph rectangle within the page.
    virtual bool initWithString(const std::string& text, const std::string& fntFile,
                                float width = kAutomaticWidth,
                                TextHAlignment alignment = TextHAlignment::Left,
                                const Point& imageOffset = Point());

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_sString; }
    // The wrapping width in points (kAutomaticWidth or 0: none).
    void setWidth(float width);
    float getWidth() const { return m_fWidth; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return m_eAlignment; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool getLineBreakWithoutSpace() const { return m_bLineBreakWithoutSpace; }
    const std::string& getFntFile() const { return m_sFntFile; }
    BitmapFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    Texture2D* getTexture() const { return m_pTexture; }
    unsigned getLineCount() const { return m_layout.lineCount; }

    // The sprite of letter i (a code point index of the text); null for a
    // letter that draws nothing (a space, a line feed, an unknown glyph).
    Sprite* getLetter(size_t index) const;

    // A scale change lays the text out again (the width is in the parent's
    // points).
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setOpacityModifyRGB(bool modify) override;

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void visit() override;
    void draw() override;

protected:
    void updateLabel();
    Sprite* letterSprite(size_t index);
    bool canDrawWith(const BitmapFontLabel* other) const;
    // This label's letter quads, placed by toParent, appended to quads.
    void appendQuads(const AffineTransform& toParent, std::vector<V3F_C4B_T2F_Quad>& quads) const;
    void drawRun();

    std::string m_sString;
    std::u32string m_text;
    std::string m_sFntFile;
    float m_fWidth = kAutomaticWidth;
    TextHAlignment m_eAlignment = TextHAlignment::Left;
    bool m_bLineBreakWithoutSpace = false;
    Point m_obImageOffset;
    BitmapFontConfiguration* m_pConfiguration = nullptr; // retained
    Texture2D* m_pTexture = nullptr;                     // retained
    BlendFunc m_blendFunc = kBlendAlphaPremultiplied;
    // Letter sprites by code point index (children); null where none.
    std::vector<Sprite*> m_letters;
    size_t m_nLetterSprites = 0;
    TextLayoutResult m_layout;
    std::vector<LetterMetrics> m_metrics;
    std::vector<float> m_kerning;
    // Set by the first label of a run that drew this one's letters.
    LabelRunTicket m_runTicket;
};

} // namespace engine
