#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/ViewportCapture.h"

namespace engine {

// The columns and rows of a grid.
struct GridSize {
    int x = 0;
    int y = 0;
    bool operator==(const GridSize&) const = default;
};

// A grid a node draws through: while it is active, the node and its
// children are drawn into a picture of the viewport, which is then drawn
// as a mesh that grid actions bend.
class GridBase : public Object {
public:
    // `area`: the rectangle the mesh covers, in the space nodes are drawn
    // in (the window, in points).
    bool initWithSize(const GridSize& size, const Rect& area);
    const GridSize& getGridSize() const { return m_gridSize; }
    const Rect& getArea() const { return m_area; }
    bool isActive() const { return m_bActive; }
    void setActive(bool active) { m_bActive = active; }
    // How many more grid actions may take this grid over as it is.
    int getReuseGrid() const { return m_nReuseGrid; }
    void setReuseGrid(int reuse) { m_nReuseGrid = reuse; }

    // Around a node's visit: capture, then draw the mesh.
    void beforeDraw();
    void afterDraw();

protected:
    // The grid kind builds its vertices over the area.
    virtual void calculateVertexPoints() = 0;
    // Draws the mesh from the captured picture.
    virtual void blit(const ViewportCapture& picture) = 0;

    GridSize m_gridSize;
    Rect m_area;
    bool m_bActive = false;
    int m_nReuseGrid = 0;

private:
    ViewportCapture m_picture;
    bool m_bCapturing = false;
};

} // namespace engine
