#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// The overlays the battle map lays over its tiles as it enters the scene:
// dashed grids and the selection cross. The script UI's subsystem, whose
// drawn layers they are made of, installs them.
class CRVBattleOverlayServices : public BattleServiceSlot<CRVBattleOverlayServices> {
public:
    virtual ~CRVBattleOverlayServices() = default;

    // The dashed grid over a rectangle of cells (hidden), or null.
    virtual engine::Node* createSelectGrid(const engine::Rect& cells, const engine::Size& tile,
                                           const engine::Color4B& colour, float radius) {
        return nullptr;
    }
    // The selection cross over a rectangle of cells (hidden), or null.
    virtual engine::Node* createSelectLayer(const engine::Rect& cells, const engine::Size& tile,
                                            const engine::Color3B& colour, float radius) {
        return nullptr;
    }
};
