#pragma once

#include "engine/base/Object.h"
#include "engine/render/Mat4.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Attribute names every program uses for the three vertex slots.
inline constexpr const char* kAttributeNamePosition = "a_position";
inline constexpr const char* kAttributeNameColor = "a_color";
inline constexpr const char* kAttributeNameTexCoord = "a_texCoord";

// Standard uniforms (looked up by updateUniforms when a program has them).
inline constexpr const char* kUniformNameMVP = "u_mvp";
inline constexpr const char* kUniformNameSampler = "u_texture";
inline constexpr const char* kUniformNameColor = "u_color";
inline constexpr const char* kUniformNamePointSize = "u_pointSize";
inline constexpr const char* kUniformNameAlphaValue = "u_alpha_value";

// Logs the pending GL error, if any, as
// "OpenGL error 0x%04X in %s %s %d\n" (file, function, line).
void checkGlError(const char* file, const char* function, int line);
#define ENGINE_CHECK_GL_ERROR() ::engine::checkGlError(__FILE__, __func__, __LINE__)

// A GL program compiled from source. Usage: initWithSources, addAttribute
// for each attribute (the standard three at least), link, updateUniforms;
// then use + setUniformsForBuiltins before each draw.
class GLProgram : public Object {
public:
    enum StandardUniform {
        kUniformMVP,
        kUniformSampler,
        kUniformColor,
        kUniformPointSize,
        kUniformAlphaValue,
        kUniformCount
    };

    GLProgram() = default;
    ~GLProgram() override;

    // Compiles both stages; false (with the compiler's log) when one fails.
    // Fragment sources get a default float precision unless they set one.
    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    void addAttribute(const char* name, unsigned index);
    bool link();
    // Looks up the standard uniforms and points the sampler at unit 0.
    void updateUniforms();
    void use();
    // Uploads u_mvp from the matrix stacks.
    void setUniformsForBuiltins();
    // Drops the GL objects (as after a lost context); initWithSources again
    // to rebuild.
    void reset();

    unsigned getProgram() const { return m_program; }
    int getUniformLocation(const char* name) const;
    int getStandardUniform(StandardUniform u) const { return m_uniforms[u]; }
    const std::string& getInfoLog() const { return m_log; }

    // Setters skip values the uniform already holds; a negative location
    // is ignored.
    void setUniformLocationWith1i(int location, int v);
    void setUniformLocationWith1f(int location, float v);
    void setUniformLocationWith2f(int location, float v0, float v1);
    void setUniformLocationWith4f(int location, float v0, float v1, float v2, float v3);
    void setUniformLocationWith4fv(int location, const float* values, int count);
    void setUniformLocationWithMatrix4fv(int location, const float* values, int count);

    // Helpers for the standard set, a shorter way to build a program.
    static GLProgram* createWithSources(const char* vertexSource, const char* fragmentSource);

private:
    bool compile(unsigned& shader, unsigned type, const std::string& source);
    // True when the bytes differ from the last upload (and remembers them).
    bool updateUniformCache(int location, const void* data, size_t size);

    unsigned m_program = 0;
    unsigned m_vertShader = 0;
    unsigned m_fragShader = 0;
    int m_uniforms[kUniformCount] = {-1, -1, -1, -1, -1};
    std::map<int, std::vector<unsigned char>> m_uniformCache;
    std::string m_log;
};

} // namespace engine
