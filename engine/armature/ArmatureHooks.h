#pragma once

#include "engine/base/Color.h"

#include <string>

namespace engine {

class GLProgram;
class Node;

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

// Particle bone displays, installed by the particle area's user: a display
// node made from a plist path (null when it cannot be made), and its
// update, stop and restart.
class ArmatureParticleFactory {
public:
    virtual ~ArmatureParticleFactory() = default;
    virtual Node* createParticleDisplay(const std::string& plistPath) = 0;
    virtual void updateParticleDisplay(Node* display, float dt) = 0;
    virtual void stopParticleDisplay(Node* display) = 0;
    virtual void resetParticleDisplay(Node* display) = 0;
    // Whether the node is a particle display this factory made.
    virtual bool isParticleDisplay(const Node* display) const = 0;
};

// Where the hooks are kept; not owned.
class ArmatureHooks {
public:
    static ArmatureColorProgram* colorProgram() { return s_colorProgram; }
    static void setColorProgram(ArmatureColorProgram* program) { s_colorProgram = program; }
    static ArmatureParticleFactory* particleFactory() { return s_particleFactory; }
    static void setParticleFactory(ArmatureParticleFactory* factory) { s_particleFactory = factory; }

private:
    static inline ArmatureColorProgram* s_colorProgram = nullptr;
    static inline ArmatureParticleFactory* s_particleFactory = nullptr;
};

} // namespace engine
