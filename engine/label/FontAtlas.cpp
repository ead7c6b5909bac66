/*
 * Packs rasterised glyphs into square RGBA pages and remembers where each one lies. prepareLetters
 * must see a text before letter can find its glyphs; it calls addLetter, which gets the bitmap
 * from FontLibrary, a place from reserve, and writes the page pixels in memory. The GL textures
 * lag behind until updateTextures runs, so a letter may be known while getTexture still gives null
 * for its page.
 */
#include "engine/label/FontAtlas.h"

#include "engine/base/Log.h"
#include "engine/label/FontLibrary.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/sprite/Texture2D.h"

#include <cmath>

namespace engine {

namespace {
// Pixels kept free around a glyph, half on each side, so that sampling at its edge does not pick
// up a neighbour.
constexpr int kPadding = 2;

// Pages hold white with the glyph coverage as alpha (not premultiplied).
std::vector<std::uint8_t> clearPage() {
    std::vector<std::uint8_t> pixels(size_t(FontAtlas::kPageSize) * FontAtlas::kPageSize * 4, 255);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    return pixels;
}

// The code point fills the low 32 bits and the outline flag sits at bit 32, so the fill and
// outline glyphs of one character are separate entries: outlined 'A' is 0x100000041.
std::uint64_t letterKey(char32_t c, bool outlineGlyph) {
    return (static_cast<std::uint64_t>(outlineGlyph) << 32) | c;
}
} // namespace

FontAtlas::FontAtlas(const std::string& fontPath, float size, float outline)
    : m_sFontPath(fontPath), m_fSize(size), m_fOutline(outline) {}

FontAtlas::~FontAtlas() {
    for (Page& p : m_pages)
        if (p.texture) p.texture->release();
}

bool FontAtlas::init() {
    FaceMetrics metrics;
    if (!FontLibrary::shared()->faceMetrics(m_sFontPath, m_fSize, metrics)) return false;
    // The outline widens every glyph on both sides.
    m_fAscender = std::ceil(metrics.ascender) + m_fOutline;
    // With an outline of 2, an ascender of 14.3 becomes 17 and a line height of 17.5 becomes 22.
    m_fLineHeight = std::ceil(metrics.lineHeight) + 2 * m_fOutline;
    m_bHasKerning = true;
    return true;
}

// Letters that failed before are in the map too, marked not valid, so they are not rasterised
// again.
void FontAtlas::prepareLetters(const std::u32string& text) {
    for (char32_t c : text) {
        if (c == '\n' || c == '\r') continue;
        if (m_letters.find(letterKey(c, false)) == m_letters.end()) addLetter(c, false);
        if (m_fOutline > 0 && m_letters.find(letterKey(c, true)) == m_letters.end()) addLetter(c, true);
    }
}

// Fills a page in rows from the top, each as high as its tallest glyph. Returns false, leaving the
// pen as it was or at a new row, when the glyph is larger than a page or the last page is full.
bool FontAtlas::reserve(int width, int height, int& x, int& y) {
    if (width + kPadding > kPageSize || height + kPadding > kPageSize) return false;
    if (m_pages.empty()) m_pages.push_back(Page{clearPage()});
    // A glyph 20 wide at pen 500 needs 522 pixels, more than 512, so it starts the next row.
    if (m_penX + width + kPadding > kPageSize) {
        m_penX = 0;
        m_penY += m_rowHeight + kPadding;
        m_rowHeight = 0;
    }
    // Earlier pages are not searched for gaps; space is handed out from the last page.
    if (m_penY + height + kPadding > kPageSize) {
        if (static_cast<int>(m_pages.size()) >= kMaxPages) return false;
        m_pages.push_back(Page{clearPage()});
        m_penX = m_penY = m_rowHeight = 0;
    }
    x = m_penX + kPadding / 2;
    y = m_penY + kPadding / 2;
    m_penX += width + kPadding;
    m_rowHeight = std::max(m_rowHeight, height);
    return true;
}

void FontAtlas::addLetter(char32_t c, bool outlineGlyph) {
    // The entry is made before rasterising, so a character without a glyph is remembered as not
    // valid.
    FontLetterDefinition& def = m_letters[letterKey(c, outlineGlyph)];
    GlyphBitmap glyph;
    if (!FontLibrary::shared()->glyph(m_sFontPath, m_fSize, c, outlineGlyph ? m_fOutline : 0, glyph)) return;
    def.valid = true;
    def.xAdvance = glyph.advance + (m_fOutline > 0 ? 2 * m_fOutline : 0);
    def.width = float(glyph.width);
    def.height = float(glyph.height);
    // The pen moves the outline's width on both sides of a glyph.
    def.offsetX = float(glyph.left) + m_fOutline;
    // The bitmap's top is measured up from the baseline, and the line wants a distance down from
    // its top: ascender 17 and top 12 give 5.
    def.offsetY = m_fAscender - float(glyph.top);
    def.bearingX = float(glyph.left);
    def.bearingY = float(glyph.top);
    // Blank glyphs such as a space stay valid for their advance but take no room on a page.
    if (glyph.width == 0 || glyph.height == 0) return;
    int x = 0, y = 0;
    if (!reserve(glyph.width, glyph.height, x, y)) {
        if (!m_bFullLogged)
            log("FontAtlas: %s at %g is full; further letters are not drawn", m_sFontPath.c_str(), m_fSize);
        m_bFullLogged = true;
        def.valid = false;
        return;
    }
    // reserve places glyphs on the last page, so that is the page to record and write to.
    def.page = static_cast<int>(m_pages.size()) - 1;
    def.u = float(x);
    def.v = float(y);
    Page& page = m_pages.back();
    for (int row = 0; row < glyph.height; ++row)
        for (int col = 0; col < glyph.width; ++col) {
            const std::uint8_t a = glyph.coverage[size_t(row) * glyph.width + col];
            std::uint8_t* p = &page.pixels[(size_t(y + row) * kPageSize + x + col) * 4];
            p[3] = a;
        }
    page.dirty = true;
    m_bDirty = true;
}

// The pointer goes into the map and survives later insertions, as unordered_map does not move its
// elements.
const FontLetterDefinition* FontAtlas::letter(char32_t c, bool outlineGlyph) const {
    auto it = m_letters.find(letterKey(c, outlineGlyph));
    return it == m_letters.end() || !it->second.valid ? nullptr : &it->second;
}

float FontAtlas::kerning(char32_t first, char32_t second) const {
    return m_bHasKerning ? FontLibrary::shared()->kerning(m_sFontPath, m_fSize, first, second) : 0;
}

void FontAtlas::updateTextures() {
    if (!m_bDirty) return;
    for (Page& page : m_pages) {
        if (!page.dirty) continue;
        if (!page.texture) {
            page.texture = new Texture2D();
            page.texture->initWithData(page.pixels.data(), PixelFormat::RGBA8888, kPageSize, kPageSize,
                                       Size(float(kPageSize), float(kPageSize)));
        } else if (page.texture->getName() != 0) {
            GLState::bindTexture2D(page.texture->getName());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPageSize, kPageSize, GL_RGBA, GL_UNSIGNED_BYTE,
                            page.pixels.data());
        }
        page.dirty = false;
    }
    m_bDirty = false;
}

Texture2D* FontAtlas::getTexture(int page) const {
    return page >= 0 && page < static_cast<int>(m_pages.size()) ? m_pages[size_t(page)].texture : nullptr;
}

} // namespace engine
