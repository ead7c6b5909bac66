#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/GL.h"

#include <cstddef>

namespace engine {
class Node;
}

// Draws client-side 2D positions with one float colour each through the
// node's program ("ShaderPositionColor" when it has none) and blend.
void drawColouredVertices(engine::Node& node, const engine::BlendFunc& blend, GLenum mode,
                          const engine::Point* vertices, const engine::Color4F* colours, std::size_t count);
