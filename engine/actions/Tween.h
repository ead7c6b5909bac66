#pragma once

namespace engine::tween {

// The easing curves of the ease actions, as functions of progress t in
// [0, 1]. Each one maps 0 to 0 and 1 to 1.

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticPeriod = 0.3f;

float rateIn(float t, float rate);    // t^rate
float rateOut(float t, float rate);   // t^(1/rate)
float rateInOut(float t, float rate); // rateIn on the first half, mirrored on the second

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float backIn(float t);
float backOut(float t);
float backInOut(float t);

float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

// The ball dropped from 1 to 0 that bounces back up three times.
float bounceTime(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

} // namespace engine::tween
