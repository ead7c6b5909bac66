#pragma once

#include "engine/base/Geometry.h"

#include <vector>

namespace engine {
class Action;
class Touch;
} // namespace engine

// One touch sample of a drag: a point in view coordinates and its time in
// milliseconds.
struct qelUiScrollTag {
    engine::Point point;
    double time = 0;
    bool equalTo(const qelUiScrollTag& other) const { return point == other.point && time == other.time; }
};

// The inertia recorder of a scroll layer: the last few samples of a drag,
// from which a release computes how far the content flies on.
class qelUiScrollOpr {
public:
    static constexpr int kMaxSamples = 3;
    static constexpr double kSampleGapMs = 150;
    static constexpr float kFlingFactor = 10;
    static constexpr float kMinFling = 20;
    static constexpr float kPointsPerSecond = 120;

    // 0 vertical, 1 horizontal.
    void setScrollType(int type) { m_nScrollType = type; }
    int getScrollType() const { return m_nScrollType; }

    void tagStart(engine::Touch* touch);
    void tagPush(engine::Touch* touch);
    // The same with a sample given directly (view point, milliseconds).
    void tagStart(const engine::Point& point, double time);
    void tagPush(const engine::Point& point, double time);

    // The fling distance along the axis, limited to maxForward ahead and
    // maxBackward behind; 0 for no fling. limited tells whether a limit cut it.
    float flingDistance(float maxForward, float maxBackward, bool* limited = nullptr) const;
    // An eased move by the fling, or null.
    engine::Action* tagEnd(float maxForward, float maxBackward) const;
    engine::Point tagEndGetMoveDis(float maxForward, float maxBackward) const;
    // 0 no movement; horizontal 2 right, 1 left; vertical 3 down (view y),
    // 4 up.
    int getScrollOprDirection() const;

    static float disNeedTime(float distance, float minTime, float maxTime);
    // An eased move by d along the type's axis, or null for d = 0.
    static engine::Action* createOutRangeAction(float d, int type, float maxTime);

    const std::vector<qelUiScrollTag>& samples() const { return m_samples; }

private:
    engine::Point along(float d) const;

    std::vector<qelUiScrollTag> m_samples;
    int m_nMaxSamples = kMaxSamples;
    int m_nScrollType = 0;
    engine::Point m_firstPoint;
    engine::Point m_lastPoint;
};
