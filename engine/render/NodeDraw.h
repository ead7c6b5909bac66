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

private:
    static GLProgram* cachedProgram(const std::string& key);
};

} // namespace engine
