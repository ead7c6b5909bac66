/*
 * Does the pose and colour arithmetic of armatures, the lookups by name and the easing curves.
 * Bone::update adds the animated pose to the rest pose with combined, then turns the sum into a
 * matrix with toTransform. The lookups scan in stored order, so the first of two equal names wins.
 * They return a pointer into the owning vector, valid only while that data lives unchanged, or
 * null for an unknown name.
 */
#include "engine/armature/ArmatureData.h"

#include "engine/actions/Tween.h"

#include <cmath>

namespace engine {

namespace {
// t is not clamped, so a value past 1 extrapolates: mix(10, 20, 1.2) gives 22.
float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float kPi = 3.14159265358979f;
} // namespace

// Exact float comparison; isIdentity relies on it, so a multiplier of 0.999 already counts as a
// colour change.
bool ColorTransform::operator==(const ColorTransform& o) const {
    return alphaMultiplier == o.alphaMultiplier && redMultiplier == o.redMultiplier &&
           greenMultiplier == o.greenMultiplier && blueMultiplier == o.blueMultiplier &&
           alphaOffset == o.alphaOffset && redOffset == o.redOffset && greenOffset == o.greenOffset &&
           blueOffset == o.blueOffset;
}

ColorTransform ColorTransform::lerp(const ColorTransform& to, float t) const {
    ColorTransform c;
    c.alphaMultiplier = mix(alphaMultiplier, to.alphaMultiplier, t);
    c.redMultiplier = mix(redMultiplier, to.redMultiplier, t);
    c.greenMultiplier = mix(greenMultiplier, to.greenMultiplier, t);
    c.blueMultiplier = mix(blueMultiplier, to.blueMultiplier, t);
    c.alphaOffset = mix(alphaOffset, to.alphaOffset, t);
    c.redOffset = mix(redOffset, to.redOffset, t);
    c.greenOffset = mix(greenOffset, to.greenOffset, t);
    c.blueOffset = mix(blueOffset, to.blueOffset, t);
    return c;
}

AffineTransform BaseData::toTransform() const {
    // Skew as rotation of each axis: x axis by skewY, y axis by skewX
    // (degrees, clockwise), as node rotation turns.
    const float rx = -skewY * kPi / 180;
    const float cx = std::cos(rx), sx = std::sin(rx);
    // Equal skews are a pure rotation, and the y axis then reuses the sine and cosine of the x
    // axis.
    float cy = cx, sy = sx;
    if (skewX != skewY) {
        const float ry = -skewX * kPi / 180;
        cy = std::cos(ry);
        sy = std::sin(ry);
    }
    // The first pair is where the x axis lands, the second the y axis. With both skews 90 and
    // scale 1, x lands on (0, -1) and y on (1, 0), a clockwise quarter turn.
    return AffineTransform::make(cx * scaleX, sx * scaleX, -sy * scaleY, cy * scaleY, x, y);
}

BaseData BaseData::lerp(const BaseData& to, float t) const {
    // The values follow the field order of BaseData. Skews mix as plain numbers, so halfway from
    // 350 to 10 is 180, not 0.
    return {mix(x, to.x, t),         mix(y, to.y, t),           mix(skewX, to.skewX, t),
            mix(skewY, to.skewY, t), mix(scaleX, to.scaleX, t), mix(scaleY, to.scaleY, t)};
}

BaseData BaseData::combined(const BaseData& delta) const {
    return {x + delta.x,         y + delta.y,           skewX + delta.skewX,
            skewY + delta.skewY, scaleX * delta.scaleX, scaleY * delta.scaleY};
}

const BoneData* ArmatureData::getBoneData(const std::string& boneName) const {
    for (const BoneData& b : bones)
        if (b.name == boneName) return &b;
    return nullptr;
}

const MovementBoneData* MovementData::getMovementBoneData(const std::string& bone) const {
    for (const MovementBoneData& b : bones)
        if (b.name == bone) return &b;
    return nullptr;
}

const MovementData* AnimationData::getMovement(const std::string& movementName) const {
    for (const MovementData& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

std::vector<std::string> AnimationData::movementNames() const {
    std::vector<std::string> names;
    for (const MovementData& m : movements)
        names.push_back(m.name);
    return names;
}

float tweenEase(int easing, float t) {
    // Both ends are settled before the curve is chosen, so even a held key frame returns 1 once t
    // reaches 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (easing) {
    case kTweenEasingHold:
        return 0;
    case 1:
        return tween::sineIn(t);
    case 2:
        return tween::sineOut(t);
    case 3:
        return tween::sineInOut(t);
    case 4:
        return tween::rateIn(t, 2);
    case 5:
        // An ease-out is the ease-in run backwards.
        return 1 - tween::rateIn(1 - t, 2);
    case 6:
        // Each half runs the ease-in at double speed and half height. At t 0.25 and 0.75 rateIn
        // gets 0.5 both times, and the second result is 1 minus the first.
        return t < 0.5f ? tween::rateIn(2 * t, 2) / 2 : 1 - tween::rateIn(2 - 2 * t, 2) / 2;
    case 7:
        return tween::rateIn(t, 3);
    case 8:
        return 1 - tween::rateIn(1 - t, 3);
    case 9:
        return t < 0.5f ? tween::rateIn(2 * t, 3) / 2 : 1 - tween::rateIn(2 - 2 * t, 3) / 2;
    case 10:
        return tween::backIn(t);
    case 11:
        return tween::backOut(t);
    case 12:
        return tween::bounceIn(t);
    case 13:
        return tween::bounceOut(t);
    case 14:
        return tween::elasticOut(t, tween::kElasticPeriod);
    case 15:
        return tween::exponentialInOut(t);
    default:
        // Linear, and also the result for numbers without a case, such as kTweenEasingOwn.
        return t;
    }
}

} // namespace engine
