#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <string>

namespace engine {

class PlistValue;

// How emitted particles move: pushed by gravity, speed and accelerations,
// or circling their birth point on a changing radius.
enum class ParticleEmitterMode { Gravity = 0, Radius = 1 };

// Where emitted particles live (the values are the file's and the scripts'):
// free particles stay where they were born in the world, relative ones
// stay in the emitter's parent when the emitter moves, grouped ones move
// with the emitter.
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

// A size or radius at the end of life that means "the same as at birth".
inline constexpr float kParticleEndEqualsStart = -1.0f;
// A duration that never ends.
inline constexpr float kParticleDurationInfinity = -1.0f;
// The largest system a file may ask for.
inline constexpr int kParticleMaxTotal = 10000;

// Everything an emitter is configured with: what a particle plist holds
// (engine/particles/FORMAT.md, one key per field). Angles are in degrees,
// times in seconds, colours in 0-1.
struct ParticleConfig {
    int totalParticles = 0;
    float duration = kParticleDurationInfinity;
    ParticleEmitterMode emitterMode = ParticleEmitterMode::Gravity;
    Point sourcePosition;
    Point sourcePositionVariance;
    float angle = 0, angleVariance = 0;
    float life = 0, lifeVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float endSize = kParticleEndEqualsStart, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance;
    Color4F endColor{1, 1, 1, 1}, endColorVariance;

    // Gravity mode.
    Point gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

    // Radius mode.
    float startRadius = 0, startRadiusVariance = 0;
    float endRadius = kParticleEndEqualsStart, endRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    // Blend factors as GL enum values; unset: chosen by the texture.
    bool hasBlendFunc = false;
    BlendFunc blendFunc;
    ParticlePositionType positionType = ParticlePositionType::Free;

    // The texture: a file relative to the plist, or an image carried in the
    // plist (base64 of a gzip'd or zlib'd image file), which wins.
    std::string textureFileName;
    std::string textureImageData;

    // Particles per second: the maximum over the life, so that a full system
    // renews itself once per life (none for a life of 0 or less).
    float emissionRate() const;

    // Reads a plist's root dictionary. False (with a log line naming `name`)
    // when it is no dictionary, asks for no particles or names an unknown
    // emitter mode; values out of range are brought into range.
    static bool fromPlist(const PlistValue& root, ParticleConfig& out, const std::string& name = "");
};

} // namespace engine
