#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class lua_LayerColorRoundRect;

// The selection cross over the battle map: one highlighted tile column and
// one highlighted tile row meeting at a chosen cell. Moving it glides the
// bars there (their rounded ends turned the way it moves); showing it
// starts their blink. Created hidden.
class CRVSelectLayer : public engine::Layer {
public:
    static constexpr uint8_t kBarOpacity = 90;
    static constexpr uint8_t kBlinkLowOpacity = 30;

    // Autoreleased; null when it cannot be made.
    static CRVSelectLayer* node(const engine::Rect& cells, const engine::Size& tile,
                                const engine::Color3B& colour, float radius);

    // The cell in map tiles; the bars shown as the flags say.
    void moveTo(const engine::Point& cell, bool showColumn, bool showRow);
    // The column bar n tiles wide, the row bar n tiles high.
    void adjustScale(int n, bool column, bool row);
    // Hiding also stops every action of the cross and its bars.
    void setIsVisible(bool visible);
    // Kept for callers; does nothing.
    void moveToByWorldPixel(const engine::Point&, bool, bool) {}

    lua_LayerColorRoundRect* getColumnBar() const { return m_pColumn; }
    lua_LayerColorRoundRect* getRowBar() const { return m_pRow; }
    const engine::Point& getLastCell() const { return m_lastCell; }

private:
    bool build(const engine::Rect& cells, const engine::Size& tile, const engine::Color3B& colour,
               float radius);
    void blink(engine::Node* bar);

    engine::Point m_lastCell{-1, -1};
    lua_LayerColorRoundRect* m_pColumn = nullptr; // children of the cross
    lua_LayerColorRoundRect* m_pRow = nullptr;
};
