/*
 * Draws quads from client memory with one shared index table, split into calls of at most 16384
 * quads. The vertex pointer moves forward between calls, so the same indices serve each one.
 */
#include "engine/sprite/QuadDraw.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureHooks.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Indices are 16 bits: this many quads per draw call.
constexpr size_t kMaxQuadsPerCall = 65536 / 4;

const std::vector<GLushort>& quadIndices() {
    static const std::vector<GLushort> indices = [] {
        std::vector<GLushort> v(kMaxQuadsPerCall * 6);
        for (size_t i = 0; i < kMaxQuadsPerCall; ++i) {
            // Quad 1 gets 4, 5, 6, 6, 5, 7: two triangles sharing the bl-tr edge. The last quad
            // ends at 65535, the largest 16-bit index.
            const auto q = static_cast<GLushort>(i * 4);
            const GLushort six[6] = {
                q, GLushort(q + 1), GLushort(q + 2), GLushort(q + 2), GLushort(q + 1), GLushort(q + 3)};
            std::copy(six, six + 6, v.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
        return v;
    }();
    return indices;
}

} // namespace

void drawTextureQuads(Texture2D* texture, const V3F_C4B_T2F_Quad* quads, size_t count) {
    if (count == 0) return;
    TextureHooks::reportUsed(texture);
    GLState::bindTexture2D(texture ? texture->getName() : 0);
    // With no element buffer bound, glDrawElements takes indices.data() as a client address.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const std::vector<GLushort>& indices = quadIndices();
    while (count > 0) {
        const size_t n = std::min(count, kMaxQuadsPerCall);
        // A quad's corners tl, bl, tr, br lie one after another.
        NodeDraw::pointAtTexturedVertices(&quads->tl);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, indices.data());
        GLState::incrementDrawCount();
        // 20000 quads go out as 16384 and then 3616.
        quads += n;
        count -= n;
    }
    ENGINE_CHECK_GL_ERROR();
}

} // namespace engine
