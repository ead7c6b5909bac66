#pragma once

#include "engine/base/Color.h"
#include "engine/scene/ColorNode.h"

#include <string>

namespace engine {

class Texture2D;
class TextureAtlas;

// Cells of one texture drawn as quads of a texture atlas: the cell size,
// cells per row and column, and how many quads draw. Subclasses fill the
// quads (updateAtlasValues); their vertex colours are set at drawing, from
// the node's displayed colour and opacity.
class AtlasNode : public ColorNode {
public:
    AtlasNode() = default;
    ~AtlasNode() override;

    // False (with a log line) when the image cannot be loaded.
    bool initWithTileFile(const std::string& file, unsigned itemWidth, unsigned itemHeight,
                          unsigned itemsToRender);
    bool initWithTexture(Texture2D* texture, unsigned itemWidth, unsigned itemHeight, unsigned itemsToRender);

    virtual void updateAtlasValues() {}
    void draw() override;

    TextureAtlas* getTextureAtlas() const { return m_pTextureAtlas; }
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    unsigned getItemWidth() const { return m_uItemWidth; }
    unsigned getItemHeight() const { return m_uItemHeight; }
    unsigned getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned getItemsPerColumn() const { return m_uItemsPerColumn; }
    void setItemsPerRow(unsigned items) { m_uItemsPerRow = items; }
    void setItemWidth(unsigned width) { m_uItemWidth = width; }
    void setItemHeight(unsigned height) { m_uItemHeight = height; }
    size_t getQuadsToDraw() const { return m_uQuadsToDraw; }
    void setQuadsToDraw(size_t count) { m_uQuadsToDraw = count; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

protected:
    void calculateMaxItems();

    TextureAtlas* m_pTextureAtlas = nullptr; // retained
    unsigned m_uItemWidth = 0;
    unsigned m_uItemHeight = 0;
    unsigned m_uItemsPerRow = 0;
    unsigned m_uItemsPerColumn = 0;
    size_t m_uQuadsToDraw = 0;
    BlendFunc m_blendFunc = kBlendAlphaPremultiplied;
};

} // namespace engine
