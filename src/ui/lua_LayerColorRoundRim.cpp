/*
 * Draws the border of a rounded rectangle as a closed triangle strip of point pairs, one vertex on
 * the rectangle's edge and one a rim width outside, with coloured gaps along the sides. The nine
 * entries of m_stairs count the points up to the end of each corner and of each side's gaps in
 * turn, the last being the total with a closing point; twice an entry is an index into the vertex
 * and colour arrays. New radii change the stairs at once, while m_oldStairs remembers the former
 * ones until updateRoundVertex has moved gaps and colours across.
 */
#include "src/ui/lua_LayerColorRoundRim.h"

#include "engine/base/Log.h"
#include "src/binding/NodeMethods.h"
#include "src/ui/ColouredVertices.h"
#include "src/ui/RoundCorners.h"

#include <cmath>

const char lua_LayerColorRoundRim::className[] = "LayerColorRoundRim";

Lunar<lua_LayerColorRoundRim>::RegType lua_LayerColorRoundRim::methods[] = {
    LUA_NODE_METHODS,
    {"setEnableLuaTouch", &lua_LayerColorRoundRim::setEnableLuaTouch},
    {"getEnableLuaTouch", &lua_LayerColorRoundRim::getEnableLuaTouch},
    {"setLuaTouchName", &lua_LayerColorRoundRim::luaSetLuaTouchName},
    {"setIsTouchEnabled", &lua_LayerColorRoundRim::setIsTouchEnabled},
    {"setOpacity", &lua_LayerColorRoundRim::setOpacity},
    {"getOpacity", &lua_LayerColorRoundRim::getOpacity},
    {"setColor", &lua_LayerColorRoundRim::setColor},
    {"getColor", &lua_LayerColorRoundRim::getColor},
    {"setContentSize", &lua_LayerColorRoundRim::setContentSize},
    {"getRimWide", &lua_LayerColorRoundRim::getRimWide},
    {nullptr, nullptr},
};

namespace {

// The stair that ends each side's gap segment, by side bit.
constexpr int kSides[4] = {1, 2, 4, 8};

// Only a single side bit matches: 1 top, 2 left, 4 bottom, 8 right. A combined mask such as 3
// gives -1.
int sideIndex(int side) {
    for (int k = 0; k < 4; ++k)
        if (kSides[k] == side) return k;
    return -1;
}

} // namespace

lua_LayerColorRoundRim::lua_LayerColorRoundRim(lua_State*) {
    init();
}

lua_LayerColorRoundRim* lua_LayerColorRoundRim::create(const engine::Color4B& colour,
                                                       const engine::Size& size, int width,
                                                       const Radii& radii) {
    auto* rim = new lua_LayerColorRoundRim();
    rim->m_nRimWidth = width;
    rim->m_radii = radii;
    const std::array<int, 4> n = round_corners::pointCounts(radii);
    // The gap ranges start empty: corners of 3 points each give {3, 3, 6, 6, 9, 9, 12, 12, 13}, so
    // 26 vertices. The stairs must be set before initWithColor, as updateColor lays no rim colours
    // while the total is 0.
    rim->m_stairs = {n[0],
                     n[0],
                     n[0] + n[1],
                     n[0] + n[1],
                     n[0] + n[1] + n[2],
                     n[0] + n[1] + n[2],
                     n[0] + n[1] + n[2] + n[3],
                     n[0] + n[1] + n[2] + n[3],
                     n[0] + n[1] + n[2] + n[3] + 1};
    rim->initWithColor(colour, size.width, size.height);
    rim->m_rimColor = colour;
    rim->autorelease();
    return rim;
}

int lua_LayerColorRoundRim::pushMeToLua(lua_State* L) {
    Lunar<lua_LayerColorRoundRim>::push(L, this, false);
    return 1;
}

int lua_LayerColorRoundRim::getSideStairID(int side) {
    const int k = sideIndex(side);
    return k < 0 ? -1 : 2 * k + 1;
}

// Moves this stair and those after it: 4 more points on the left side (stair 3) turn {3, 3, 6, 6,
// 9, 9, 12, 12, 13} into {3, 3, 6, 10, 13, 13, 16, 16, 17}.
void lua_LayerColorRoundRim::stepUpNumStair(int id, int k) {
    for (int i = id; i < 9; ++i)
        m_stairs[i] += k;
}

void lua_LayerColorRoundRim::setContentSize(const engine::Size& size) {
    lua_LayerColor::setContentSize(size);
    updateRoundVertex();
}

int lua_LayerColorRoundRim::setContentSize(lua_State* L) {
    return lua_LayerColor::setContentSize(L);
}

int lua_LayerColorRoundRim::getRimWide(lua_State* L) {
    lua_pushnumber(L, m_nRimWidth);
    return 1;
}

void lua_LayerColorRoundRim::setRoundRadius(const Radii& radii) {
    m_radii = radii;
    // Until the vertices follow, the gaps are still laid as the first
    // stairs say, so a second change keeps those.
    if (!m_oldStairs) m_oldStairs = m_stairs;
    const std::array<int, 9> old = m_stairs;
    const std::array<int, 4> n = round_corners::pointCounts(radii);
    int at = 0;
    for (int k = 0; k < 4; ++k) {
        // Corner counts are new, gap counts are kept: {3, 3, 6, 10, 13, 13, 16, 16, 17}, with
        // corners now of 1 point each, becomes {1, 1, 2, 6, 7, 7, 8, 8, 9}.
        at += n[k];
        m_stairs[2 * k] = at;
        at += old[2 * k + 1] - old[2 * k];
        m_stairs[2 * k + 1] = at;
    }
    m_stairs[8] = at + 1;
}

// The mask replaces the last one rather than adding to it, so 0 puts all sides back.
void lua_LayerColorRoundRim::removeSides(int mask) {
    if (mask == m_nSidesRemoved) return;
    m_nSidesRemoved = mask;
    updateRoundVertex();
}

// Moves each side's gap points as one block from where the stairs `from`
// put them to where the current stairs do (two entries per point).
template <class T>
void lua_LayerColorRoundRim::relay(std::vector<T>& items, const std::array<int, 9>& from) const {
    // Corner entries start at default values for layCorners or updateColor to fill. A left gap
    // going from point 6 to point 2 has its 8 entries copied from index 12 to 4.
    std::vector<T> moved(static_cast<std::size_t>(2 * m_stairs[8]));
    if (!items.empty()) {
        for (int k = 0; k < 4; ++k) {
            const int count = 2 * (from[2 * k + 1] - from[2 * k]);
            const int source = 2 * from[2 * k], target = 2 * m_stairs[2 * k];
            if (count <= 0 || source + count > static_cast<int>(items.size()) ||
                target + count > static_cast<int>(moved.size()))
                continue;
            std::copy_n(items.begin() + source, count, moved.begin() + target);
        }
    }
    items.swap(moved);
}

void lua_LayerColorRoundRim::updateRoundVertex() {
    if (m_oldStairs || m_vertices.empty()) relay(m_vertices, m_oldStairs.value_or(m_stairs));
    layCorners();
    // The closing point repeats point 0.
    const int close = m_stairs[7];
    m_vertices[2 * close] = m_vertices[0];
    m_vertices[2 * close + 1] = m_vertices[1];
    if (m_oldStairs) {
        // m_oldStairs is cleared last, because updateColor needs it to move the gap colours the
        // way the vertices were moved.
        updateColor();
        m_oldStairs.reset();
    }
}

void lua_LayerColorRoundRim::layCorners() {
    if (m_vertices.size() < static_cast<std::size_t>(2 * m_stairs[8])) return;
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height, w = static_cast<float>(m_nRimWidth);
    // The sides each corner touches: (top or bottom, left or right).
    const int across[4][2] = {{1, 8}, {1, 2}, {4, 2}, {4, 8}};
    const int starts[4] = {0, m_stairs[1], m_stairs[3], m_stairs[5]};
    const std::array<int, 4> n = round_corners::pointCounts(m_radii);
    for (int k = 0; k < 4; ++k) {
        const engine::Point r = round_corners::radius(m_radii[k], size);
        // An inner radius below 1 gives an outer radius of 0, a square outer corner.
        const engine::Point R(static_cast<int>(r.x) ? r.x + w : 0, static_cast<int>(r.y) ? r.y + w : 0);
        // A removed side draws the outer edge onto the inner one. With W 100, w 4 and r 10, the
        // rightmost pair of a corner is at x 100 and 104; with side 8 removed both are at 100.
        const float W2 = (m_nSidesRemoved & across[k][1]) ? W : W + w;
        const float H2 = (m_nSidesRemoved & across[k][0]) ? H : H + w;
        const std::vector<float> angles = round_corners::angles(n[k], 90.0f * static_cast<float>(k));
        for (int j = 0; j < n[k]; ++j) {
            const float t = angles[j] * static_cast<float>(M_PI) / 180.0f;
            const float c = std::cos(t), s = std::sin(t);
            const bool right = k == 0 || k == 3, top = k == 0 || k == 1;
            const engine::Point inner(right ? W - r.x + r.x * c : r.x + r.x * c,
                                      top ? H - r.y + r.y * s : r.y + r.y * s);
            const engine::Point outer(right ? W2 - R.x + R.x * c : (W - W2) + R.x + R.x * c,
                                      top ? H2 - R.y + R.y * s : (H - H2) + R.y + R.y * s);
            m_vertices[2 * (starts[k] + j)] = inner;
            m_vertices[2 * (starts[k] + j) + 1] = outer;
        }
    }
}

bool lua_LayerColorRoundRim::isGapPointIndex(int vertex) const {
    for (int k = 0; k < 4; ++k)
        if (2 * m_stairs[2 * k] <= vertex && vertex < 2 * m_stairs[2 * k + 1]) return true;
    return false;
}

void lua_LayerColorRoundRim::updateColor() {
    lua_LayerColor::updateColor();
    if (m_stairs[8] == 0) return;
    if (m_oldStairs || m_byteColors.empty()) relay(m_byteColors, m_oldStairs.value_or(m_stairs));
    const engine::Color4B colour = colorWithOpacity();
    // Gap vertices keep their own colours, so a colour change of the rim passes them by.
    for (int v = 0; v < static_cast<int>(m_byteColors.size()); ++v)
        if (!isGapPointIndex(v)) m_byteColors[v] = colour;
    refillFloatColors();
}

// Drawing reads the float colours, so a change to m_byteColors shows only after this.
void lua_LayerColorRoundRim::refillFloatColors() {
    m_floatColors.resize(m_byteColors.size());
    for (std::size_t i = 0; i < m_byteColors.size(); ++i)
        m_floatColors[i] = engine::Color4F(m_byteColors[i]);
}

int lua_LayerColorRoundRim::addAGapOnSide(int side, float start, float end, const engine::Color4B& colour) {
    const int stair = getSideStairID(side);
    if (stair < 0) {
        engine::log("LayerColorRoundRim: no side %d to put a gap on", side);
        return 0;
    }
    // Read before the stairs move: it is the end of the side's existing gaps, so the new 4 points
    // (8 vertices) go after them. A first left gap with corners of 3 points sits at vertices 12 to
    // 19.
    const int at = 2 * m_stairs[stair];
    stepUpNumStair(stair, 4);
    m_vertices.insert(m_vertices.begin() + std::min<std::size_t>(at, m_vertices.size()), 8, engine::Point());
    m_byteColors.insert(m_byteColors.begin() + std::min<std::size_t>(at, m_byteColors.size()), 8,
                        engine::Color4B{});
    m_vertices.resize(static_cast<std::size_t>(2 * m_stairs[8]));
    m_byteColors.resize(m_vertices.size());
    const int id = m_nNextGapId++;
    m_gaps.push_back({id, side});
    layGap(at, side, start, end);
    colourGap(at, colour);
    return id;
}

int lua_LayerColorRoundRim::gapVertex(int id) const {
    // m_gaps is in order of adding, which is also the order along each side, so counting the
    // earlier gaps of the same side finds the place: the second top gap after 3 corner points
    // starts at 2 * (3 + 4) = 14.
    int ordinal[4] = {0, 0, 0, 0};
    for (const Gap& gap : m_gaps) {
        const int k = sideIndex(gap.side);
        if (gap.id == id) return 2 * (m_stairs[2 * k] + 4 * ordinal[k]);
        ++ordinal[k];
    }
    return -1;
}

void lua_LayerColorRoundRim::setGapPos(int id, float start, float end) {
    for (const Gap& gap : m_gaps)
        if (gap.id == id) layGap(gapVertex(id), gap.side, start, end);
}

void lua_LayerColorRoundRim::setGapColor(int id, const engine::Color4B& colour) {
    const int vertex = gapVertex(id);
    if (vertex >= 0) colourGap(vertex, colour);
}

// The strip runs counter-clockwise, so the top goes right to left and begins at end, while the
// bottom begins at start. Each end is laid twice, so that the colour can change on the spot
// instead of fading along the side. Gaps on one side follow in order of adding; on the top the
// first has to lie furthest right, or the strip doubles back.
void lua_LayerColorRoundRim::layGap(int v, int side, float start, float end) {
    if (v < 0 || v + 8 > static_cast<int>(m_vertices.size())) return;
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height, w = static_cast<float>(m_nRimWidth);
    engine::Point p0[2], p3[2];
    switch (side) {
    case 1:
        p0[0] = {end, H}, p0[1] = {end, H + w}, p3[0] = {start, H}, p3[1] = {start, H + w};
        break;
    case 2:
        p0[0] = {0, end}, p0[1] = {-w, end}, p3[0] = {0, start}, p3[1] = {-w, start};
        break;
    case 4:
        p0[0] = {start, 0}, p0[1] = {start, -w}, p3[0] = {end, 0}, p3[1] = {end, -w};
        break;
    default:
        p0[0] = {W, start}, p0[1] = {W + w, start}, p3[0] = {W, end}, p3[1] = {W + w, end};
        break;
    }
    const engine::Point points[8] = {p0[0], p0[1], p0[0], p0[1], p3[0], p3[1], p3[0], p3[1]};
    std::copy(points, points + 8, m_vertices.begin() + v);
}

void lua_LayerColorRoundRim::colourGap(int v, const engine::Color4B& colour) {
    if (v < 0 || v + 8 > static_cast<int>(m_byteColors.size())) return;
    const engine::Color4B own = colorWithOpacity();
    // Only the middle four vertices take the gap's colour; the first and last pairs match the rim,
    // which keeps its colour solid up to the gap.
    for (int i = 0; i < 8; ++i)
        m_byteColors[v + i] = (i >= 2 && i <= 5) ? colour : own;
    refillFloatColors();
}

void lua_LayerColorRoundRim::draw() {
    if (getDisplayedOpacity() == 0 || m_vertices.empty() || m_byteColors.empty()) return;
    drawColouredVertices(*this, getBlendFunc(), GL_TRIANGLE_STRIP, m_vertices.data(), m_floatColors.data(),
                         m_vertices.size());
}
