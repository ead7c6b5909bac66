#pragma once

#include "engine/scene/LayerColor.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_TouchInterface.h"

#include <vector>

// Script class LayerGradientEx: a gradient along one axis with any number
// of colour stops, drawn as one triangle strip of vertex pairs (one pair a
// stop: the start stop first, the end stop last, the inner ones in order
// along the axis). Its own colour and opacity play no part.
class lua_LayerGradientEx : public engine::LayerColor, public lua_TouchInterface {
public:
    static const char className[];
    static Lunar<lua_LayerGradientEx>::RegType methods[];

    lua_LayerGradientEx() = default;
    lua_LayerGradientEx(const engine::Color4B& start, const engine::Color4B& end, bool vertical);
    // (start r, g, b, a, end r, g, b, a [, vertical = true]); autoreleased.
    explicit lua_LayerGradientEx(lua_State* L);
    static void checkConstructorArguments(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void draw() override;

    bool initWithColor(const engine::Color4B& start, const engine::Color4B& end, bool vertical);
    void setContentSize(const engine::Size& size) override { setContentSize(size, true); }
    // resync: inner stops keep their fraction of the length.
    void setContentSize(const engine::Size& size, bool resync);
    // 1 when a stop was inserted at fraction x length, 0 beyond the end.
    int addColorPoint(const engine::Color4B& colour, float fraction);
    void insertColorPoint(const engine::Color4B& colour, float position, int index);
    // Inner stops only; the start and end stops are ignored.
    void setInnerPointPos(int stop, float fraction);
    void setInnerPointColor(int stop, const engine::Color4B& colour);
    void SyncColorsWithSize(const engine::Size& size, bool resync);

    unsigned getLength() const { return static_cast<unsigned>(m_vertices.size()); }
    bool isVertical() const { return m_bVertical; }
    const std::vector<engine::Point>& getVertices() const { return m_vertices; }
    const std::vector<engine::Color4F>& getColors() const { return m_colors; }

    int setIsTouchEnabled(lua_State* L);
    int setContentSize(lua_State* L);
    int addColorPoint(lua_State* L);
    using engine::LayerColor::initWithColor;
    using engine::LayerColor::setIsTouchEnabled;

private:
    float along(const engine::Point& p) const { return m_bVertical ? p.y : p.x; }
    float lengthOf(const engine::Size& size) const { return m_bVertical ? size.height : size.width; }
    bool isInnerStop(int stop) const;
    void placePair(int index, float position);

    std::vector<engine::Point> m_vertices;
    std::vector<engine::Color4F> m_colors;
    bool m_bVertical = true;
};
