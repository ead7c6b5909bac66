/*
 * Feeds two client-memory arrays to the node's shader and draws them in one call; nothing is drawn
 * when no program is found.
 */
#include "src/ui/ColouredVertices.h"

#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Node.h"

void drawColouredVertices(engine::Node& node, const engine::BlendFunc& blend, GLenum mode,
                          const engine::Point* vertices, const engine::Color4F* colours, std::size_t count) {
    engine::GLProgram* program = engine::NodeDraw::programFor(node, engine::kShaderPositionColor);
    if (!program) return;
    engine::NodeDraw::useProgram(program, blend);
    engine::GLState::enableVertexAttribs(engine::kVertexAttribFlagPosition | engine::kVertexAttribFlagColor);
    // With no buffer bound, GL takes the pointers below as memory addresses. Stride 0 means packed
    // entries, so both arrays must hold count of them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colours);
    engine::NodeDraw::drawArrays(mode, static_cast<GLsizei>(count));
}
