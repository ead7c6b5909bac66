#pragma once

#include <string>

#include "engine/base/Assert.h"
#include "engine/base/Color.h"
#include "engine/render/GL.h"

namespace engine {

class GLProgram;

// The steps a node that draws its own vertices goes through: pick its
// program (a default one when none was set), make it current with the
// model-view-projection and the node's blend function, then draw.
class NodeDraw {
public:
    // The owner's program; when it has none, the cached `defaultKey`
    // program is given to it first. Null (after an assert) when neither
    // exists.
    template <class Owner> static GLProgram* programFor(Owner& owner, const std::string& defaultKey) {
        GLProgram* program = owner.getShaderProgram();
        if (!program) {
            program = cachedProgram(defaultKey);
            owner.setShaderProgram(program);
        }
        if (!program) ENGINE_ASSERT(false, "No shader program set for this node");
        return program;
    }

    // Makes `program` current and sets its built-in uniforms.
    static void useProgram(GLProgram* program);
    // Same, then applies `blend`.
    static void useProgram(GLProgram* program, const BlendFunc& blend);
    // Draws `count` vertices from the client-side arrays already pointed at,
    // counts the draw call and reports a GL error if one happened.
    static void drawArrays(GLenum mode, GLsizei count);
    // Points the position, colour and texture attributes at client-side
    // textured vertices (no buffer bound) and enables the three.
    static void pointAtTexturedVertices(const V3F_C4B_T2F* first);

    // Whether fragments no brighter than `color` (each one the colour, or
    // a texel times the colour), blended with `blend`, leave every pixel as
    // it was: fully transparent, and the blend keeps the destination for
    // transparent fragments. Never while a stencil is drawn, which every
    // fragment writes.
    static bool leavesPixelsUnchanged(const BlendFunc& blend, const Color4B& color);
    // The blend function to draw fully opaque fragments with: none (ONE,
    // ZERO) where the blend would give the fragment itself, else `blend`.
    static BlendFunc blendForOpaque(const BlendFunc& blend);
    // Set by a clipping node while it draws its stencil.
    static void setDrawingStencil(bool drawing) { s_drawingStencil = drawing; }
    static bool isDrawingStencil() { return s_drawingStencil; }

private:
    static GLProgram* cachedProgram(const std::string& key);
    static bool s_drawingStencil;
};

} // namespace engine
