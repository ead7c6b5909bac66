#pragma once

#include "engine/actions/GridBase.h"
#include "engine/scene/ViewportCapture.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

// The transitions that break the outgoing scene into tiles over the
// incoming one: each tile of its picture is shown, moved or shrunk about
// its centre by the kind at the progress.
class TransitionTiles : public TransitionScene {
public:
    void draw() override;

protected:
    struct TileLook {
        bool shown = true;
        Point offset;    // in window sizes
        float scale = 1; // about the tile's centre
    };
    // Twelve columns and as many rows as keep the tiles square.
    virtual GridSize tiles(const Size& win) const;
    virtual TileLook look(int column, int row, const GridSize& tiles, float p) const = 0;
    void apply(float p) override { m_fProgress = p; }

    float m_fProgress = 0;

private:
    ViewportCapture m_picture;
};

} // namespace engine
