/*
 * Draws a text as one row of equal cells cut from an image. Both initWithString overloads set up
 * the tile atlas, then the start character, then call setString, which makes room in the atlas and
 * has updateAtlasValues write one quad per byte of the text. Because bytes are counted, a
 * multi-byte UTF-8 character takes several cells.
 */
#include "engine/label/CharMapLabel.h"

#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureAtlas.h"

namespace engine {

CharMapLabel* CharMapLabel::create(const std::string& text, const std::string& charMapFile,
                                   unsigned itemWidth, unsigned itemHeight, unsigned char startChar) {
    auto* label = new CharMapLabel();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool CharMapLabel::initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                  unsigned itemHeight, unsigned char startChar) {
    if (!initWithTileFile(charMapFile, itemWidth, itemHeight, static_cast<unsigned>(text.size())))
        return false;
    // Set before setString, which already works out cells from it.
    m_cMapStartChar = startChar;
    setString(text);
    return true;
}

bool CharMapLabel::initWithString(const std::string& text, Texture2D* texture, unsigned itemWidth,
                                  unsigned itemHeight, unsigned char startChar) {
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned>(text.size()))) return false;
    m_cMapStartChar = startChar;
    setString(text);
    return true;
}

void CharMapLabel::setString(const std::string& text) {
    if (!m_pTextureAtlas) return;
    // The atlas must have room before updateAtlasValues writes quads up to index size - 1.
    if (text.size() > m_pTextureAtlas->getCapacity()) m_pTextureAtlas->resizeCapacity(text.size());
    m_sString = text;
    updateAtlasValues();
    setContentSize(Size(float(text.size() * m_uItemWidth), float(m_uItemHeight)));
    m_uQuadsToDraw = text.size();
}

void CharMapLabel::updateAtlasValues() {
    if (!getTexture() || m_uItemsPerRow == 0) return;
    m_pTextureAtlas->removeAllQuads();
    // The difference is cut to a byte: with start character 32, 'A' (65) gives cell 33, while
    // character 31 wraps round to cell 255.
    for (size_t i = 0; i < m_sString.size(); ++i)
        updateCellQuad(
            i, static_cast<unsigned char>(static_cast<unsigned char>(m_sString[i]) - m_cMapStartChar));
}

void CharMapLabel::updateCellQuad(size_t index, unsigned cell) {
    Texture2D* texture = getTexture();
    const float textureW = float(texture->getPixelsWide()), textureH = float(texture->getPixelsHigh());
    const float itemW = float(m_uItemWidth), itemH = float(m_uItemHeight);
    // With 16 cells per row, cell 33 lies in row 2, column 1.
    const float row = float(cell / m_uItemsPerRow), column = float(cell % m_uItemsPerRow);
    const float left = column * itemW / textureW, right = left + itemW / textureW;
    const float top = row * itemH / textureH, bottom = top + itemH / textureH;
    const float x = float(index) * itemW;
    V3F_C4B_T2F_Quad quad;
    // Image rows run downwards and y runs upwards, so the cell's top edge goes to y = itemH.
    quad.tl = {{x, itemH, 0}, {}, {left, top}};
    quad.tr = {{x + itemW, itemH, 0}, {}, {right, top}};
    quad.bl = {{x, 0, 0}, {}, {left, bottom}};
    quad.br = {{x + itemW, 0, 0}, {}, {right, bottom}};
    m_pTextureAtlas->updateQuad(quad, index);
}

} // namespace engine
