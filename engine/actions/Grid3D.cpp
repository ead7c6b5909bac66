/*
 * Keeps a mesh of vertices in two copies, one at rest and one that actions move, and draws the
 * captured picture through it. Initialisation fills both copies; setVertex then changes only the
 * moved one, so originalVertex stays a fixed reference. At drawing time blit pairs the two and
 * flattens depth into a change of size.
 */
#include "engine/actions/Grid3D.h"

#include <algorithm>

namespace engine {

namespace {
// The distance of the eye from the picture, as a 60-degree field of view
// over the area's height sees it.
constexpr float kEyeToHeight = 1.0f / 1.1566f;
} // namespace

Grid3D* Grid3D::create(const GridSize& size, const Rect& area) {
    auto* grid = new Grid3D();
    if (!grid->initWithSize(size, area)) {
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

size_t Grid3D::indexOf(int i, int j) const {
    // Rows lie one after another, each one vertex longer than the number of columns. In a grid of
    // 4 columns, vertex (2, 1) is at 1 * 5 + 2 = 7.
    return static_cast<size_t>(j) * static_cast<size_t>(m_gridSize.x + 1) + static_cast<size_t>(i);
}

bool Grid3D::contains(int i, int j) const {
    // The upper bounds are inclusive because n cells have n + 1 vertex lines. Reads outside give a
    // zero vertex and writes outside are ignored.
    return i >= 0 && j >= 0 && i <= m_gridSize.x && j <= m_gridSize.y;
}

Vertex3F Grid3D::vertex(int i, int j) const {
    return contains(i, j) ? m_vertices[indexOf(i, j)] : Vertex3F{};
}

Vertex3F Grid3D::originalVertex(int i, int j) const {
    return contains(i, j) ? m_original[indexOf(i, j)] : Vertex3F{};
}

void Grid3D::setVertex(int i, int j, const Vertex3F& v) {
    if (contains(i, j)) m_vertices[indexOf(i, j)] = v;
}

void Grid3D::calculateVertexPoints() {
    m_original.assign(static_cast<size_t>(m_gridSize.x + 1) * static_cast<size_t>(m_gridSize.y + 1), {});
    for (int j = 0; j <= m_gridSize.y; ++j) {
        for (int i = 0; i <= m_gridSize.x; ++i) {
            // The divisors are above zero because initWithSize refuses other sizes. With 4 columns
            // over a width of 480, column 1 lies 120 from the left edge.
            m_original[indexOf(i, j)] = {m_area.origin.x + m_area.size.width * i / m_gridSize.x,
                                         m_area.origin.y + m_area.size.height * j / m_gridSize.y, 0};
        }
    }
    m_vertices = m_original;
}

void Grid3D::blit(const ViewportCapture& picture) {
    // The lower limit keeps the eye distance positive for an area without height, since the scale
    // below divides by a share of it.
    const float eye = std::max(1.0f, m_area.size.height * kEyeToHeight);
    const Point centre(m_area.origin.x + m_area.size.width / 2, m_area.origin.y + m_area.size.height / 2);
    auto corner = [&](int i, int j) {
        const Vertex3F& o = m_original[indexOf(i, j)];
        const Vertex3F& v = m_vertices[indexOf(i, j)];
        // Nearer points (positive z) look larger; all stay in front of the eye.
        const float scale = eye / std::max(eye * 0.1f, eye - v.z);
        // The resting point goes in beside the projected one. At z = eye / 2 the scale is 2, so a
        // vertex 100 from the centre is drawn 200 away; from z = 0.9 * eye on, the scale stays at
        // 10.
        return picture.vertex(
            Point(o.x, o.y), Point(centre.x + (v.x - centre.x) * scale, centre.y + (v.y - centre.y) * scale));
    };
    std::vector<V3F_C4B_T2F> triangles;
    triangles.reserve(static_cast<size_t>(m_gridSize.x) * static_cast<size_t>(m_gridSize.y) * 6);
    for (int j = 0; j < m_gridSize.y; ++j) {
        for (int i = 0; i < m_gridSize.x; ++i) {
            const V3F_C4B_T2F a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1),
                              d = corner(i, j + 1);
            // Two triangles share the diagonal from a to c, which makes the six vertices per cell
            // reserved above.
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    }
    picture.draw(triangles);
}

} // namespace engine
