/*
 * Builds the flash-blend shader and feeds it one array of five vec4 values. Each blendSet call
 * writes a multiplier and offset pair into the CPU copy, updates the flags in the last row and
 * uploads the array if anything differs from before. Creation and reload both finish with a
 * pass-through stage, because a newly linked program has all its uniforms at zero.
 */
#include "src/battle/units/qelShaderFlashBlendProgram.h"

#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Shaders.h"

#include <cmath>
#include <cstring>

namespace {

// Stage two multiplies by the whole second multiplier, as each stage
// multiplies and offsets the colour.
const char* const kFlashBlendFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_blendProperty[5];
bool nearOne(float v) { return abs(v - 1.0) < 0.0001; }
void main() {
    vec4 src = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    if (nearOne(u_blendProperty[4].r)) {
        gl_FragColor = src;
        return;
    }
    float a = src.a * u_blendProperty[0].a + u_blendProperty[1].a;
    if (a < 0.0001 || src.a < 0.0001) discard;
    vec4 color = vec4(((src * u_blendProperty[0] + u_blendProperty[1]) * a).rgb, a);
    if (nearOne(u_blendProperty[4].g)) {
        src = color;
        a = src.a * u_blendProperty[2].a + u_blendProperty[3].a;
        color = vec4(((src * u_blendProperty[2] + u_blendProperty[3]) * a).rgb, a);
    }
    gl_FragColor = color;
}
)";

bool within(float v, float target) {
    return std::fabs(v - target) <= 0.0001f;
}

} // namespace

// A program already cached under the key is returned with its current stages untouched.
qelShaderFlashBlendProgram* qelShaderFlashBlendProgram::create(const std::string& key) {
    engine::ShaderCache* cache = engine::ShaderCache::sharedShaderCache();
    if (auto* existing = dynamic_cast<qelShaderFlashBlendProgram*>(cache->programForKey(key)))
        return existing;
    auto* program = new qelShaderFlashBlendProgram();
    program->m_programKey = key;
    program->build();
    cache->addProgram(program, key);
    program->release(); // the cache holds the only reference
    // Without this the zero multiplier and offset would give alpha 0, and the shader would discard
    // every pixel.
    program->blendReset();
    return program;
}

bool qelShaderFlashBlendProgram::build() {
    bool ok = initWithSources(engine::shaders::kPositionTextureColorVert, kFlashBlendFrag);
    // Attribute locations must be bound before link, as GL applies them only when linking.
    addAttribute(engine::kAttributeNamePosition, engine::kVertexAttribPosition);
    addAttribute(engine::kAttributeNameColor, engine::kVertexAttribColor);
    addAttribute(engine::kAttributeNameTexCoord, engine::kVertexAttribTexCoords);
    // link comes first in the expression so that it runs even if compiling failed; ok still ends
    // up false.
    ok = link() && ok;
    ENGINE_CHECK_GL_ERROR();
    updateUniforms();
    ENGINE_CHECK_GL_ERROR();
    // A uniform that is not found gives -1, which turns blendSet into a no-op.
    m_nUniformLocation = getUniformLocation(kUniformBlendProperty);
    // The uniform's value is the program's own again.
    std::memset(m_previous, 0, sizeof m_previous);
    m_nPairCount = 0;
    return ok;
}

void qelShaderFlashBlendProgram::reloadShader() {
    engine::ShaderCache* cache = engine::ShaderCache::sharedShaderCache();
    // A program the cache has dropped or replaced under its key is not rebuilt.
    if (cache->programForKey(m_programKey) != this) return;
    reset();
    build();
    // Zeroing the CPU copy matches the fresh GL state. If it already held the pass-through values,
    // blendReset would see no change and skip the upload.
    const float zero[5][4] = {};
    std::memcpy(m_blendProperty, zero, sizeof zero);
    blendReset();
}

void qelShaderFlashBlendProgram::blendSet(const engine::Color4F& multiplier, const engine::Color4F& offset,
                                          bool reset) {
    if (m_nUniformLocation < 0) return;
    if (reset) m_nPairCount = 0;
    // The count goes 0, 2, 4, so the third call without a reset stops here.
    if (m_nPairCount > 3) return;
    std::memcpy(m_previous, m_blendProperty, sizeof m_previous);
    const int n = m_nPairCount;
    const float mul[4] = {multiplier.r, multiplier.g, multiplier.b, multiplier.a};
    const float off[4] = {offset.r, offset.g, offset.b, offset.a};
    std::memcpy(m_blendProperty[n], mul, sizeof mul);
    std::memcpy(m_blendProperty[n + 1], off, sizeof off);
    m_nPairCount = n + 2;
    // Only the first stage decides the pass-through flag: multiplier (1, 1, 1, 1) with offset (0,
    // 0, 0, 0) sets it to 1, and the shader then outputs the source colour directly.
    if (n == 0) {
        bool identity = true;
        for (int i = 0; i < 4; ++i)
            identity = identity && within(mul[i], 1) && within(off[i], 0);
        m_blendProperty[4][0] = identity ? 1.0f : 0.0f;
    }
    // n is 0 for the first stage and 2 for the second, giving 0 or 1. A reset thus switches the
    // second stage off, though its old values stay in rows 2 and 3.
    m_blendProperty[4][1] = static_cast<float>(n / 2);
    m_blendProperty[4][2] = m_blendProperty[4][3] = 0;
    if (std::memcmp(m_previous, m_blendProperty, sizeof m_previous) != 0) {
        // The program has to be current, since GL writes uniforms to the program in use.
        use();
        setUniformLocationWith4fv(m_nUniformLocation, &m_blendProperty[0][0], 5);
    }
}

void qelShaderFlashBlendProgram::blendReset() {
    blendSet(engine::Color4F(1, 1, 1, 1), engine::Color4F(0, 0, 0, 0), true);
}
