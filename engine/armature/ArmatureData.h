#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Four multipliers and four offsets, each colour channel c drawn as
// c x multiplier + offset (0-1). The identity leaves colours unchanged.
struct ColorTransform {
    float alphaMultiplier = 1, redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1;
    float alphaOffset = 0, redOffset = 0, greenOffset = 0, blueOffset = 0;

    bool operator==(const ColorTransform& o) const;
    bool isIdentity() const { return *this == ColorTransform{}; }
    // Component-wise interpolation by t (0: this, 1: to).
    ColorTransform lerp(const ColorTransform& to, float t) const;
};

// A placement: translation, skew (rotation when both skews are equal, in
// degrees, clockwise) and scale, applied scale first, then skew, then
// translation.
struct BaseData {
    float x = 0, y = 0;
    float skewX = 0, skewY = 0;
    float scaleX = 1, scaleY = 1;

    AffineTransform toTransform() const;
    // Component-wise interpolation by t (0: this, 1: to).
    BaseData lerp(const BaseData& to, float t) const;
    // The placement `delta` applied on top of this one (offsets add,
    // scales multiply).
    BaseData combined(const BaseData& delta) const;
};

enum class DisplayType { Sprite, Armature, Particle, Box };

// One display a bone can show.
struct DisplayData {
    DisplayType type = DisplayType::Sprite;
    // Sprite: the frame name; armature: the armature name; particle: the
    // plist path; box: unused.
    std::string name;
    // Sprite: the anchor inside the frame (0-1), (0.5, 0.5) by default.
    Point pivot{0.5f, 0.5f};
    // The display's placement in its bone's space.
    BaseData transform;
    // Box: the rectangle's size, its lower left corner at the bone's origin
    // moved by the transform.
    Size boxSize;
};

struct BoneData {
    std::string name;
    std::string parent; // empty: a top bone
    int zOrder = 0;
    BaseData rest;
    std::vector<DisplayData> displays;
};

struct ArmatureData {
    std::string name;
    int frameRate = 60;
    std::vector<BoneData> bones; // parents before their children
    const BoneData* getBoneData(const std::string& name) const;
};

// Easing of the tween that starts at a key frame (see FORMAT.md).
inline constexpr int kTweenEasingHold = -1;
inline constexpr int kTweenEasingLinear = 0;
inline constexpr int kTweenEasingMax = 15;
// Passed to play: each key frame keeps its own easing.
inline constexpr int kTweenEasingOwn = 10000;

struct FrameData {
    int start = 0;
    int duration = 1;
    int tweenEasing = kTweenEasingLinear;
    BaseData transform; // relative to the bone's rest placement
    int zOrder = 0;     // added to the bone's z
    int displayIndex = 0;
    std::optional<ColorTransform> color;
    std::string event;
};

struct MovementBoneData {
    std::string name;
    std::vector<FrameData> frames; // by start, covering the movement
};

struct MovementData {
    std::string name;
    int duration = 1;      // frames
    int durationTo = 0;    // frames to blend in from the current pose
    int durationTween = 0; // frames the movement is played over (0: its own)
    bool loop = false;
    int tweenEasing = kTweenEasingOwn;
    float scale = 1; // the movement's own speed
    std::vector<MovementBoneData> bones;
    const MovementBoneData* getMovementBoneData(const std::string& bone) const;
};

struct AnimationData {
    std::string name;
    std::vector<MovementData> movements; // in file order
    const MovementData* getMovement(const std::string& name) const;
    std::vector<std::string> movementNames() const;
};

// The eased progress of a tween: t in 0-1 through the easing's curve.
float tweenEase(int easing, float t);

} // namespace engine
