#include "engine/render/NodeDraw.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"

namespace engine {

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
