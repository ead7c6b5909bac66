/*
 * Captures what nodes draw into a viewport-sized RenderTexture and draws pieces of that picture
 * back as textured triangles. The usual course is begin, the visits, end, then vertex or addQuad
 * to build triangles and draw to show them. begin also records in m_shown the rectangle the
 * projection covers, and vertex uses it to turn points into texture coordinates, so triangles must
 * be built after a successful begin.
 */
#include "engine/scene/ViewportCapture.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

ViewportCapture::~ViewportCapture() {
    if (m_pPicture) m_pPicture->release();
}

Texture2D* ViewportCapture::texture() const {
    return m_pPicture ? m_pPicture->getTexture() : nullptr;
}

bool ViewportCapture::begin() {
    GLState::flushPendingDraws();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    Texture2D* current = texture();
    // The picture is kept between captures and made anew only when the viewport's size in pixels
    // has changed.
    if (!current || current->getPixelsWide() != viewport[2] || current->getPixelsHigh() != viewport[3]) {
        if (m_pPicture) m_pPicture->release();
        m_pPicture = RenderTexture::create(viewport[2], viewport[3]);
        if (m_pPicture) m_pPicture->retain();
    }
    if (!m_pPicture) return false;
    // These copies must be taken before beginWithClear, which replaces the projection with a
    // pixel-sized one and the model-view with identity. Loading them afterwards overwrites only
    // the pushed entries, which end pops again.
    const Mat4 projection = MatrixStack::projection().top();
    const Mat4 modelView = MatrixStack::modelView().top();
    m_shown = visibleRect(projection.m);
    m_pPicture->beginWithClear(0, 0, 0, 0);
    MatrixStack::projection().load(projection);
    MatrixStack::modelView().load(modelView);
    return true;
}

void ViewportCapture::end() {
    if (m_pPicture) m_pPicture->end();
}

// Solves scale * x + offset = -1 and = 1 for each axis, the edges of clip space. For a projection
// showing 0 to 480, m[0] is 2/480 and m[12] is -1, giving left = 0 and right = 480. A zero scale
// cannot be inverted and yields an empty rectangle.
Rect ViewportCapture::visibleRect(const float* m) {
    if (m[0] == 0 || m[5] == 0) return Rect();
    const float left = (-1 - m[12]) / m[0], right = (1 - m[12]) / m[0];
    const float bottom = (-1 - m[13]) / m[5], top = (1 - m[13]) / m[5];
    return Rect(left, bottom, right - left, top - bottom);
}

V3F_C4B_T2F ViewportCapture::vertex(const Point& from, const Point& at, float z, uint8_t opacity) const {
    V3F_C4B_T2F v;
    v.vertices = {at.x, at.y, z};
    // Premultiplied: the opacity scales every channel.
    v.colors = {opacity, opacity, opacity, opacity};
    // Maps the shown rectangle to 0..1: with an origin of 0 and a width of 480, x = 120 becomes
    // 0.25. The test avoids dividing by an empty size.
    if (m_shown.size.width > 0 && m_shown.size.height > 0)
        v.texCoords = {(from.x - m_shown.origin.x) / m_shown.size.width,
                       (from.y - m_shown.origin.y) / m_shown.size.height};
    return v;
}

void ViewportCapture::addQuad(std::vector<V3F_C4B_T2F>& triangles, const Rect& from, const Rect& to,
                              uint8_t opacity) const {
    const float fx0 = from.origin.x, fy0 = from.origin.y;
    const float fx1 = fx0 + from.size.width, fy1 = fy0 + from.size.height;
    const float tx0 = to.origin.x, ty0 = to.origin.y;
    const float tx1 = tx0 + to.size.width, ty1 = ty0 + to.size.height;
    // Corners run from lower left through lower right and upper right to upper left; the two
    // triangles share the diagonal from a to c. If the rectangles differ in size, the part is
    // stretched.
    const V3F_C4B_T2F a = vertex({fx0, fy0}, {tx0, ty0}, 0, opacity);
    const V3F_C4B_T2F b = vertex({fx1, fy0}, {tx1, ty0}, 0, opacity);
    const V3F_C4B_T2F c = vertex({fx1, fy1}, {tx1, ty1}, 0, opacity);
    const V3F_C4B_T2F d = vertex({fx0, fy1}, {tx0, ty1}, 0, opacity);
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
}

void ViewportCapture::draw(const std::vector<V3F_C4B_T2F>& triangles) const {
    Texture2D* picture = texture();
    if (!picture || triangles.empty()) return;
    GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor);
    if (!program) return;
    MatrixStack::modelView().push();
    MatrixStack::modelView().loadIdentity();
    // The source factor is GL_ONE because both the picture and the vertex colours already carry
    // their alpha.
    NodeDraw::useProgram(program, BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    GLState::bindTexture2D(picture->getName());
    NodeDraw::pointAtTexturedVertices(triangles.data());
    NodeDraw::drawArrays(GL_TRIANGLES, static_cast<GLsizei>(triangles.size()));
    MatrixStack::modelView().pop();
}

} // namespace engine
