/*
 * Builds a GL program from two shader sources and remembers the uniform values it has sent, so
 * that repeating a value costs no GL call. createWithSources keeps the order GL needs: compile and
 * attach, bind the attributes, link, then look up the uniforms. Later the setters go through
 * updateUniformCache, which flushes pending draws before a value changes, and through use, since
 * glUniform calls act on the current program.
 */
#include "engine/render/GLProgram.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"

#include <cstring>

namespace engine {

void checkGlError(const char* file, const char* function, int line) {
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) log("OpenGL error 0x%04X in %s %s %d\n", err, file, function, line);
}

namespace {

// GL ES gives fragment shaders no default float precision, so a source without one gets mediump.
// The test is a plain text search: "precision " anywhere, even in a comment, leaves the source
// unchanged.
std::string fragmentWithPrecision(const char* source) {
    std::string s(source ? source : "");
    if (s.find("precision ") != std::string::npos) return s;
    return "#ifdef GL_ES\nprecision mediump float;\n#endif\n" + s;
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length reported by GL includes the terminating zero, and is 0 when there is no log.
    std::string text(length > 0 ? length : 0, '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text;
}

} // namespace

GLProgram::~GLProgram() {
    reset();
}

GLProgram* GLProgram::createWithSources(const char* vertexSource, const char* fragmentSource) {
    auto* p = new GLProgram();
    if (!p->initWithSources(vertexSource, fragmentSource)) {
        delete p;
        return nullptr;
    }
    // Attribute bindings take effect at the next link, so they must be made before it.
    p->addAttribute(kAttributeNamePosition, kVertexAttribPosition);
    p->addAttribute(kAttributeNameColor, kVertexAttribColor);
    p->addAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
    if (!p->link()) {
        delete p;
        return nullptr;
    }
    p->updateUniforms();
    // The pool now holds the creation reference; a caller that keeps the program must retain it.
    p->autorelease();
    return p;
}

bool GLProgram::compile(unsigned& shader, unsigned type, const std::string& source) {
    shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    m_log = shaderLog(shader);
    log("GLProgram: cannot compile the %s shader: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
        m_log.c_str());
    glDeleteShader(shader);
    // Zeroed so that the reset which follows doesn't delete the shader a second time.
    shader = 0;
    return false;
}

bool GLProgram::initWithSources(const char* vertexSource, const char* fragmentSource) {
    // Frees what an earlier call built, so the object can be initialised again.
    reset();
    if (!vertexSource || !fragmentSource) {
        log("GLProgram: missing shader source");
        return false;
    }
    m_program = glCreateProgram();
    if (!compile(m_vertShader, GL_VERTEX_SHADER, vertexSource) ||
        !compile(m_fragShader, GL_FRAGMENT_SHADER, fragmentWithPrecision(fragmentSource))) {
        // If the fragment shader fails, the program and the compiled vertex shader still exist and
        // are freed here.
        reset();
        return false;
    }
    glAttachShader(m_program, m_vertShader);
    glAttachShader(m_program, m_fragShader);
    ENGINE_CHECK_GL_ERROR();
    return true;
}

void GLProgram::addAttribute(const char* name, unsigned index) {
    if (m_program) glBindAttribLocation(m_program, index, name);
}

bool GLProgram::link() {
    if (!m_program) return false;
    glLinkProgram(m_program);
    // An attached shader is only marked for deletion; GL frees it once the program goes.
    if (m_vertShader) glDeleteShader(m_vertShader);
    if (m_fragShader) glDeleteShader(m_fragShader);
    m_vertShader = m_fragShader = 0;
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    m_log.assign(length > 0 ? length : 0, '\0');
    if (length > 0) glGetProgramInfoLog(m_program, length, nullptr, m_log.data());
    log("GLProgram: cannot link the program: %s", m_log.c_str());
    GLState::deleteProgram(m_program);
    m_program = 0;
    return false;
}

void GLProgram::updateUniforms() {
    if (!m_program) return;
    // A uniform the shader doesn't use gets location -1, which updateUniformCache rejects, so
    // setting it does nothing.
    m_uniforms[kUniformMVP] = glGetUniformLocation(m_program, kUniformNameMVP);
    m_uniforms[kUniformSampler] = glGetUniformLocation(m_program, kUniformNameSampler);
    m_uniforms[kUniformColor] = glGetUniformLocation(m_program, kUniformNameColor);
    m_uniforms[kUniformPointSize] = glGetUniformLocation(m_program, kUniformNamePointSize);
    m_uniforms[kUniformAlphaValue] = glGetUniformLocation(m_program, kUniformNameAlphaValue);
    use();
    // Points the sampler at texture unit 0.
    setUniformLocationWith1i(m_uniforms[kUniformSampler], 0);
}

void GLProgram::use() {
    GLState::useProgram(m_program);
}

void GLProgram::setUniformsForBuiltins() {
    Mat4 mvp = MatrixStack::currentMVP();
    // Can be called for every draw: an unchanged matrix costs a 64-byte compare and no flush.
    setUniformLocationWithMatrix4fv(m_uniforms[kUniformMVP], mvp.m, 1);
}

void GLProgram::reset() {
    if (m_vertShader) glDeleteShader(m_vertShader);
    if (m_fragShader) glDeleteShader(m_fragShader);
    if (m_program) GLState::deleteProgram(m_program);
    m_vertShader = m_fragShader = m_program = 0;
    for (int& u : m_uniforms)
        u = -1;
    // Locations belong to one linked program, so values cached for the old one would wrongly
    // suppress uploads to the next.
    m_uniformCache.clear();
}

int GLProgram::getUniformLocation(const char* name) const {
    return m_program ? glGetUniformLocation(m_program, name) : -1;
}

// True means the cache already holds the new bytes, so the caller must upload them or the two
// disagree.
bool GLProgram::updateUniformCache(int location, const void* data, size_t size) {
    if (location < 0) return false;
    auto& bytes = m_uniformCache[location];
    // A location seen for the first time has an empty entry, whose size differs, so its first
    // value is sent even when it is zero.
    if (bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0) return false;
    // Draws still pending were queued under the old value and must reach GL before it is replaced.
    GLState::flushPendingDraws();
    bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    return true;
}

void GLProgram::setUniformLocationWith1i(int location, int v) {
    if (updateUniformCache(location, &v, sizeof v)) {
        use();
        glUniform1i(location, v);
    }
}

void GLProgram::setUniformLocationWith1f(int location, float v) {
    if (updateUniformCache(location, &v, sizeof v)) {
        use();
        glUniform1f(location, v);
    }
}

void GLProgram::setUniformLocationWith2f(int location, float v0, float v1) {
    const float v[2] = {v0, v1};
    if (updateUniformCache(location, v, sizeof v)) {
        use();
        glUniform2f(location, v0, v1);
    }
}

void GLProgram::setUniformLocationWith4f(int location, float v0, float v1, float v2, float v3) {
    const float v[4] = {v0, v1, v2, v3};
    // Passes through the array form, so both share one cache layout of 16 bytes per vector.
    setUniformLocationWith4fv(location, v, 1);
}

void GLProgram::setUniformLocationWith4fv(int location, const float* values, int count) {
    // All vectors are compared as one block: with a count of 2, a change in either resends all 32
    // bytes.
    if (count > 0 && updateUniformCache(location, values, sizeof(float) * 4 * count)) {
        use();
        glUniform4fv(location, count, values);
    }
}

void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* values, int count) {
    if (count > 0 && updateUniformCache(location, values, sizeof(float) * 16 * count)) {
        use();
        // GL ES 2.0 accepts only GL_FALSE for transpose, so the values must already be in column
        // order.
        glUniformMatrix4fv(location, count, GL_FALSE, values);
    }
}

} // namespace engine
