/*
 * Computes easing curves as stateless functions of progress. Each family has an In, an Out and an
 * InOut form; the piecewise InOut forms rescale t so that each half runs its own branch at half
 * height.
 */
#include "engine/actions/Tween.h"

#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

float rateIn(float t, float rate) {
    return std::pow(t, rate);
}

float rateOut(float t, float rate) {
    return std::pow(t, 1 / rate);
}

float rateInOut(float t, float rate) {
    t *= 2;
    // With rate 2, t = 0.25 gives 0.5 x 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875, a
    // mirror image about the middle.
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

float exponentialIn(float t) {
    // At 0 the power would still be 2^-10, about 0.001, so 0 is returned outright.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}

float exponentialOut(float t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

float exponentialInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

float sineIn(float t) {
    return 1 - std::cos(t * kPi / 2);
}

float sineOut(float t) {
    return std::sin(t * kPi / 2);
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1);
}

float backIn(float t) {
    const float s = kBackOvershoot;
    // The bracket is negative below t = s / (s + 1), about 0.63, so the curve dips under 0 before
    // it rises to 1.
    return t * t * ((s + 1) * t - s);
}

float backOut(float t) {
    const float s = kBackOvershoot;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float backInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // The quarter-period shift puts the sine at its peak at the end: there t - 1 is 0 and sin(-pi
    // / 2) is -1, which gives 1.
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}

float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float s = period / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

float bounceTime(float t) {
    // 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1 / 2.75. Each later arc starts
    // and ends at 1 and dips to 0.75, 0.9375 and 0.984375 in turn.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    return 1 - bounceTime(1 - t);
}

float bounceOut(float t) {
    return bounceTime(t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return (1 - bounceTime(1 - t * 2)) * 0.5f;
    return bounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

} // namespace engine::tween
