/*
 * Breaks each shape into separate triangles when it is added and replays the stored list on every
 * draw(). Dots and polygon fills go through fan(), bands and borders through quad(), and both end
 * in triangle(), which appends to m_vertices. Colours are turned into bytes once per shape, and
 * positions stay in the node's own space.
 */
#include "engine/scene/DrawNode.h"

#include "engine/base/Assert.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"

#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Clamps before scaling, so 1.5 becomes 255 and -0.2 becomes 0; 0.5 gives 127.5, which rounds to
// 128.
Color4B toBytes(const Color4F& c) {
    auto ch = [](float v) {
        return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// The points run round the circle without repeating the first one; fan() needs no closing point.
std::vector<Point> circle(const Point& centre, float radius, unsigned segments, float startAngle = 0) {
    std::vector<Point> pts;
    for (unsigned i = 0; i < segments; ++i) {
        const float a = startAngle + 2.0f * static_cast<float>(M_PI) * i / segments;
        pts.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return pts;
}

// Two segments per unit of radius, held between 12 and 64: radius 3 gives 12, radius 20 gives 40,
// radius 100 gives 64.
unsigned segmentsFor(float radius) {
    return std::max(12u, std::min(64u, static_cast<unsigned>(radius * 2)));
}

} // namespace

DrawNode* DrawNode::create() {
    auto* n = new DrawNode();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

bool DrawNode::init() {
    if (!Node::init()) return false;
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionColor));
    return true;
}

void DrawNode::triangle(const Point& a, const Point& b, const Point& c, const Color4B& color) {
    m_vertices.push_back({a.x, a.y, color});
    m_vertices.push_back({b.x, b.y, color});
    m_vertices.push_back({c.x, c.y, color});
}

// The corners must follow the outline in order, since the quad is split along the diagonal from a
// to c.
void DrawNode::quad(const Point& a, const Point& b, const Point& c, const Point& d, const Color4B& color) {
    triangle(a, b, c, color);
    triangle(a, c, d, color);
}

// Gives points.size() - 2 triangles that share the first point, so 12 points add 30 vertices, and
// fewer than 3 points add nothing. The shape must be convex or at least fully visible from that
// first point.
void DrawNode::fan(const std::vector<Point>& points, const Color4B& color) {
    for (size_t i = 1; i + 1 < points.size(); ++i)
        triangle(points[0], points[i], points[i + 1], color);
}

void DrawNode::drawDot(const Point& position, float radius, const Color4F& color) {
    if (radius <= 0) return;
    fan(circle(position, radius, segmentsFor(radius)), toBytes(color));
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    const Color4B c = toBytes(color);
    const Point d = to - from;
    // A zero-length segment has no direction to normalize; the two round ends then land on one
    // spot and form a dot. For (0,0) to (10,0) with radius 2, n is (0,2) and the band runs from y
    // = -2 to y = 2.
    if (d.lengthSquared() > 0) {
        const Point n = Point(-d.y, d.x).normalize() * radius;
        quad(from + n, from - n, to - n, to + n, c);
    }
    fan(circle(from, radius, segmentsFor(radius)), c);
    fan(circle(to, radius, segmentsFor(radius)), c);
}

void DrawNode::drawPolygon(const Point* vertices, unsigned count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!vertices || count < 3) return;
    std::vector<Point> pts(vertices, vertices + count);
    if (fillColor.a > 0) fan(pts, toBytes(fillColor));
    if (borderWidth <= 0) return;
    const Color4B c = toBytes(borderColor);
    const float half = borderWidth / 2;
    for (unsigned i = 0; i < count; ++i) {
        const Point& a = pts[i];
        // The modulo joins the last point back to the first, so callers need not repeat it.
        const Point& b = pts[(i + 1) % count];
        const Point d = b - a;
        // Repeated points have no normal. Skipping them loses no joint, as the edge that arrived
        // at this spot has already capped it.
        if (d.lengthSquared() == 0) continue;
        const Point n = Point(-d.y, d.x).normalize() * half;
        quad(a + n, a - n, b - n, b + n, c);
        // Fill the joint with a small square-ish cap.
        fan(circle(b, half, 8), c);
    }
}

void DrawNode::clear() {
    m_vertices.clear();
}

void DrawNode::draw() {
    if (m_vertices.empty()) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionColor);
    if (!program) return;
    NodeDraw::useProgram(program, m_blendFunc);
    GLState::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    // With no buffer bound, GL reads the attribute pointers as client memory, so m_vertices must
    // not change between here and the draw call.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(m_vertices.data());
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, x));
    // GL_TRUE maps the colour bytes 0 to 255 onto 0 to 1 for the shader.
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          base + offsetof(Vertex, color));
    NodeDraw::drawArrays(GL_TRIANGLES, static_cast<GLsizei>(m_vertices.size()));
}

} // namespace engine
