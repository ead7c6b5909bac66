/*
 * Holds the GLSL sources that ShaderCache pairs into programs. Attribute and uniform names must
 * match the constants in GLProgram.h, and a varying needs the same name and type in both stages of
 * a pair.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

// Positions supplied as three floats get w = 1 from GL, which lets the translation in u_mvp apply.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The vertex colour tints and fades the texel; white at full alpha leaves it unchanged.
const char* const kPositionTextureColorFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// The test reads the texel's alpha before the vertex colour is applied, so fading a node doesn't
// change which texels are cut. With u_alpha_value 0.5, alpha 0.5 is discarded and 0.6 is kept.
const char* const kPositionTextureColorAlphaTestFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alpha_value;
void main() {
    vec4 texColor = texture2D(u_texture, v_texCoord);
    if (texColor.a <= u_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_Position = u_mvp * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorFrag = R"(
varying lowp vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureFrag = R"(
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// gl_PointSize matters only when drawing points, and u_pointSize must be set before that because
// uniforms start at 0.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform mat4 u_mvp;
uniform float u_pointSize;
void main() {
    gl_Position = u_mvp * a_position;
    gl_PointSize = u_pointSize;
}
)";

// One colour serves the whole draw, so no colour attribute is read.
const char* const kPositionUColorFrag = R"(
uniform lowp vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

} // namespace engine::shaders
