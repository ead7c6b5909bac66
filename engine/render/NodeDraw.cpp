#include "engine/render/NodeDraw.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"

namespace engine {

bool NodeDraw::s_drawingStencil = false;

bool NodeDraw::leavesPixelsUnchanged(const BlendFunc& blend, const Color4B& color) {
    if (s_drawingStencil || color.a != 0) return false;
    const bool keepsDestination = blend.dst == GL_ONE_MINUS_SRC_ALPHA || blend.dst == GL_ONE;
    const bool addsNothing = blend.src == GL_SRC_ALPHA || blend.src == GL_ZERO ||
                             (blend.src == GL_ONE && color.r == 0 && color.g == 0 && color.b == 0);
    return keepsDestination && addsNothing;
}

BlendFunc NodeDraw::blendForOpaque(const BlendFunc& blend) {
    const bool source = blend.src == GL_SRC_ALPHA || blend.src == GL_ONE;
    return source && blend.dst == GL_ONE_MINUS_SRC_ALPHA ? BlendFunc{GL_ONE, GL_ZERO} : blend;
}

GLProgram* NodeDraw::cachedProgram(const std::string& key) {
    return ShaderCache::sharedShaderCache()->programForKey(key);
}

void NodeDraw::useProgram(GLProgram* program) {
    program->use();
    program->setUniformsForBuiltins();
}

void NodeDraw::useProgram(GLProgram* program, const BlendFunc& blend) {
    useProgram(program);
    GLState::blendFunc(blend.src, blend.dst);
}

void NodeDraw::drawArrays(GLenum mode, GLsizei count) {
    glDrawArrays(mode, 0, count);
    GLState::incrementDrawCount();
    ENGINE_CHECK_GL_ERROR();
}

} // namespace engine
