#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// One live particle of a ParticleSystem. Positions are in the emitter's
// own space, counted from where the emitter's origin was at birth.
struct Particle {
    Point pos;
    // The emitter's origin at birth: in world space for free particles, in
    // the parent's space for relative ones (unused for grouped ones).
    Point startPos;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0; // degrees, clockwise
    float timeToLive = 0;

    // Gravity mode: velocity and accelerations.
    Point dir;
    float radialAccel = 0, tangentialAccel = 0;

    // Radius mode: the circled point, the angle and radius now, and their
    // changes per second (radians).
    Point centre;
    float angle = 0, angularSpeed = 0;
    float radius = 0, deltaRadius = 0;
};

} // namespace engine
