#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/ColorNode.h"

#include <vector>

// The dashed tile grid the battle map lays over a rectangle of its cells:
// dashes along every inner cell boundary and around the rectangle, drawn
// as line segments in the grid's colour and opacity. Created hidden.
class CRVSelectGrid : public engine::ColorNode {
public:
    static constexpr int kFadeActionTag = 555;

    // Autoreleased; null when initialisation fails.
    static CRVSelectGrid* node(const engine::Rect& cells, const engine::Size& tile,
                               const engine::Color4B& colour, float radius);
    // False when the grid has its vertices already.
    bool init(const engine::Rect& cells, const engine::Size& tile, const engine::Color4B& colour,
              float radius);
    using engine::ColorNode::init;
    // Kept for callers; nothing arms the fade.
    void showGrid(int type) {}

    void setColor(const engine::Color3B& colour) override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw() override;

    const std::vector<engine::Point>& getVertices() const { return m_vertices; }
    // The blend the grid draws with: alpha blending unless it is opaque.
    engine::BlendFunc drawBlend() const;

private:
    engine::Color4F m_drawColour{1, 1, 1, 1};
    engine::Color4B m_savedColour{255, 255, 255, 255};
    std::vector<engine::Point> m_vertices; // two a dash
    std::vector<engine::Color4F> m_colours;
    float m_fElapsed = 0;
    float m_fShownAt = -1;
    int m_nFadeMode = 0;
};
