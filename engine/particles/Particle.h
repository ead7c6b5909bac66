#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// One live particle of a ParticleSystem. Positions are in the emitter's
// own space, counted from where the emitter's origin was at birth. What
// every step reads and writes comes first; a particle moves in its
// system's mode only, so the two modes' motions share their room.
struct Particle {
    float timeToLive = 0;
    Point pos;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0; // degrees, clockwise

    // Gravity mode: velocity and accelerations.
    struct Gravity {
        Point dir;
        float radialAccel = 0, tangentialAccel = 0;
    };
    // Radius mode: the circled point, the angle and radius now, and their
    // changes per second (radians).
    struct Radius {
        Point centre;
        float angle = 0, angularSpeed = 0;
        float radius = 0, deltaRadius = 0;
    };
    union Motion {
        Gravity gravity;
        Radius radius;
        // The larger member: every byte starts at zero.
        Motion() : radius() {}
    } motion;

    // The emitter's origin at birth: in world space for free particles, in
    // the parent's space for relative ones (unused for grouped ones).
    Point startPos;
};

} // namespace engine
