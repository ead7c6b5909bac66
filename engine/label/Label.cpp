/*
 * Turns a UTF-8 string into textured quads from a font atlas, a bitmap font or a grid of cells,
 * and draws them with an optional shadow, glow or outline. Setters mark the content dirty;
 * updateContent, run by draw and by the size and line-count getters, then measures, lays out and
 * builds the passes, each holding quads of one role and one texture. Colours stay out of that
 * build, as draw writes them into the quads. One effect is active at a time and decides which
 * atlases are held, so switching it can mean a new atlas.
 */
#include "engine/label/Label.h"

#include "engine/base/Log.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/FontLibrary.h"
#include "engine/label/Utf8.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/QuadDraw.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Ignores the case of s but not of suffix, which must therefore be given in lower case.
bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Scales one 0 to 255 value by another: 255 leaves the other unchanged, and 128 with 128 gives 64.
uint8_t mul(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}

// The glow's width around each glyph, for a font size.
float glowWidth(float fontSize) {
    // Size 24 gives 3 pixels; size 10 would round to 1 and is raised to 2.
    return std::max(2.f, std::round(fontSize / 8));
}

// Offsets of the copies that make a blurred shadow.
constexpr float kBlurTaps[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                   {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};

} // namespace

Label* Label::create() {
    return createAutoreleased<Label>();
}

// The font comes first because a refused config ends the call with null. The autoreleased label
// then goes with its pool.
Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                            float maxLineWidth) {
    Label* label = create();
    if (!label || !label->setTTFConfig(config)) return nullptr;
    label->setAlignment(alignment, TextVAlignment::Top);
    label->setDimensions(maxLineWidth, 0);
    label->setString(text);
    return label;
}

// imageOffset shifts where glyphs are read in the font's image, for an image placed inside a
// larger one.
Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               float maxLineWidth, const Point& imageOffset) {
    Label* label = create();
    if (!label || !label->setBitmapFontFile(fntFile, imageOffset)) return nullptr;
    label->setAlignment(alignment, TextVAlignment::Top);
    label->setDimensions(maxLineWidth, 0);
    label->setString(text);
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
    Label* label = create();
    if (!label || !label->setCharMap(charMapFile, itemWidth, itemHeight, startChar)) return nullptr;
    return label;
}

// Does not fail over a bad font name: setSystemFontName falls back to the default font.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(hAlignment, vAlignment);
    label->setString(text);
    return label;
}

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment)
    : m_hAlignment(hAlignment), m_vAlignment(vAlignment) {
    setAnchorPoint(Point(0.5f, 0.5f));
}

Label::~Label() {
    // Goes through the cache, not a plain release, so that an atlas no other label uses can leave
    // it.
    setAtlas(nullptr, nullptr);
    if (m_bmConfig) m_bmConfig->release();
    if (m_texture) m_texture->release();
}

bool Label::init() {
    if (!ColorNode::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    return true;
}

// --- fonts ---

void Label::setAtlas(FontAtlas* atlas, FontAtlas* glowAtlas) {
    // releaseFontAtlas frees an atlas once its count falls to the cache's own reference. Retaining
    // first keeps the count above that when the label is given the atlas it already has.
    if (atlas) atlas->retain();
    if (glowAtlas) glowAtlas->retain();
    if (m_fontAtlas) FontAtlasCache::releaseFontAtlas(m_fontAtlas);
    if (m_glowAtlas) FontAtlasCache::releaseFontAtlas(m_glowAtlas);
    m_fontAtlas = atlas;
    m_glowAtlas = glowAtlas;
}

// Leaves the label without any glyph source; the callers set the new one straight after.
void Label::resetFont() {
    setAtlas(nullptr, nullptr);
    dropTextures();
}

// Also marks the content dirty, which makes this the point where each change of font asks for a
// new layout.
void Label::dropTextures() {
    replaceRetained(m_bmConfig, static_cast<BitmapFontConfiguration*>(nullptr));
    replaceRetained(m_texture, static_cast<Texture2D*>(nullptr));
    m_contentDirty = true;
}

// Picks atlases for the current effect, so m_currLabelEffect and m_outlineSize must be set before
// the call. At size 24, a glow takes the plain atlas for the fill and a second one with outline 3
// for the halo. If the fill atlas cannot be had, the label keeps what it holds.
bool Label::useTrueTypeAtlas(const std::string& path, float size) {
    const bool outline = m_currLabelEffect == LabelEffect::Outline && m_outlineSize > 0;
    FontAtlas* atlas = FontAtlasCache::getFontAtlas(path, size, outline ? float(m_outlineSize) : 0);
    if (!atlas) return false;
    FontAtlas* glow = nullptr;
    if (m_currLabelEffect == LabelEffect::Glow)
        glow = FontAtlasCache::getFontAtlas(path, size, glowWidth(size));
    // Taken before the old ones go: they may be the same atlas.
    setAtlas(atlas, glow);
    dropTextures();
    // Atlas pages are not premultiplied. A blend function that was set explicitly is left alone.
    if (!m_blendSet) m_blendFunc = kBlendAlphaNonPremultiplied;
    return true;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    if (config.fontSize <= 0 || !FontLibrary::shared()->canOpen(config.fontFilePath)) {
        log("Label: the TTF config of %s at %g is refused", config.fontFilePath.c_str(), config.fontSize);
        return false;
    }
    // A positive outline size turns the outline effect on; 0 leaves the current effect as it is.
    if (config.outlineSize > 0) {
        m_currLabelEffect = LabelEffect::Outline;
        m_outlineSize = config.outlineSize;
    }
    if (!useTrueTypeAtlas(config.fontFilePath, config.fontSize)) return false;
    m_fontConfig = config;
    // Stores the outline really in use, so a config with 0 on an outlined label keeps that label's
    // size.
    m_fontConfig.outlineSize = m_currLabelEffect == LabelEffect::Outline ? m_outlineSize : 0;
    m_currentLabelType = LabelType::TTF;
    return true;
}

bool Label::setBitmapFontFile(const std::string& fntFile, const Point& imageOffset) {
    BitmapFontConfiguration* config = fntFile.empty() ? nullptr : BitmapFontCache::configurationFor(fntFile);
    Texture2D* texture =
        config ? TextureCache::sharedTextureCache()->addImage(config->getAtlasName()) : nullptr;
    // Both the configuration and its image are needed. Checking before resetFont lets a failed
    // call keep the old font.
    if (!texture) {
        log("Label: cannot use the bitmap font %s", fntFile.c_str());
        return false;
    }
    resetFont();
    replaceRetained(m_bmConfig, config);
    replaceRetained(m_texture, texture);
    if (!m_blendSet)
        m_blendFunc =
            texture->hasPremultipliedAlpha() ? kBlendAlphaPremultiplied : kBlendAlphaNonPremultiplied;
    m_bmFontPath = fntFile;
    m_bmImageOffset = imageOffset;
    m_currentLabelType = LabelType::BMFont;
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(charMapFile);
    // Positive cell sizes are required because buildPasses divides by the width.
    if (!texture || itemWidth <= 0 || itemHeight <= 0) {
        log("Label: cannot use the character map %s", charMapFile.c_str());
        return false;
    }
    resetFont();
    replaceRetained(m_texture, texture);
    if (!m_blendSet)
        m_blendFunc =
            texture->hasPremultipliedAlpha() ? kBlendAlphaPremultiplied : kBlendAlphaNonPremultiplied;
    m_charMapItemWidth = itemWidth;
    m_charMapItemHeight = itemHeight;
    m_charMapStartChar = startChar;
    m_currentLabelType = LabelType::CharMap;
    return true;
}

void Label::setSystemFontName(const std::string& font) {
    // Nothing changes when the same font is already loaded.
    if (m_currentLabelType == LabelType::SystemFont && font == m_systemFont && hasAtlas()) return;
    const std::string path = FontLibrary::shared()->resolveFontPath(font);
    if (!useTrueTypeAtlas(path, m_systemFontSize)) {
        log("Label: the system font %s does not open", font.c_str());
        return;
    }
    // The requested name is kept, not the resolved path, so getFontName returns what was asked for
    // even when the default font stands in.
    m_systemFont = font;
    m_currentLabelType = LabelType::SystemFont;
}

void Label::setSystemFontSize(float size) {
    if (size <= 0) return;
    // Stored for any label type, so a later switch to a system font uses it.
    m_systemFontSize = size;
    if (m_currentLabelType != LabelType::SystemFont) return;
    useTrueTypeAtlas(FontLibrary::shared()->resolveFontPath(m_systemFont), size);
}

// The name decides the kind of font: a .fnt ending means a bitmap font, a file FreeType can open
// means TTF, and the rest is treated as a system font name.
void Label::setFontName(const std::string& name) {
    if (endsWith(name, ".fnt")) {
        setBitmapFontFile(name);
        return;
    }
    if (FontLibrary::shared()->canOpen(name)) {
        TTFConfig config = m_fontConfig;
        config.fontFilePath = name;
        // A label that was not TTF carries its present size over, as the stored config may hold an
        // unrelated one.
        if (m_currentLabelType != LabelType::TTF) config.fontSize = getFontSize();
        setTTFConfig(config);
        return;
    }
    setSystemFontName(name);
}

std::string Label::getFontName() const {
    switch (m_currentLabelType) {
    case LabelType::TTF:
        return m_fontConfig.fontFilePath;
    case LabelType::BMFont:
        return m_bmFontPath;
    case LabelType::SystemFont:
        return m_systemFont;
    case LabelType::CharMap:
        break;
    }
    return std::string();
}

void Label::setFontSize(float size) {
    if (m_currentLabelType == LabelType::TTF) {
        TTFConfig config = m_fontConfig;
        config.fontSize = size;
        setTTFConfig(config);
    } else if (m_currentLabelType == LabelType::SystemFont) {
        setSystemFontSize(size);
    } else {
        // Bitmap fonts and character maps are not scaled by this. The value is just kept for
        // getFontSize and for a later change to a TTF font.
        m_otherFontSize = size;
    }
}

float Label::getFontSize() const {
    if (m_currentLabelType == LabelType::TTF) return m_fontConfig.fontSize;
    if (m_currentLabelType == LabelType::SystemFont) return m_systemFontSize;
    return m_otherFontSize;
}

// --- text and layout ---

void Label::setString(const std::string& text) {
    if (text == m_utf8Text) return;
    m_utf8Text = text;
    m_contentDirty = true;
}

unsigned Label::getStringNumLines() {
    // The count comes from the layout, so pending changes are laid out first.
    updateContent();
    return m_lineCount;
}

void Label::setTextColor(const Color4B& color) {
    // No new layout is needed, because draw recolours the quads each time.
    m_textColor = color;
}

void Label::setDimensions(float width, float height) {
    if (width == m_labelDimensions.width && height == m_labelDimensions.height) return;
    m_labelDimensions = Size(width, height);
    m_contentDirty = true;
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == m_hAlignment && v == m_vAlignment) return;
    m_hAlignment = h;
    m_vAlignment = v;
    m_contentDirty = true;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    m_lineBreakWithoutSpaces = breakWithoutSpace;
    m_contentDirty = true;
}

// --- effects ---

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    // Outline and glow use special atlases; disableEffect goes back to the plain one before the
    // shadow takes over.
    if (m_currLabelEffect == LabelEffect::Outline || m_currLabelEffect == LabelEffect::Glow) disableEffect();
    m_currLabelEffect = LabelEffect::Shadow;
    m_shadowColor3B = {color.r, color.g, color.b};
    m_shadowOpacity = color.a / 255.f;
    m_shadowOffset = offset;
    m_shadowBlurRadius = std::max(0, blurRadius);
    // The offset and blur are built into the shadow quads, so changing them means building again.
    m_contentDirty = true;
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    setEffectColorValue(color);
    // A size of 0 or less keeps the size set earlier, or 1 if there was none.
    if (outlineSize > 0) m_outlineSize = outlineSize;
    if (m_outlineSize <= 0) m_outlineSize = 1;
    // Set before the atlas is requested, since useTrueTypeAtlas reads the effect to choose the
    // outline width.
    m_currLabelEffect = LabelEffect::Outline;
    if (m_currentLabelType == LabelType::TTF) {
        TTFConfig config = m_fontConfig;
        config.outlineSize = m_outlineSize;
        setTTFConfig(config);
    } else if (m_currentLabelType == LabelType::SystemFont) {
        useTrueTypeAtlas(FontLibrary::shared()->resolveFontPath(m_systemFont), m_systemFontSize);
    }
    m_contentDirty = true;
}

void Label::enableGlow(const Color4B& color) {
    const bool hadOutline = m_currLabelEffect == LabelEffect::Outline;
    setEffectColorValue(color);
    m_currLabelEffect = LabelEffect::Glow;
    if (m_currentLabelType == LabelType::TTF) {
        useTrueTypeAtlas(m_fontConfig.fontFilePath, m_fontConfig.fontSize);
        // Otherwise a later setFontSize would pass the old outline size to setTTFConfig and switch
        // the glow back to an outline.
        if (hadOutline) m_fontConfig.outlineSize = 0;
    } else if (m_currentLabelType == LabelType::SystemFont) {
        useTrueTypeAtlas(FontLibrary::shared()->resolveFontPath(m_systemFont), m_systemFontSize);
    }
    m_contentDirty = true;
}

void Label::disableEffect() {
    const LabelEffect was = m_currLabelEffect;
    m_currLabelEffect = LabelEffect::Normal;
    // A shadow is drawn from the plain atlas, so ending it needs no change of atlas.
    if (was == LabelEffect::Outline || was == LabelEffect::Glow) {
        if (m_currentLabelType == LabelType::TTF) {
            m_fontConfig.outlineSize = 0;
            useTrueTypeAtlas(m_fontConfig.fontFilePath, m_fontConfig.fontSize);
        } else if (m_currentLabelType == LabelType::SystemFont) {
            useTrueTypeAtlas(FontLibrary::shared()->resolveFontPath(m_systemFont), m_systemFontSize);
        }
    }
    m_contentDirty = true;
}

void Label::setEffectColorValue(const Color4B& color) {
    m_effectColor = color;
    m_effectColorF = Color4F(color);
}

void Label::setShadowColorValue(const Color3B& color, float opacity) {
    m_shadowColor3B = color;
    m_shadowOpacity = opacity;
}

void Label::releaseReusedLetter() {
    // The quads go now and are rebuilt by the next updateContent.
    m_passes.clear();
    m_contentDirty = true;
}

// --- building the glyphs ---

const Size& Label::getContentSize() {
    // The size follows from the text, so asking for it may run the whole layout.
    updateContent();
    return Node::getContentSize();
}

// Fills m_metrics and m_kerning in step with the text, one entry per character. Line breaks and
// characters without a glyph keep the default entry, so the indices still match the text when the
// layout reads them.
void Label::collectMetrics(const std::u32string& text) {
    const size_t n = text.size();
    m_metrics.assign(n, LetterMetrics());
    m_kerning.assign(n, 0.f);
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        if (c == '\n' || c == '\r') continue;
        if (m_fontAtlas) {
            const FontLetterDefinition* def = m_fontAtlas->letter(c);
            if (!def) continue;
            m_metrics[i] = {true, def->width, def->height, def->offsetX, def->offsetY, def->xAdvance};
            // Entry i is the adjustment between characters i - 1 and i, hence none for the first.
            // Atlases with an outline go without kerning.
            if (i > 0 && m_fontAtlas->getOutline() == 0) m_kerning[i] = m_fontAtlas->kerning(text[i - 1], c);
        } else if (m_bmConfig) {
            const BitmapFontChar* def = m_bmConfig->charFor(c);
            if (!def) {
                log("Label: %s has no glyph %u; skipped", m_bmFontPath.c_str(), static_cast<unsigned>(c));
                continue;
            }
            m_metrics[i] = {true,
                            float(def->width),
                            float(def->height),
                            float(def->xOffset),
                            float(def->yOffset),
                            float(def->xAdvance)};
            if (i > 0) m_kerning[i] = float(m_bmConfig->kerningAmount(text[i - 1], c));
        } else if (m_texture) {
            // Character maps have one width for all characters, which serves as the advance too.
            const float w = float(m_charMapItemWidth), h = float(m_charMapItemHeight);
            m_metrics[i] = {true, w, h, 0, 0, w};
        }
    }
}

// Adds a quad to the pass with the same role, page and texture, or starts one. Each pass is one
// drawTextureQuads call, so this grouping keeps the number of draw calls low. x and y are the
// quad's lower left corner.
void Label::addQuad(Role role, FontAtlas* atlas, int page, Texture2D* texture, const Rect& rect, float x,
                    float y) {
    auto it = std::find_if(m_passes.begin(), m_passes.end(), [&](const Pass& p) {
        return p.role == role && p.atlas == atlas && p.page == page && p.texture == texture;
    });
    if (it == m_passes.end()) {
        m_passes.push_back(Pass{role, atlas, page, texture, {}});
        it = m_passes.end() - 1;
    }
    // An atlas page may have no texture yet at this point, so its fixed page size is used to scale
    // the coordinates.
    const float texW = atlas ? float(FontAtlas::kPageSize) : float(texture->getPixelsWide());
    const float texH = atlas ? float(FontAtlas::kPageSize) : float(texture->getPixelsHigh());
    const float l = rect.origin.x / texW, r = (rect.origin.x + rect.size.width) / texW;
    const float t = rect.origin.y / texH, b = (rect.origin.y + rect.size.height) / texH;
    const float x2 = x + rect.size.width, y2 = y + rect.size.height;
    V3F_C4B_T2F_Quad q;
    // Image rows run downwards, so the lower corners take the larger texture coordinate b.
    q.bl = {{x, y, 0}, {}, {l, b}};
    q.br = {{x2, y, 0}, {}, {r, b}};
    q.tl = {{x, y2, 0}, {}, {l, t}};
    q.tr = {{x2, y2, 0}, {}, {r, t}};
    it->quads.push_back(q);
}

void Label::buildPasses(const std::u32string& text) {
    m_passes.clear();
    // The effect alone is not enough: bitmap fonts and character maps have no stroked glyphs to
    // draw.
    const bool outline =
        m_currLabelEffect == LabelEffect::Outline && m_fontAtlas && m_fontAtlas->getOutline() > 0;
    for (const PlacedLetter& p : m_layout.letters) {
        const char32_t c = text[p.index];
        if (m_fontAtlas) {
            const FontLetterDefinition* def = m_fontAtlas->letter(c);
            if (!def) continue;
            addQuad(Role::Fill, m_fontAtlas, def->page, nullptr,
                    Rect(def->u, def->v, def->width, def->height), p.x, p.y);
            // Other glyphs of the letter share its pen and baseline.
            const float penX = p.x - def->bearingX, baseline = p.y + def->height - def->bearingY;
            // Stroked glyphs have larger boxes, so they are aligned by pen and baseline. A fill at
            // (12, 5) with height 10 and bearings (1, 8) gives pen 11 and baseline 7. Its outline
            // of 2, with bearings (-1, 10) and height 14, lands at (10, 3), two pixels out on both
            // axes.
            auto placeGlyph = [&](Role role, FontAtlas* atlas, const FontLetterDefinition* g) {
                if (!g || g->width <= 0) return;
                addQuad(role, atlas, g->page, nullptr, Rect(g->u, g->v, g->width, g->height),
                        penX + g->bearingX, baseline + g->bearingY - g->height);
            };
            if (outline) placeGlyph(Role::Outline, m_fontAtlas, m_fontAtlas->letter(c, true));
            // The glow is the outline glyph of the second atlas, whose outline width is the glow
            // width.
            if (m_glowAtlas) placeGlyph(Role::Glow, m_glowAtlas, m_glowAtlas->letter(c, true));
        } else if (m_bmConfig) {
            const BitmapFontChar* def = m_bmConfig->charFor(c);
            // The offset moves the source rectangle in the image, not the letter on its line.
            const Rect rect(float(def->x) + m_bmImageOffset.x, float(def->y) + m_bmImageOffset.y,
                            float(def->width), float(def->height));
            addQuad(Role::Fill, nullptr, 0, m_texture, rect, p.x, p.y);
        } else if (m_texture) {
            // At least one column, so the division below holds for an image narrower than a cell.
            const int columns = std::max(1, m_texture->getPixelsWide() / m_charMapItemWidth);
            // The difference is cut to a byte. With start character 32 and 16 columns, 'A' (65) is
            // cell 33, found in column 1 of row 2.
            const int cell = static_cast<unsigned char>(static_cast<int>(c) - m_charMapStartChar);
            const Rect rect(float(cell % columns * m_charMapItemWidth),
                            float(cell / columns * m_charMapItemHeight), float(m_charMapItemWidth),
                            float(m_charMapItemHeight));
            addQuad(Role::Fill, nullptr, 0, m_texture, rect, p.x, p.y);
        }
    }
    if (m_currLabelEffect != LabelEffect::Shadow) return;
    // The shadow: the fill quads moved by the offset, several copies
    // around it when blurred.
    std::vector<Pass> shadows;
    // Collected in a separate vector, because adding to m_passes inside this loop would invalidate
    // its iterators.
    for (const Pass& fill : m_passes) {
        Pass shadow{Role::Shadow, fill.atlas, fill.page, fill.texture, {}};
        const int taps = m_shadowBlurRadius > 0 ? 8 : 1;
        for (int k = 0; k < taps; ++k) {
            // With offset (2, -2) and radius 3, the first copy moves by (5, -2) and the fifth by
            // about (4.1, 0.1).
            const float dx =
                m_shadowOffset.width + (taps > 1 ? kBlurTaps[k][0] * float(m_shadowBlurRadius) : 0);
            const float dy =
                m_shadowOffset.height + (taps > 1 ? kBlurTaps[k][1] * float(m_shadowBlurRadius) : 0);
            // The quad is copied, so the fill itself stays in place.
            for (V3F_C4B_T2F_Quad q : fill.quads) {
                for (V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                    v->vertices.x += dx;
                    v->vertices.y += dy;
                }
                shadow.quads.push_back(q);
            }
        }
        shadows.push_back(std::move(shadow));
    }
    m_passes.insert(m_passes.begin(), std::make_move_iterator(shadows.begin()),
                    std::make_move_iterator(shadows.end()));
}

void Label::updateContent() {
    if (!m_contentDirty) return;
    // A label given no font draws in the system font.
    if (m_currentLabelType == LabelType::SystemFont && !m_fontAtlas)
        useTrueTypeAtlas(FontLibrary::shared()->resolveFontPath(m_systemFont), m_systemFontSize);
    // Cleared after the font is loaded, because useTrueTypeAtlas sets the flag again through
    // dropTextures.
    m_contentDirty = false;
    const std::u32string text = utf8ToUtf32(m_utf8Text);
    // Letters must be in the atlas before collectMetrics and buildPasses, whose lookups do not
    // rasterise anything.
    if (m_fontAtlas) m_fontAtlas->prepareLetters(text);
    if (m_glowAtlas) m_glowAtlas->prepareLetters(text);
    collectMetrics(text);
    TextLayoutSettings settings;
    settings.maxWidth = m_labelDimensions.width;
    settings.boxHeight = m_labelDimensions.height;
    settings.hAlignment = m_hAlignment;
    settings.vAlignment = m_vAlignment;
    settings.breakWithoutSpace = m_lineBreakWithoutSpaces;
    if (m_fontAtlas)
        settings.lineHeight = m_fontAtlas->getLineHeight();
    else if (m_bmConfig)
        settings.lineHeight = float(m_bmConfig->getLineHeight());
    else
        settings.lineHeight = float(m_charMapItemHeight);
    // Works from the metrics alone, so the three kinds of font share one layout.
    layoutText(text, m_metrics, m_kerning, settings, m_layout);
    m_lineCount = m_layout.lineCount;
    buildPasses(text);
    Node::setContentSize(m_layout.contentSize);
}

// Counts what was built last; a change still waiting for updateContent does not show.
size_t Label::quadCount() const {
    size_t n = 0;
    for (const Pass& p : m_passes)
        n += p.quads.size();
    return n;
}

// --- drawing ---

Color4B Label::colorFor(Role role) const {
    // Node colour and opacity include what parents pass down. Each role mixes them in its own way:
    // shadow, glow and outline keep their own colour and take just the node's opacity.
    const Color3B node = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    const bool premultiplied = m_blendFunc == kBlendAlphaPremultiplied;
    auto make = [&](Color3B c, uint8_t a) { return drawColor(c, a, premultiplied); };
    switch (role) {
    case Role::Shadow:
        // Blurred copies overlap and add up, so each gets a third of the opacity: 0.5 becomes 128,
        // then 42.
        return make(m_shadowColor3B, mul(static_cast<uint8_t>(std::lround(m_shadowOpacity * 255) /
                                                              (m_shadowBlurRadius > 0 ? 3 : 1)),
                                         opacity));
    case Role::Glow:
        // Half the effect's alpha keeps the halo fainter than an outline: 255 becomes 127.
        return make({m_effectColor.r, m_effectColor.g, m_effectColor.b}, mul(m_effectColor.a / 2, opacity));
    case Role::Outline:
        return make({m_effectColor.r, m_effectColor.g, m_effectColor.b}, mul(m_effectColor.a, opacity));
    case Role::Fill:
        break;
    }
    // The text colour applies to atlas glyphs, which are white in the page. Bitmap fonts and
    // character maps are tinted by the node colour alone.
    if (m_fontAtlas)
        return make({mul(m_textColor.r, node.r), mul(m_textColor.g, node.g), mul(m_textColor.b, node.b)},
                    mul(m_textColor.a, opacity));
    return make(node, opacity);
}

void Label::draw() {
    updateContent();
    if (m_passes.empty()) return;
    // updateContent may just have added glyphs, after the upload at the start of the frame.
    // Without this their pages would be drawn stale or have no texture.
    if (m_fontAtlas) m_fontAtlas->updateTextures();
    if (m_glowAtlas) m_glowAtlas->updateTextures();
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    NodeDraw::useProgram(program, m_blendFunc);
    // Roles are drawn from back to front over the whole text, so one letter's shadow or outline
    // does not cover the fill of its neighbour.
    for (Role role : {Role::Shadow, Role::Glow, Role::Outline, Role::Fill}) {
        const Color4B color = colorFor(role);
        for (Pass& pass : m_passes) {
            if (pass.role != role) continue;
            // Written at each draw, so colour and opacity changes show without building the quads
            // again.
            for (V3F_C4B_T2F_Quad& q : pass.quads)
                setQuadColor(q, color);
            // Looked up now and not stored in the pass, since the page's texture may have been
            // created by the upload above.
            Texture2D* texture = pass.atlas ? pass.atlas->getTexture(pass.page) : pass.texture;
            drawTextureQuads(texture, pass.quads.data(), pass.quads.size());
        }
    }
}

} // namespace engine
