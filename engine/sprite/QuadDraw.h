#pragma once

#include "engine/base/Color.h"

#include <cstddef>

namespace engine {

class Texture2D;

// Draws quads of one texture from client memory with the program and blend
// already current (NodeDraw::useProgram): the drawing step of labels and
// of the sprites' quad batch.
void drawTextureQuads(Texture2D* texture, const V3F_C4B_T2F_Quad* quads, size_t count);

// Sets the four vertex colours of a quad.
inline void setQuadColor(V3F_C4B_T2F_Quad& quad, const Color4B& color) {
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
}

// A colour at an opacity, premultiplied when the texture is.
inline Color4B drawColor(const Color3B& color, uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return {color.r, color.g, color.b, opacity};
    auto scale = [opacity](uint8_t c) { return static_cast<uint8_t>(c * opacity / 255); };
    return {scale(color.r), scale(color.g), scale(color.b), opacity};
}

} // namespace engine
