#pragma once

#include "src/ui/lua_LayerColor.h"

#include <array>
#include <vector>

class lua_LayerColorRoundRim;

// Script class LayerColorRoundRect: a colour layer drawn as a rectangle
// with its own radius per corner (0 top-right, 1 top-left, 2 bottom-left,
// 3 bottom-right), optionally cropping its children to its rectangle and
// wearing a rim with gaps; its touches go to the Lua functions of its
// touch name.
class lua_LayerColorRoundRect : public lua_LayerColor {
public:
    static const char className[];
    static Lunar<lua_LayerColorRoundRect>::RegType methods[];

    using Radii = std::array<int, 4>;

    lua_LayerColorRoundRect() = default;
    explicit lua_LayerColorRoundRect(const engine::Color4B& colour);
    // 4 arguments: colour, window-sized; 6: colour and size; else no init.
    explicit lua_LayerColorRoundRect(lua_State* L);
    ~lua_LayerColorRoundRect() override;

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void draw() override;
    void visit() override;
    void setContentSize(const engine::Size& size) override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool checkLuaTouchFunctions() override { return CheckExistLuaTouchFunction(); }
    void registerLuaTouch() override { registerWithTouchDispatcher(); }

    // Corner -1: all four. The outline follows at the next size change.
    void setRoundRadius(int radius, int corner);
    // 0 (after a failed check) for a corner outside 0 to 3.
    int getRoundRadius(int corner) const;
    // Nothing when a rim exists already or the width is below 1.
    void showBorder(const engine::Color4B& colour, int width, int zOrder);
    void clipBorder(int sides);
    // 0 without a rim; without a colour, the layer's colour and opacity.
    int addAGapOnBorder(int side, float start, float end, const engine::Color4B* colour);
    void setGapPosOnBorder(int id, float start, float end);
    void setGapColorOnBorder(int id, const engine::Color4B& colour);

    lua_LayerColorRoundRim* getBorder() const { return m_pRim; }
    bool getCropDraw() const { return m_bCropDraw; }
    void setCropDraw(bool crop) { m_bCropDraw = crop; }
    const std::vector<engine::Point>& getVertices() const { return m_vertices; }
    const std::array<int, 4>& getPointEnds() const { return m_pointEnds; }

    // Script forms.
    int setContentSize(lua_State* L);
    int setRoundRadius(lua_State* L);
    int getRoundRadius(lua_State* L);
    int showBorder(lua_State* L);
    int getBorder(lua_State* L);
    int addAGapOnBorder(lua_State* L);
    int setGapPosOnBorder(lua_State* L);
    int setGapColorOnBorder(lua_State* L);

protected:
    void updateColor() override;

private:
    void updateRoundVertex();

    Radii m_radii{};
    std::array<int, 4> m_pointEnds{1, 2, 3, 4};
    std::vector<engine::Point> m_vertices;
    std::vector<engine::Color4B> m_byteColors;
    std::vector<engine::Color4F> m_floatColors;
    // Retained: the rim stays valid whatever a script does to it.
    lua_LayerColorRoundRim* m_pRim = nullptr;
    bool m_bCropDraw = false;
    bool m_bVerticesDirty = false;
};
