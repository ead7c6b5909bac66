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
    static unsigned getDrawCount() { return s_drawCount; }
    static void resetDrawCount() { s_drawCount = 0; }

private:
    static unsigned s_drawCount;
};

} // namespace engine
