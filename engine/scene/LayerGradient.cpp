/*
 * Works out the four corner colours of a layer's quad from a start colour, an end colour and a
 * direction. The init overloads lead to the three-argument initWithColor(), with (0, -1) as the
 * direction when none is given. The setters here store a value and call updateColor() at once, so
 * the corners stay in step with the fields.
 */
#include "engine/scene/LayerGradient.h"

#include <cmath>

namespace engine {

LayerGradient* LayerGradient::create() {
    return createAutoreleased<LayerGradient>();
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Point(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Point& vector) {
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, vector)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::init() {
    return initWithColor(Color4B{0, 0, 0, 255}, Color4B{0, 0, 0, 255});
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Point(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Point& vector) {
    m_endColor = Color3B{end.r, end.g, end.b};
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_alongVector = vector;
    m_bCompressedInterpolation = true;
    // The start alpha is already in m_cStartOpacity, so the base gets 255; updateColor()
    // multiplies the two, and an alpha of 128 passed in both places would fade to about 64.
    return LayerColor::initWithColor(Color4B{start.r, start.g, start.b, 255});
}

void LayerGradient::setEndColor(const Color3B& color) {
    m_endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    m_cStartOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    m_cEndOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Point& vector) {
    m_alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    m_bCompressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor() {
    LayerColor::updateColor();
    const float length = m_alongVector.length();
    // A zero vector has no direction and would divide by zero below, so the corners keep the flat
    // fill the base has just set.
    if (length == 0) return;

    const float c = std::sqrt(2.0f);
    Point u = m_alongVector / length;
    // Stretch the vector so that its larger component reaches the corner.
    if (m_bCompressedInterpolation) u = u * (c / (std::fabs(u.x) + std::fabs(u.y)));

    const float opacity = m_displayedOpacity / 255.0f;
    const Color4F start(m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                        m_cStartOpacity * opacity / 255.0f);
    const Color4F end(m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                      m_cEndOpacity * opacity / 255.0f);
    // Corners (-1,-1), (1,-1), (-1,1), (1,1) of the unit square around the centre.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        // t is the share of the start colour. For (0, -1) compressed, u is (0, -1.414): bottom
        // corners get t = 0 (end), top corners t = 1 (start). Uncompressed they get about 0.15 and
        // 0.85.
        const float t = (c - corners[i][0] * u.x - corners[i][1] * u.y) / (2.0f * c);
        m_squareColors[i] = Color4F(end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t,
                                    end.b + (start.b - end.b) * t, end.a + (start.a - end.a) * t);
    }
}

} // namespace engine
