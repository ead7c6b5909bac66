#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

// Keeps shapes (dots, segments, polygons) as coloured triangles and draws
// them all in one call. Shapes stay until clear().
class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    // A filled circle.
    void drawDot(const Point& position, float radius, const Color4F& color);
    // A band of half-width `radius` from `from` to `to`, with round ends.
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color);
    // A convex polygon filled with `fillColor` (alpha 0: not filled) and a
    // border `borderWidth` wide (0: none) centred on its edges.
    void drawPolygon(const Point* vertices, unsigned count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void clear();

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    size_t getVertexCount() const { return m_vertices.size(); }

    void draw() override;

private:
    struct Vertex {
        float x, y;
        Color4B color;
    };
    void triangle(const Point& a, const Point& b, const Point& c, const Color4B& color);
    void quad(const Point& a, const Point& b, const Point& c, const Point& d, const Color4B& color);
    void fan(const std::vector<Point>& points, const Color4B& color);

    std::vector<Vertex> m_vertices;
    BlendFunc m_blendFunc = kBlendAlphaNonPremultiplied;
};

} // namespace engine
