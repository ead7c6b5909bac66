/*
 * Draws the first quads of a texture atlas in one colour and blend mode. Both init paths end in
 * initWithTexture, which builds the atlas, picks the blending from the texture's alpha format and
 * counts the whole cells that fit the texture. The number of quads to draw starts at zero, so draw
 * does nothing until that number is raised through setQuadsToDraw. Colours are written into the
 * atlas's own quads on each draw, so a colour change needs no refill of the quads.
 */
#include "engine/label/AtlasNode.h"

#include "engine/base/Log.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/QuadDraw.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureAtlas.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>

namespace engine {

AtlasNode::~AtlasNode() {
    if (m_pTextureAtlas) m_pTextureAtlas->release();
}

bool AtlasNode::initWithTileFile(const std::string& file, unsigned itemWidth, unsigned itemHeight,
                                 unsigned itemsToRender) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        log("AtlasNode: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, itemWidth, itemHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, unsigned itemWidth, unsigned itemHeight,
                                unsigned itemsToRender) {
    if (!ColorNode::init()) return false;
    m_uItemWidth = itemWidth;
    m_uItemHeight = itemHeight;
    m_uQuadsToDraw = 0;
    auto* atlas = new TextureAtlas();
    // At least one quad is asked for, even when itemsToRender is 0.
    atlas->initWithTexture(texture, std::max(1u, itemsToRender));
    if (m_pTextureAtlas) m_pTextureAtlas->release();
    m_pTextureAtlas = atlas;
    m_blendFunc =
        texture && texture->hasPremultipliedAlpha() ? kBlendAlphaPremultiplied : kBlendAlphaNonPremultiplied;
    m_bOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
    // Reads the texture through m_pTextureAtlas, so the new atlas must be in place first.
    calculateMaxItems();
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    return true;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    if (!texture || m_uItemWidth == 0 || m_uItemHeight == 0) {
        m_uItemsPerRow = m_uItemsPerColumn = 0;
        return;
    }
    // Whole cells only: a texture 100 pixels wide with cells of 32 gives 3 per row, and the last 4
    // pixels stay unused.
    m_uItemsPerRow = static_cast<unsigned>(texture->getPixelsWide()) / m_uItemWidth;
    m_uItemsPerColumn = static_cast<unsigned>(texture->getPixelsHigh()) / m_uItemHeight;
}

Texture2D* AtlasNode::getTexture() const {
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (m_pTextureAtlas) m_pTextureAtlas->setTexture(texture);
    calculateMaxItems();
}

void AtlasNode::draw() {
    if (!m_pTextureAtlas || m_uQuadsToDraw == 0) return;
    // The wanted count may be larger than what the atlas holds; the smaller of the two bounds the
    // colour loop below.
    const size_t count = std::min(m_uQuadsToDraw, m_pTextureAtlas->getTotalQuads());
    if (count == 0) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    const Color4B color = drawColor(getDisplayedColor(), getDisplayedOpacity(), m_bOpacityModifyRGB);
    V3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    for (size_t i = 0; i < count; ++i)
        setQuadColor(quads[i], color);
    NodeDraw::useProgram(program, m_blendFunc);
    m_pTextureAtlas->drawNumberOfQuads(count, 0);
}

} // namespace engine
