/*
 * Carries out the steps of drawing a node's vertices and decides from colour and blend function
 * when a draw has no effect or needs no blending. State goes through GLState where it is cached
 * there; vertex pointers and draw calls go directly to GL.
 */
#include "engine/render/NodeDraw.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"

#include <cstddef>

namespace engine {

bool NodeDraw::s_drawingStencil = false;

bool NodeDraw::leavesPixelsUnchanged(const BlendFunc& blend, const Color4B& color) {
    if (s_drawingStencil || color.a != 0) return false;
    const bool keepsDestination = blend.dst == GL_ONE_MINUS_SRC_ALPHA || blend.dst == GL_ONE;
    // With alpha 0, SRC_ALPHA scales the source to nothing, while ONE adds its colour unscaled, so
    // that colour must be black too.
    const bool addsNothing = blend.src == GL_SRC_ALPHA || blend.src == GL_ZERO ||
                             (blend.src == GL_ONE && color.r == 0 && color.g == 0 && color.b == 0);
    return keepsDestination && addsNothing;
}

BlendFunc NodeDraw::blendForOpaque(const BlendFunc& blend) {
    // At alpha 1 these blends give source * 1 + destination * 0, the source itself. A destination
    // factor of ONE still adds the old pixel, so it is kept.
    const bool source = blend.src == GL_SRC_ALPHA || blend.src == GL_ONE;
    return source && blend.dst == GL_ONE_MINUS_SRC_ALPHA ? BlendFunc{GL_ONE, GL_ZERO} : blend;
}

GLProgram* NodeDraw::cachedProgram(const std::string& key) {
    return ShaderCache::sharedShaderCache()->programForKey(key);
}

void NodeDraw::useProgram(GLProgram* program) {
    // GL uniforms go to the program in use, so use() comes first.
    program->use();
    program->setUniformsForBuiltins();
}

void NodeDraw::useProgram(GLProgram* program, const BlendFunc& blend) {
    useProgram(program);
    GLState::blendFunc(blend.src, blend.dst);
}

void NodeDraw::drawArrays(GLenum mode, GLsizei count) {
    // Queued draws have to reach GL before this one to keep the drawing order.
    GLState::flushPendingDraws();
    glDrawArrays(mode, 0, count);
    GLState::incrementDrawCount();
    ENGINE_CHECK_GL_ERROR();
}

void NodeDraw::pointAtTexturedVertices(const V3F_C4B_T2F* first) {
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    // With a buffer bound, GL would read the addresses below as offsets into it. The vertices must
    // stay alive until the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    const auto* base = reinterpret_cast<const unsigned char*>(first);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, vertices));
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V3F_C4B_T2F, colors));
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, texCoords));
}

} // namespace engine
