/*
 * Draws the incoming scene, captures the outgoing one and redraws that picture on top as a grid of
 * quads. The progress is only stored by apply; draw reads it and asks tiles and look for the
 * effect.
 */
#include "engine/transitions/TransitionTiles.h"

#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

GridSize TransitionTiles::tiles(const Size& win) const {
    constexpr int kColumns = 12;
    // A 960 by 640 window gives 12 * 640 / 960 = 8 rows.
    const int rows =
        win.width > 0 ? static_cast<int>(std::lround(kColumns * win.height / win.width)) : kColumns;
    return GridSize{kColumns, std::max(1, rows)};
}

void TransitionTiles::draw() {
    m_pInScene->visit();
    // Without a capture, only the incoming scene shows.
    if (!m_picture.begin()) return;
    m_pOutScene->visit();
    m_picture.end();
    const Size win = Director::sharedDirector()->getWinSize();
    const GridSize grid = tiles(win);
    const float w = win.width / grid.x, h = win.height / grid.y;
    std::vector<V3F_C4B_T2F> triangles;
    for (int j = 0; j < grid.y; ++j) {
        for (int i = 0; i < grid.x; ++i) {
            const TileLook tile = look(i, j, grid, m_fProgress);
            if (!tile.shown || tile.scale <= 0) continue;
            const Rect from(i * w, j * h, w, h);
            const float sw = w * tile.scale, sh = h * tile.scale;
            // Half the lost size centres the tile: w = 80 at scale 0.5 is inset by 20.
            const Rect to(from.origin.x + (w - sw) / 2 + tile.offset.x * win.width,
                          from.origin.y + (h - sh) / 2 + tile.offset.y * win.height, sw, sh);
            m_picture.addQuad(triangles, from, to);
        }
    }
    m_picture.draw(triangles);
}

} // namespace engine
