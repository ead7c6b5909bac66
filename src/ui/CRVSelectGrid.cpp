/*
 * Builds the dashed grid's points once in init() and draws them as line segments on each draw. The
 * points are in pixels relative to the node, worked out from a rectangle given in cells. The
 * colour and opacity setters keep a floating-point copy of the colour up to date, and draw()
 * spreads that copy over all the vertices.
 */
#include "src/ui/CRVSelectGrid.h"

#include "src/ui/ColouredVertices.h"
#include "src/ui/lua_Math.h"

#include "engine/actions/FadeTo.h"

#include <memory>

namespace {

// Dashes scale with the tile: a tile 48 high gives dashes of 3.36.
constexpr float kDashOfTileHeight = 0.07f;
constexpr float kFadeDelay = 3.0f;
constexpr float kFadeTime = 0.5f;
constexpr uint8_t kFadedOpacity = 100;

// The points a dashed-line routine made, appended to vertices.
void append(std::vector<engine::Point>& vertices, engine::Point* points, int count) {
    // Takes over the array, which must come from new[], and frees it on return even if the insert
    // throws.
    std::unique_ptr<engine::Point[]> owned(points);
    vertices.insert(vertices.end(), points, points + count);
}

} // namespace

CRVSelectGrid* CRVSelectGrid::node(const engine::Rect& cells, const engine::Size& tile,
                                   const engine::Color4B& colour, float radius) {
    auto* grid = new CRVSelectGrid();
    if (!grid->init(cells, tile, colour, radius)) {
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool CRVSelectGrid::init(const engine::Rect& cells, const engine::Size& tile, const engine::Color4B& colour,
                         float radius) {
    // A second call would append the same dashes again, so a grid that has its points refuses it.
    if (!m_vertices.empty()) return false;
    engine::ColorNode::init();
    m_savedColour = colour;
    setColor(engine::Color3B{colour.r, colour.g, colour.b});
    setOpacity(colour.a);
    setVisible(false);
    // Cells at (2, 1) sized 4 by 3 with tiles of 64 by 48 become the pixel rectangle (128, 48)
    // sized 256 by 144.
    const engine::Rect pixels(cells.origin.x * tile.width, cells.origin.y * tile.height,
                              cells.size.width * tile.width, cells.size.height * tile.height);
    const float dash = kDashOfTileHeight * tile.height;
    engine::Point* lines = nullptr;
    append(m_vertices, lines, lua_Math::dashedLineGrid(lines, pixels, tile, false, dash, 0));
    engine::Point* outline = nullptr;
    append(m_vertices, outline, lua_Math::dashedLineRect(outline, pixels, radius, dash, 0));
    return true;
}

// Overridden to keep m_drawColour in step, since draw() reads only that copy. A channel of 51
// becomes 0.2.
void CRVSelectGrid::setColor(const engine::Color3B& colour) {
    engine::ColorNode::setColor(colour);
    m_drawColour.r = colour.r / 255.0f;
    m_drawColour.g = colour.g / 255.0f;
    m_drawColour.b = colour.b / 255.0f;
}

// Only alpha changes; the colour channels are not scaled by it, which is why drawBlend() picks the
// non-premultiplied mode.
void CRVSelectGrid::setOpacity(uint8_t opacity) {
    engine::ColorNode::setOpacity(opacity);
    m_drawColour.a = opacity / 255.0f;
}

void CRVSelectGrid::onEnter() {
    engine::ColorNode::onEnter();
    scheduleUpdate();
}

// Undoes the scheduling of onEnter(), so update() runs only while the grid is in a running scene.
void CRVSelectGrid::onExit() {
    unscheduleUpdate();
    engine::ColorNode::onExit();
}

void CRVSelectGrid::update(float dt) {
    m_fElapsed += dt;
    if (m_nFadeMode != 1 || m_fShownAt < 0 || m_fElapsed - m_fShownAt <= kFadeDelay) return;
    m_fShownAt = -1;
    m_savedColour = engine::Color4B{getColor().r, getColor().g, getColor().b, getOpacity()};
    engine::Action* fade = engine::FadeTo::create(kFadeTime, kFadedOpacity);
    fade->setTag(kFadeActionTag);
    runAction(fade);
}

// At opacity 255 the default blend function is used; 254 and below blend by alpha.
engine::BlendFunc CRVSelectGrid::drawBlend() const {
    return getOpacity() != 255 ? engine::kBlendAlphaNonPremultiplied : engine::BlendFunc{};
}

void CRVSelectGrid::draw() {
    if (!isVisible() || m_vertices.empty()) return;
    // Rebuilt on each draw so that it has one entry per vertex and shows the latest colour;
    // assign() reuses the memory already held.
    m_colours.assign(m_vertices.size(), m_drawColour);
    drawColouredVertices(*this, drawBlend(), GL_LINES, m_vertices.data(), m_colours.data(),
                         m_vertices.size());
}
