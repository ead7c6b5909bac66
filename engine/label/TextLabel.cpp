/*
 * Draws a string on the CPU into one texture, which the sprite then shows as a single quad. The
 * setters and initWithString store their values and go through updateTexture, which resolves the
 * font, has renderText measure, lay out and rasterize the text, and uploads the pixels. Nothing is
 * deferred: a changed property costs a full redraw at once, so setting several in a row redraws
 * several times.
 */
#include "engine/label/TextLabel.h"

#include "engine/base/Log.h"
#include "engine/label/FontLibrary.h"
#include "engine/label/TextLayout.h"
#include "engine/label/Utf8.h"
#include "engine/sprite/Texture2D.h"

#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

// The largest side of a rendered text texture.
constexpr int kMaxTextureSide = 4096;

// Four bytes per pixel, top row first; rgba stays empty when either side is 0.
struct RenderedText {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// False means only that the font gave no metrics. Text that takes up no room returns true with a
// zero side and no pixels.
bool renderText(const std::u32string& text, const std::string& fontPath, float size, const Size& box,
                TextHAlignment h, TextVAlignment v, RenderedText& out) {
    FontLibrary* fonts = FontLibrary::shared();
    FaceMetrics face;
    if (!fonts->faceMetrics(fontPath, size, face)) return false;
    const float ascender = std::ceil(face.ascender);
    std::unordered_map<char32_t, GlyphBitmap> glyphs;
    std::vector<LetterMetrics> metrics(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == '\n') continue;
        auto it = glyphs.find(c);
        if (it == glyphs.end()) {
            GlyphBitmap g;
            // The negative advance marks a glyph that could not be loaded. It is cached too, so a
            // repeated character is not tried again, and its metrics keep their defaults.
            if (!fonts->glyph(fontPath, size, c, 0, g)) g.advance = -1;
            it = glyphs.emplace(c, std::move(g)).first;
        }
        const GlyphBitmap& g = it->second;
        if (g.advance < 0) continue;
        // The vertical offset runs from the top of the line to the top of the glyph: with an
        // ascender of 12 and a glyph top of 9 it is 3.
        metrics[i] = {true,          float(g.width),          float(g.height),
                      float(g.left), ascender - float(g.top), g.advance};
    }
    TextLayoutSettings settings;
    settings.maxWidth = box.width;
    settings.boxHeight = box.height;
    settings.hAlignment = h;
    settings.vAlignment = v;
    settings.lineHeight = std::ceil(face.lineHeight);
    const TextLayoutResult layout = layoutText(text, metrics, {}, settings);
    // The cap applies after layout, so larger text is cropped by the bounds checks below, not
    // scaled or wrapped again.
    out.width = std::min(kMaxTextureSide, static_cast<int>(std::ceil(layout.contentSize.width)));
    out.height = std::min(kMaxTextureSide, static_cast<int>(std::ceil(layout.contentSize.height)));
    if (out.width <= 0 || out.height <= 0) return true;
    // White everywhere with alpha 0; only alpha carries the letter shapes, so the colour stays
    // even along soft edges.
    out.rgba.assign(size_t(out.width) * out.height * 4, 255);
    for (size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 0;
    for (const PlacedLetter& p : layout.letters) {
        const GlyphBitmap& g = glyphs[text[p.index]];
        const int left = static_cast<int>(std::lround(p.x));
        // Layout measures y upwards to the glyph's bottom edge, while rows count downwards. With a
        // height of 20, y 5 and a glyph 10 high, the top row is 20 - 5 - 10 = 5.
        const int top = out.height - static_cast<int>(std::lround(p.y)) - g.height;
        for (int row = 0; row < g.height; ++row) {
            const int y = top + row;
            if (y < 0 || y >= out.height) continue;
            for (int col = 0; col < g.width; ++col) {
                const int x = left + col;
                if (x < 0 || x >= out.width) continue;
                std::uint8_t& a = out.rgba[(size_t(y) * out.width + x) * 4 + 3];
                // Where neighbouring glyph boxes overlap, the stronger coverage wins, so an empty
                // corner cannot erase part of the previous letter.
                a = std::max(a, g.coverage[size_t(row) * g.width + col]);
            }
        }
    }
    return true;
}

} // namespace

TextLabel* TextLabel::create() {
    return createAutoreleased<TextLabel>();
}

// Returns null when initialization fails, which includes a font that cannot be rendered, even for
// empty text.
TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new TextLabel();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

TextLabel::~TextLabel() = default;

bool TextLabel::init() {
    return initWithString("", "Helvetica", 12);
}

bool TextLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize) {
    return initWithString(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

bool TextLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The fields are assigned directly rather than through the setters, so the text is rendered
    // once.
    if (!Sprite::init()) return false;
    m_sFontName = fontName;
    m_fFontSize = fontSize;
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_sString = text;
    return updateTexture();
}

// As in the other setters, an equal value skips the redraw. A failed redraw is not reported to the
// caller: the new value stays and the label shows nothing.
void TextLabel::setString(const std::string& text) {
    if (text == m_sString) return;
    m_sString = text;
    updateTexture();
}

void TextLabel::setFontName(const std::string& fontName) {
    if (fontName == m_sFontName) return;
    m_sFontName = fontName;
    updateTexture();
}

void TextLabel::setFontSize(float fontSize) {
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    updateTexture();
}

void TextLabel::setDimensions(const Size& dimensions) {
    if (dimensions == m_tDimensions) return;
    m_tDimensions = dimensions;
    updateTexture();
}

void TextLabel::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void TextLabel::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

// Returns false only for a font failure; having nothing to draw counts as success.
bool TextLabel::updateTexture() {
    const std::string path = FontLibrary::shared()->resolveFontPath(m_sFontName);
    RenderedText rendered;
    const bool ok = renderText(utf8ToUtf32(m_sString), path, m_fFontSize, m_tDimensions, m_hAlignment,
                               m_vAlignment, rendered);
    if (!ok) log("TextLabel: cannot render with the font %s", m_sFontName.c_str());
    if (!ok || m_sString.empty() || rendered.width <= 0 || rendered.height <= 0) {
        setTexture(nullptr);
        // An empty string in a 100 by 40 box still measures 100 by 40, while a font failure
        // collapses the size to zero.
        setTextureRect(Rect(), false, ok ? m_tDimensions : Size());
        return ok;
    }
    auto* texture = new Texture2D();
    const Size size(float(rendered.width), float(rendered.height));
    texture->initWithData(rendered.rgba.data(), PixelFormat::RGBA8888, rendered.width, rendered.height, size);
    setTexture(texture);
    // Gives up the creation reference only after the sprite has taken the texture; releasing
    // earlier would destroy it.
    texture->release();
    setTextureRect(Rect(Point(), size), false, size);
    return true;
}

} // namespace engine
