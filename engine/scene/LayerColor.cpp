/*
 * Draws a rectangle the size of the layer's content from four corner positions and four corner
 * colours. Size changes go through setContentSize(), which rewrites the positions; colour and
 * opacity changes, including those cascaded from a parent, end in updateColor(), which copies the
 * displayed values into the corners. draw() only reads these arrays and uses them to skip the draw
 * or to choose a cheaper blend.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/Assert.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"

#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Starts as transparent black over the whole window, so nothing shows until a colour and an
// opacity are set.
bool LayerColor::init() {
    const Size win = Director::sharedDirector()->getWinSize();
    return initWithColor(Color4B{0, 0, 0, 0}, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::sharedDirector()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Must run first: it resets colour and opacity to white and 255, and sets the window size
    // through the virtual setContentSize(). The values below then replace both.
    if (!Layer::init()) return false;
    m_tBlendFunc = kBlendAlphaNonPremultiplied;
    m_realColor = m_displayedColor = Color3B{color.r, color.g, color.b};
    m_realOpacity = m_displayedOpacity = color.a;
    for (Vertex3F& v : m_squareVertices)
        v = Vertex3F{};
    setContentSize(Size(width, height));
    updateColor();
    return true;
}

// Writes only the coordinates that depend on the size and relies on the zeros set in
// initWithColor() for the rest. A size of 480 by 320 gives (0,0), (480,0), (0,320), (480,320), the
// order a triangle strip needs.
void LayerColor::setContentSize(const Size& size) {
    m_squareVertices[1].x = size.width;
    m_squareVertices[2].y = size.height;
    m_squareVertices[3].x = size.width;
    m_squareVertices[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, m_obContentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(m_obContentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::setColor(const Color3B& color) {
    Layer::setColor(color);
    updateColor();
}

void LayerColor::setOpacity(uint8_t opacity) {
    Layer::setOpacity(opacity);
    updateColor();
}

// Called on this layer's own changes and also by a cascading parent, which is how the corner
// colours follow a fade higher up.
void LayerColor::updateDisplayedColor(const Color3B& parentColor) {
    Layer::updateDisplayedColor(parentColor);
    updateColor();
}

void LayerColor::updateDisplayedOpacity(uint8_t parentOpacity) {
    Layer::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void LayerColor::draw() {
    // A layer that cannot change a pixel (the battle's darkening layers
    // while they are clear) is not drawn; an opaque one is drawn without
    // blending.
    // The brightest corner bounds every fragment.
    Color4F brightest(0, 0, 0, 0);
    // Corners may differ, so both extremes are kept: alphas 0.2 and 0.8 give a bound of 0.8 for
    // the skip test and 0.2 for the opacity test.
    float dimmestAlpha = 1;
    for (const Color4F& corner : m_squareColors) {
        brightest = Color4F(std::max(brightest.r, corner.r), std::max(brightest.g, corner.g),
                            std::max(brightest.b, corner.b), std::max(brightest.a, corner.a));
        dimmestAlpha = std::min(dimmestAlpha, corner.a);
    }
    // Rounds up so that a faint value is not taken for zero: 0.001 * 255 = 0.255 becomes 1.
    auto byte = [](float v) { return static_cast<uint8_t>(std::ceil(std::clamp(v, 0.0f, 1.0f) * 255)); };
    const Color4B bound{byte(brightest.r), byte(brightest.g), byte(brightest.b), byte(brightest.a)};
    if (NodeDraw::leavesPixelsUnchanged(m_tBlendFunc, bound)) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionColor);
    if (!program) return;
    // Only when all corners have full alpha is each interpolated fragment opaque as well; a single
    // corner below 1 keeps the normal blend.
    NodeDraw::useProgram(program, dimmestAlpha >= 1 ? NodeDraw::blendForOpaque(m_tBlendFunc) : m_tBlendFunc);
    GLState::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    // The two arrays are read from client memory, which requires that no buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, m_squareVertices);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, m_squareColors);
    NodeDraw::drawArrays(GL_TRIANGLE_STRIP, 4);
}

// The colour is not multiplied by the opacity, which fits the non-premultiplied blend set in
// initWithColor(). An opacity of 128 becomes an alpha of about 0.502.
void LayerColor::updateColor() {
    const Color4F c(m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                    m_displayedOpacity / 255.0f);
    for (Color4F& corner : m_squareColors)
        corner = c;
}

} // namespace engine
