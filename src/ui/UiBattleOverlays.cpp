/*
 * Answers the battle map's requests for selection overlays by passing the cells, tile size, colour
 * and radius unchanged to a node factory: CRVSelectGrid for a colour with alpha, CRVSelectLayer
 * for one without.
 */
#include "src/ui/UiBattleOverlays.h"

#include "src/ui/CRVSelectGrid.h"
#include "src/ui/CRVSelectLayer.h"

UiBattleOverlays* UiBattleOverlays::shared() {
    static UiBattleOverlays overlays;
    return &overlays;
}

engine::Node* UiBattleOverlays::createSelectGrid(const engine::Rect& cells, const engine::Size& tile,
                                                 const engine::Color4B& colour, float radius) {
    return CRVSelectGrid::node(cells, tile, colour, radius);
}

engine::Node* UiBattleOverlays::createSelectLayer(const engine::Rect& cells, const engine::Size& tile,
                                                  const engine::Color3B& colour, float radius) {
    return CRVSelectLayer::node(cells, tile, colour, radius);
}
