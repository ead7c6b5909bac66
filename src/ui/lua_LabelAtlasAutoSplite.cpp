/*
 * Lays out and draws a label whose glyphs differ in width, cut from an image in which columns of a
 * separator colour divide the glyphs. Initialisation decodes the image, measures a column range
 * for each glyph and then hands the file to the base label. A new text goes through setString,
 * which works out the x offsets and then has updateAtlasValues build the textured quads. Both turn
 * a character into its place in the key string and use that as an index into the measured ranges,
 * so the keys must follow the left-to-right order of the glyphs.
 */
#include "src/ui/lua_LabelAtlasAutoSplite.h"

#include "engine/sprite/Image.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureAtlas.h"
#include "src/binding/NodeMethods.h"
#include "src/ui/lua_LabelAtlas.h"
#include "src/ui/lua_LabelSupport.h"

const char lua_LabelAtlasAutoSplite::className[] = "LabelAtlasAutoSplite";

Lunar<lua_LabelAtlasAutoSplite>::RegType lua_LabelAtlasAutoSplite::methods[] = {
    LUA_NODE_METHODS,
    {"initWithString", &lua_LabelAtlasAutoSplite::initWithString},
    {"setString", &lua_LabelAtlasAutoSplite::setString},
    {"getString", &lua_LabelAtlasAutoSplite::getString},
    {"setOpacity", &lua_LabelAtlasAutoSplite::setOpacity},
    {"getOpacity", &lua_LabelAtlasAutoSplite::getOpacity},
    {nullptr, nullptr},
};

namespace {

// Pixel (x, 0) as four bytes (RGB images read with an opaque alpha).
std::uint32_t topPixel(const engine::Image& image, int x) {
    const int channels = image.getChannels();
    // Pixel x starts at byte x * channels, so pixel 5 of an RGB image starts at byte 15. Three
    // colour bytes are read, which is why initWithString_ refuses images with fewer than 3
    // channels.
    const std::uint8_t* p = image.getData().data() + static_cast<size_t>(x) * channels;
    const std::uint8_t a = channels == 4 ? p[3] : 255;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | a;
}

} // namespace

lua_LabelAtlasAutoSplite::lua_LabelAtlasAutoSplite(lua_State* L) {
    // First: an argument error leaves the constructor at once.
    autorelease();
    initWithString(L);
}

size_t lua_LabelAtlasAutoSplite::getKeysIndex(char c) const {
    // A character missing from the keys gets index 0 and so shows the first glyph; a key listed
    // twice is found at its first place.
    const size_t i = m_sKeys.find(c);
    return i == std::string::npos ? 0 : i;
}

bool lua_LabelAtlasAutoSplite::initWithString_(const std::string& text, const std::string& imageFile,
                                               const std::string& keyString) {
    if (keyString.empty()) return false;
    engine::Image image;
    if (!image.initWithImageFile(imageFile) || image.getWidth() <= 0 || image.getChannels() < 3) return false;
    // Keys and ranges are set before the base initialisation receives the text, because setString
    // and updateAtlasValues read both to lay it out.
    m_sKeys = keyString;
    initSpliteData(image);
    // An even share of the width is only a nominal cell size: updateAtlasValues replaces it with
    // the measured width of each glyph it draws.
    const auto itemWidth = static_cast<unsigned>(image.getWidth()) / static_cast<unsigned>(keyString.size());
    if (!engine::CharMapLabel::initWithString(text, imageFile, itemWidth,
                                              static_cast<unsigned>(image.getHeight()), '0'))
        return false;
    setItemsPerRow(static_cast<unsigned>(keyString.size()));
    return true;
}

void lua_LabelAtlasAutoSplite::initSpliteData(const engine::Image& image) {
    if (!m_ranges.empty()) reportLabelCheck("");
    // Must be set before the search, which compares pixels with it.
    m_separator = topPixel(image, 0);
    int start = 0;
    int end = image.getWidth();
    while (searchNextRange(image, start, end)) {
        // The run covers columns start to end - 1. One column is dropped on each side, and the
        // second value is exclusive: a run in columns 1 to 10 has start 1 and end 11 and gives (2,
        // 10), 8 pixels wide.
        m_ranges.emplace_back(start + 1, end - 1);
        // Here end is the separator column that closed the run, so the search resumes one past it.
        // The limit is reset as well, because the search narrowed it.
        start = end + 1;
        end = image.getWidth();
    }
}

// On success start and end are narrowed to the run, with end exclusive; on false both keep their
// values. A run that reaches the limit without a closing separator still counts and leaves end as
// it was.
bool lua_LabelAtlasAutoSplite::searchNextRange(const engine::Image& image, int& start, int& end) const {
    if (image.getData().empty() || start >= image.getWidth()) return false;
    int x = start;
    while (x < end && topPixel(image, x) == m_separator)
        ++x;
    if (x >= end) return false;
    start = x;
    for (; x < end; ++x) {
        if (topPixel(image, x) == m_separator) {
            end = x;
            return true;
        }
    }
    return true;
}

void lua_LabelAtlasAutoSplite::setString(const std::string& text) {
    if (!m_pTextureAtlas) return;
    // Character i is written to quad slot i, so the atlas needs room for the whole text before the
    // quads are built.
    if (m_pTextureAtlas->getCapacity() < text.size()) m_pTextureAtlas->resizeCapacity(text.size());
    m_sString = text;
    m_offsets.clear();
    int x = 0;
    for (char c : text) {
        const size_t k = getKeysIndex(c);
        // Stored before x advances, so it is the character's left edge: glyphs 8 and 5 pixels wide
        // get offsets 0 and 8, and the content width is 13.
        m_offsets.push_back(x);
        if (k < m_ranges.size()) x += m_ranges[k].second - m_ranges[k].first;
    }
    updateAtlasValues();
    engine::Texture2D* texture = getTexture();
    setContentSize(engine::Size(float(x), texture ? float(texture->getPixelsHigh()) : 0.f));
}

// Only the characters up to the first one without a measured glyph have
// quads; only those are drawn.
void lua_LabelAtlasAutoSplite::updateAtlasValues() {
    engine::Texture2D* texture = getTexture();
    // Cleared before the early return, so that without a texture no earlier quads are counted for
    // drawing.
    m_uQuadsToDraw = 0;
    if (!texture || !m_pTextureAtlas) return;
    m_pTextureAtlas->removeAllQuads();
    const float textureW = float(texture->getPixelsWide()), textureH = float(texture->getPixelsHigh());
    for (size_t i = 0; i < m_sString.size() && i < m_offsets.size(); ++i) {
        const auto k = static_cast<unsigned char>(getKeysIndex(m_sString[i]));
        if (k >= m_ranges.size()) break;
        const auto [a, b] = m_ranges[k];
        m_uItemWidth = static_cast<unsigned>(b - a);
        m_uItemHeight = static_cast<unsigned>(textureH);
        // Columns become fractions of the texture width: the range (2, 10) in a texture 64 pixels
        // wide runs from 0.03125 to 0.15625. Vertically the full height is used, with 0 at the top
        // edge.
        const float left = float(a) / textureW, right = float(b) / textureW;
        const float x1 = float(m_offsets[i]), x2 = x1 + float(b - a);
        engine::V3F_C4B_T2F_Quad quad;
        quad.tl = {{x1, textureH, 0}, {}, {left, 0}};
        quad.tr = {{x2, textureH, 0}, {}, {right, 0}};
        quad.bl = {{x1, 0, 0}, {}, {left, 1}};
        quad.br = {{x2, 0, 0}, {}, {right, 1}};
        m_pTextureAtlas->updateQuad(quad, i);
        m_uQuadsToDraw = i + 1;
    }
}

int lua_LabelAtlasAutoSplite::getObject(lua_State* L) {
    lua_pushlightuserdata(L, static_cast<engine::Node*>(this));
    return 1;
}

int lua_LabelAtlasAutoSplite::pushMeToLua(lua_State* L) {
    Lunar<lua_LabelAtlasAutoSplite>::push(L, this, false);
    return 1;
}

int lua_LabelAtlasAutoSplite::initWithString(lua_State* L) {
    initWithString_(lua_LabelAtlas::textArgument(L, 1), lua_LabelAtlas::textArgument(L, 2),
                    lua_LabelAtlas::textArgument(L, 3));
    return 0;
}

int lua_LabelAtlasAutoSplite::setString(lua_State* L) {
    setString(lua_LabelAtlas::textArgument(L, 1));
    return 0;
}

int lua_LabelAtlasAutoSplite::getString(lua_State* L) {
    lua_pushstring(L, m_sString.c_str());
    return 1;
}

int lua_LabelAtlasAutoSplite::setOpacity(lua_State* L) {
    engine::CharMapLabel::setOpacity(scriptByte(luaL_checknumber(L, 1)));
    return 0;
}

int lua_LabelAtlasAutoSplite::getOpacity(lua_State* L) {
    lua_pushnumber(L, engine::CharMapLabel::getOpacity());
    return 1;
}
