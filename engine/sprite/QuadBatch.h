#pragma once

#include "engine/base/Color.h"
#include "engine/render/Mat4.h"

namespace engine {

class GLProgram;
class Texture2D;

// Sprites that draw themselves one after another with one texture, program
// and blend function are drawn in one call: each quad is put in eye space
// (the model-view applied on the CPU) and waits here until a quad of other
// state comes, or anything else is about to reach GL (GLState's pending
// draws). A quad wholly outside the view is dropped (culled).
class QuadBatch {
public:
    enum Result { kQueued, kCulled, kDrawItYourself };

    // The quad in the current model-view's space. kDrawItYourself (nothing
    // queued) when the model-view is not a 2D transform in its plane.
    static Result add(const V3F_C4B_T2F_Quad& quad, GLProgram* program, Texture2D* texture,
                      const BlendFunc& blend);
    // Draws what waits; GLState::flushPendingDraws does it too.
    static void flush();
    static unsigned pendingQuads();
};

} // namespace engine
