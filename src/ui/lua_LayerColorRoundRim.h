#pragma once

#include "src/ui/lua_LayerColor.h"

#include <array>
#include <optional>
#include <vector>

// Script class LayerColorRoundRim: the rim of a rounded rectangle, a band
// of a given width around its outline drawn as one triangle strip (two
// vertices, inner and outer, per point). Sides (1 top, 2 left, 4 bottom,
// 8 right) can be left out, and gaps of another colour laid along them.
//
// The stairs cut the point sequence: corner 0 [0, s0), top gaps [s0, s1),
// corner 1 [s1, s2), left gaps [s2, s3), corner 2 [s3, s4), bottom gaps
// [s4, s5), corner 3 [s5, s6), right gaps [s6, s7), the closing point s7,
// and s8 = s7 + 1 points in all. A gap is four points; each side's gaps
// lie in the order they were added.
class lua_LayerColorRoundRim : public lua_LayerColor {
public:
    static const char className[];
    static Lunar<lua_LayerColorRoundRim>::RegType methods[];

    using Radii = std::array<int, 4>;

    // The script form builds the colour layer only, a rim of width 0 with
    // square corners; rims come from LayerColorRoundRect's showBorder.
    explicit lua_LayerColorRoundRim(lua_State* L);
    // Autoreleased.
    static lua_LayerColorRoundRim* create(const engine::Color4B& colour, const engine::Size& size, int width,
                                          const Radii& radii);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void draw() override;
    void setContentSize(const engine::Size& size) override;
    int setContentSize(lua_State* L);
    int getRimWide(lua_State* L);

    void setRoundRadius(const Radii& radii);
    void removeSides(int mask);
    // A gap from start to end along a side, in the rim's own space; answers
    // its identifier (never 0), or 0 for a side other than 1, 2, 4 or 8.
    int addAGapOnSide(int side, float start, float end, const engine::Color4B& colour);
    // Unknown identifiers are ignored.
    void setGapPos(int id, float start, float end);
    void setGapColor(int id, const engine::Color4B& colour);

    static int getSideStairID(int side);
    int getRimWidth() const { return m_nRimWidth; }
    int getSidesRemoved() const { return m_nSidesRemoved; }
    const engine::Color4B& getRimColor() const { return m_rimColor; }
    const std::array<int, 9>& getStairs() const { return m_stairs; }
    const std::vector<engine::Point>& getVertices() const { return m_vertices; }
    const std::vector<engine::Color4B>& getByteColors() const { return m_byteColors; }

protected:
    lua_LayerColorRoundRim() = default;
    void updateColor() override;

private:
    struct Gap {
        int id;
        int side; // 1, 2, 4 or 8
    };

    void updateRoundVertex();
    void stepUpNumStair(int id, int k);
    // The first vertex of a gap as the stairs stand now, or -1.
    int gapVertex(int id) const;
    void layGap(int vertex, int side, float start, float end);
    void colourGap(int vertex, const engine::Color4B& colour);
    bool isGapPointIndex(int vertex) const;
    void refillFloatColors();
    void layCorners();
    template <class T> void relay(std::vector<T>& items, const std::array<int, 9>& from) const;

    Radii m_radii{};
    // A rim of square corners without gaps until radii are given.
    std::array<int, 9> m_stairs{1, 1, 2, 2, 3, 3, 4, 4, 5};
    std::optional<std::array<int, 9>> m_oldStairs;
    int m_nRimWidth = 0;
    int m_nSidesRemoved = 0;
    engine::Color4B m_rimColor{};
    std::vector<engine::Point> m_vertices;
    std::vector<engine::Color4B> m_byteColors;
    std::vector<engine::Color4F> m_floatColors;
    std::vector<Gap> m_gaps;
    int m_nNextGapId = 1;
};
