#pragma once

#include "engine/base/Color.h"

namespace engine {

class GLProgram;

// The colour program armatures draw their bones with, installed by the
// system. A stage is a multiplier and an offset (r, g, b, a, 0-1); `reset`
// starts a new first stage, otherwise the pair becomes the second stage.
// Without one, armatures draw with "ShaderPositionTextureColor" and fold
// key-frame colour multipliers into the vertex colours.
class ArmatureColorProgram {
public:
    virtual ~ArmatureColorProgram() = default;
    virtual GLProgram* getProgram() = 0;
    virtual void blendSet(const Color4F& multiplier, const Color4F& offset, bool reset) = 0;
    virtual void blendReset() = 0;
    virtual void setSketch(bool sketch) = 0;
};

// Where the hooks are kept; not owned.
class ArmatureHooks {
public:
    static ArmatureColorProgram* colorProgram() { return s_colorProgram; }
    static void setColorProgram(ArmatureColorProgram* program) { s_colorProgram = program; }

private:
    static inline ArmatureColorProgram* s_colorProgram = nullptr;
};

} // namespace engine
