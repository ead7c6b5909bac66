#pragma once

#include "engine/base/Color.h"
#include "engine/label/LabelProtocol.h"
#include "engine/label/TTFConfig.h"
#include "engine/label/TextAlignment.h"
#include "engine/label/TextLayout.h"
#include "engine/scene/ColorNode.h"

#include <string>
#include <vector>

namespace engine {

class BitmapFontConfiguration;
class FontAtlas;
class Sprite;
class Texture2D;

enum class LabelType : int { TTF = 0, BMFont = 1, CharMap = 2, SystemFont = 3 };
enum class LabelEffect : int { Normal = 0, Outline = 1, Shadow = 2, Glow = 3 };

// The label with effects: text in a TTF font (through a font atlas), a
// bitmap font, a character map or a system font (a font name; names that
// are not font files draw with the default font). One effect at a time:
// an outline (TTF and system fonts), a shadow (colour, opacity, offset,
// blur) or a glow (TTF and system fonts). Text lays out in lines in an
// optional box (dimensions) with both alignments; lines wrap at spaces,
// around CJK characters, or anywhere (line break without space). Changes
// mark the content dirty; the glyphs are rebuilt at the next draw (or
// when the content size is asked for).
class Label : public ColorNode, public LabelProtocol {
public:
    static Label* create();
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment alignment = TextHAlignment::Left, float maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::Left, float maxLineWidth = 0,
                                   const Point& imageOffset = Point());
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startChar);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);

    explicit Label(TextHAlignment hAlignment = TextHAlignment::Left,
                   TextVAlignment vAlignment = TextVAlignment::Top);
    ~Label() override;
    bool init() override;

    // Each makes the label of that kind; false (the label unchanged) when
    // the font cannot be used: a TTF config is refused for a size of 0 or
    // less or a file that does not open.
    virtual bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return m_fontConfig; }
    virtual bool setBitmapFontFile(const std::string& fntFile, const Point& imageOffset = Point());
    const std::string& getBitmapFontFile() const { return m_bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar);
    virtual void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return m_systemFont; }
    virtual void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_systemFontSize; }
    // By the name: a ".fnt" file makes a bitmap-font label, a font file
    // that opens a TTF label at the current size, anything else the
    // system font of that name.
    void setFontName(const std::string& name);
    std::string getFontName() const;
    // The TTF or system font size (bitmap fonts and character maps keep
    // the number only).
    void setFontSize(float size);
    float getFontSize() const;
    LabelType getLabelType() const { return m_currentLabelType; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_utf8Text; }
    unsigned getStringNumLines();

    // The colour of TTF and system-font text (the node colour tints it too).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }

    // The box: width 0 lays every line out at its length, height 0 takes
    // the text's height.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_labelDimensions; }
    void setMaxLineWidth(float width) { setDimensions(width, m_labelDimensions.height); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, m_vAlignment); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(m_hAlignment, v); }
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool getLineBreakWithoutSpace() const { return m_lineBreakWithoutSpaces; }

    virtual void enableShadow(const Color4B& color = Color4B{0, 0, 0, 255}, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    // size 0 or less keeps the current outline width (1 when there is none).
    virtual void enableOutline(const Color4B& color, int outlineSize = -1);
    virtual void enableGlow(const Color4B& color);
    virtual void disableEffect();
    LabelEffect getLabelEffectType() const { return m_currLabelEffect; }
    const Color4B& getEffectColor() const { return m_effectColor; }
    const Color4F& getEffectColorF() const { return m_effectColorF; }
    const Color3B& getShadowColor() const { return m_shadowColor3B; }
    float getShadowOpacity() const { return m_shadowOpacity; }
    const Size& getShadowOffset() const { return m_shadowOffset; }
    int getShadowBlurRadius() const { return m_shadowBlurRadius; }
    int getOutlineSize() const { return m_outlineSize; }
    // Effect colours set as they are, without changing the effect.
    void setEffectColorValue(const Color4B& color);
    void setShadowColorValue(const Color3B& color, float opacity);

    void setContentDirty() { m_contentDirty = true; }
    bool isContentDirty() const { return m_contentDirty; }
    // Drops the built glyph quads (they are made again at the next draw).
    void releaseReusedLetter();
    bool hasBuiltGlyphs() const { return !m_passes.empty(); }

    // Rebuilds the glyphs when the content is dirty.
    void updateContent();
    // The laid-out size (after rebuilding a dirty content).
    const Size& getContentSize();

    void setBlendFunc(const BlendFunc& blend) {
        m_blendFunc = blend;
        m_blendSet = true;
    }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void draw() override;

    // Draw passes, for tests: how many quads each role holds.
    size_t quadCount() const;

protected:
    enum class Role { Shadow, Glow, Outline, Fill };
    struct Pass {
        Role role;
        FontAtlas* atlas; // page textures come from it at drawing
        int page;
        Texture2D* texture;
        std::vector<V3F_C4B_T2F_Quad> quads;
    };
    void resetFont();
    void dropTextures();
    void setAtlas(FontAtlas* atlas, FontAtlas* glowAtlas);
    bool useTrueTypeAtlas(const std::string& path, float size);
    bool hasAtlas() const { return m_fontAtlas != nullptr; }
    void collectMetrics(const std::u32string& text);
    void buildPasses(const std::u32string& text);
    void addQuad(Role role, FontAtlas* atlas, int page, Texture2D* texture, const Rect& rect, float x,
                 float y);
    Color4B colorFor(Role role) const;

    LabelType m_currentLabelType = LabelType::SystemFont;
    LabelEffect m_currLabelEffect = LabelEffect::Normal;
    Color4B m_effectColor{255, 255, 255, 255};
    Color4F m_effectColorF{1, 1, 1, 1};
    Color3B m_shadowColor3B{0, 0, 0};
    float m_shadowOpacity = 1;
    Size m_shadowOffset{2, -2};
    int m_shadowBlurRadius = 0;
    int m_outlineSize = 0;
    Color4B m_textColor{255, 255, 255, 255};
    std::string m_utf8Text;
    Size m_labelDimensions;
    TextHAlignment m_hAlignment;
    TextVAlignment m_vAlignment;
    std::string m_systemFont;
    float m_systemFontSize = 12;
    float m_otherFontSize = 0;
    TTFConfig m_fontConfig;
    std::string m_bmFontPath;
    Point m_bmImageOffset;
    bool m_lineBreakWithoutSpaces = false;
    bool m_contentDirty = true;

    FontAtlas* m_fontAtlas = nullptr;              // retained (the font atlas cache's)
    FontAtlas* m_glowAtlas = nullptr;              // retained (the font atlas cache's)
    BitmapFontConfiguration* m_bmConfig = nullptr; // retained
    Texture2D* m_texture = nullptr;                // retained: bitmap font page or character map
    int m_charMapItemWidth = 0, m_charMapItemHeight = 0, m_charMapStartChar = 0;
    BlendFunc m_blendFunc = kBlendAlphaNonPremultiplied;
    bool m_blendSet = false;
    unsigned m_lineCount = 0;

    std::vector<LetterMetrics> m_metrics;
    std::vector<float> m_kerning;
    TextLayoutResult m_layout;
    std::vector<Pass> m_passes;
};

} // namespace engine
