#pragma once

#include <cstdint>

namespace engine {

// Vertex attribute slots every program binds its attributes to.
enum VertexAttrib : unsigned {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoords = 2,
};

// Flags for GLState::enableVertexAttribs.
enum VertexAttribFlag : unsigned {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << 0,
    kVertexAttribFlagColor = 1u << 1,
    kVertexAttribFlagTexCoords = 1u << 2,
    kVertexAttribFlagPosColorTex = 7,
};

// Caches the GL state that drawing code sets over and over (program in use,
// bound textures, blend function, enabled vertex attributes) so that
// unchanged values do not reach GL, and counts draw calls.
class GLState {
public:
    static constexpr int kMaxTextureUnits = 8;

    static void useProgram(unsigned program);
    static void deleteProgram(unsigned program);
    static void bindTexture2D(unsigned texture) { bindTexture2DN(0, texture); }
    static void bindTexture2DN(unsigned unit, unsigned texture);
    static void deleteTexture(unsigned texture);
    static void blendFunc(unsigned src, unsigned dst);
    // Sets GL's blend function back to the cached one.
    static void blendResetToCache();
    static void enableVertexAttribs(unsigned flags);
    // Forgets every cached value (after another context was made current,
    // or after code that talked to GL directly).
    static void invalidateStateCache();

    static void incrementDrawCount(unsigned count = 1) { s_drawCount += count; }
    // Counts the pending draws too (they are made first).
    static unsigned getDrawCount() {
        flushPendingDraws();
        return s_drawCount;
    }
    static void resetDrawCount() {
        flushPendingDraws();
        s_drawCount = 0;
    }

    // Draws that wait to be merged with the next (the sprites' quad batch)
    // install a function that makes them; everything that is about to
    // reach GL calls flushPendingDraws first: every change of state here,
    // a uniform, a draw, the stencil, the scissor, a frame buffer, present
    // and read-back.
    static void setPendingDraws(void (*flush)()) { s_pendingDraws = flush; }
    static void flushPendingDraws() {
        if (!s_pendingDraws) return;
        void (*flush)() = s_pendingDraws;
        s_pendingDraws = nullptr;
        flush();
    }

private:
    static unsigned s_drawCount;
    static void (*s_pendingDraws)();
};

} // namespace engine
