#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour: a quad of the layer's size whose corner
// colours follow the displayed colour and opacity.
class LayerColor : public Layer {
public:
    LayerColor() = default;

    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    // Window-sized.
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    // Draws the quad with "ShaderPositionColor" and the blend function.
    void draw() override;

    // The size setters refresh the quad.
    void setContentSize(const Size& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    const BlendFunc& getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_tBlendFunc = blend; }

    // Quad corners in the order bottom-left, bottom-right, top-left, top-right.
    const Vertex3F* getSquareVertices() const { return m_squareVertices; }
    const Color4F* getSquareColors() const { return m_squareColors; }

protected:
    // Recomputes the corner colours from the displayed colour and opacity.
    virtual void updateColor();

    Vertex3F m_squareVertices[4];
    Color4F m_squareColors[4];
    BlendFunc m_tBlendFunc = kBlendAlphaNonPremultiplied;
};

} // namespace engine
