#pragma once

namespace engine {

// Sources of the engine's standard programs (GLSL ES 1.00).
namespace shaders {

extern const char* const kPositionTextureColorVert;
extern const char* const kPositionTextureColorFrag;
extern const char* const kPositionTextureColorAlphaTestFrag;
extern const char* const kPositionColorVert;
extern const char* const kPositionColorFrag;
extern const char* const kPositionTextureVert;
extern const char* const kPositionTextureFrag;
extern const char* const kPositionUColorVert;
extern const char* const kPositionUColorFrag;

} // namespace shaders
} // namespace engine
