#pragma once

#include "engine/actions/GridBase.h"

namespace engine {

// A grid of (columns + 1) x (rows + 1) vertices that may move in three
// dimensions; depth is drawn as a perspective seen from the viewport's
// centre.
class Grid3D : public GridBase {
public:
    static Grid3D* create(const GridSize& size, const Rect& area);

    // Vertex (i, j), column i and row j from the lower left.
    Vertex3F vertex(int i, int j) const;
    Vertex3F originalVertex(int i, int j) const;
    void setVertex(int i, int j, const Vertex3F& v);

protected:
    void calculateVertexPoints() override;
    void blit(const ViewportCapture& picture) override;

private:
    size_t indexOf(int i, int j) const;
    bool contains(int i, int j) const;

    std::vector<Vertex3F> m_original;
    std::vector<Vertex3F> m_vertices;
};

} // namespace engine
