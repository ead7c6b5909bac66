#pragma once

#include "src/battle/field/CRVBattleOverlayServices.h"

// The battle map's overlays made of the script UI's drawn layers.
class UiBattleOverlays : public CRVBattleOverlayServices {
public:
    static UiBattleOverlays* shared();

    engine::Node* createSelectGrid(const engine::Rect& cells, const engine::Size& tile,
                                   const engine::Color4B& colour, float radius) override;
    engine::Node* createSelectLayer(const engine::Rect& cells, const engine::Size& tile,
                                    const engine::Color3B& colour, float radius) override;
};
