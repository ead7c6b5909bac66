#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {

// A layer filled with a linear gradient from the start colour and opacity
// to the end ones along a vector (default (0, -1): top to bottom). With
// compressed interpolation (the default) a diagonal vector still reaches
// both colours at the corners.
class LayerGradient : public LayerColor {
public:
    LayerGradient() = default;

    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Point& vector);
    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Point& vector);
    using LayerColor::initWithColor;

    // The start colour is the layer's own colour.
    const Color3B& getStartColor() const { return m_realColor; }
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getEndColor() const { return m_endColor; }
    void setEndColor(const Color3B& color);
    uint8_t getStartOpacity() const { return m_cStartOpacity; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return m_cEndOpacity; }
    void setEndOpacity(uint8_t opacity);
    const Point& getVector() const { return m_alongVector; }
    void setVector(const Point& vector);
    bool isCompressedInterpolation() const { return m_bCompressedInterpolation; }
    void setCompressedInterpolation(bool compressed);

protected:
    void updateColor() override;

    Color3B m_endColor = kBlack3B;
    uint8_t m_cStartOpacity = 255;
    uint8_t m_cEndOpacity = 255;
    Point m_alongVector{0, -1};
    bool m_bCompressedInterpolation = true;
};

} // namespace engine
