/*
 * Turns the last few samples of a drag into a fling distance, a duration and an eased move. A drag
 * runs through tagStart, then tagPush for each move, then tagEnd or tagEndGetMoveDis. Reading the
 * result leaves the samples in place, so the next drag has to begin with tagStart.
 */
#include "src/ui/qelUiScrollOpr.h"

#include "engine/actions/EaseExponential.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/Log.h"
#include "engine/director/Touch.h"
#include "src/core/util/qelUtil.h"

#include <algorithm>
#include <cmath>

void qelUiScrollOpr::tagStart(engine::Touch* touch) {
    tagStart(touch->getLocationInView(), qelUtil::getCurrentTime());
}

void qelUiScrollOpr::tagPush(engine::Touch* touch) {
    tagPush(touch->getLocationInView(), qelUtil::getCurrentTime());
}

void qelUiScrollOpr::tagStart(const engine::Point& point, double time) {
    m_samples.assign(1, qelUiScrollTag{point, time});
    // Kept apart from the samples, which drop their oldest entry, so that the direction spans the
    // whole drag.
    m_firstPoint = m_lastPoint = point;
}

void qelUiScrollOpr::tagPush(const engine::Point& point, double time) {
    // After a pause of 150 ms or more the older samples no longer count. A single sample is left
    // then, and flingDistance returns 0 for it.
    if (!m_samples.empty() && time - m_samples.back().time >= kSampleGapMs) m_samples.clear();
    if (static_cast<int>(m_samples.size()) >= m_nMaxSamples) m_samples.erase(m_samples.begin());
    m_samples.push_back(qelUiScrollTag{point, time});
    m_lastPoint = point;
}

float qelUiScrollOpr::flingDistance(float maxForward, float maxBackward, bool* limited) const {
    if (limited) *limited = false;
    if (m_samples.size() < 2) return 0;
    float sx = 0, sy = 0;
    // Offsets are summed from the oldest sample: x values 0, 4, 10 give 4 + 10 = 14, times 10 is a
    // fling of 140. The vertical sum is negated, so the same values in y give -140.
    for (std::size_t i = 1; i < m_samples.size(); ++i) {
        sx += m_samples[i].point.x - m_samples[0].point.x;
        sy += m_samples[i].point.y - m_samples[0].point.y;
    }
    float dist = m_nScrollType == 1 ? sx * kFlingFactor : -(sy * kFlingFactor);
    if (dist > maxForward) {
        dist = maxForward;
        if (limited) *limited = true;
    } else if (dist < -maxBackward) {
        dist = -maxBackward;
        if (limited) *limited = true;
    }
    // The minimum is tested after the limits, so a fling cut to 15 returns 0 although limited is
    // already true.
    return std::fabs(dist) <= kMinFling ? 0 : dist;
}

engine::Point qelUiScrollOpr::along(float d) const {
    return m_nScrollType == 1 ? engine::Point(d, 0) : engine::Point(0, d);
}

engine::Action* qelUiScrollOpr::tagEnd(float maxForward, float maxBackward) const {
    bool limited = false;
    const float dist = flingDistance(maxForward, maxBackward, &limited);
    if (dist == 0) return nullptr;
    const float seconds = disNeedTime(dist, 0.5f, 2.0f);
    if (!limited) engine::log("%f, %f", seconds, dist);
    return engine::EaseExponentialOut::create(engine::MoveBy::create(seconds, along(dist)));
}

engine::Point qelUiScrollOpr::tagEndGetMoveDis(float maxForward, float maxBackward) const {
    return along(flingDistance(maxForward, maxBackward));
}

int qelUiScrollOpr::getScrollOprDirection() const {
    if (m_firstPoint == m_lastPoint) return 0;
    if (m_nScrollType == 1) return m_lastPoint.x > m_firstPoint.x ? 2 : 1;
    return m_lastPoint.y > m_firstPoint.y ? 3 : 4;
}

float qelUiScrollOpr::disNeedTime(float distance, float minTime, float maxTime) {
    // std::clamp requires minTime not to exceed maxTime.
    return std::clamp(std::fabs(distance) / kPointsPerSecond, minTime, maxTime);
}

engine::Action* qelUiScrollOpr::createOutRangeAction(float d, int type, float maxTime) {
    if (d == 0) return nullptr;
    // maxTime is applied last and wins over the 0.5 second floor: with maxTime 0.3 the move takes
    // 0.3 seconds.
    const float seconds = std::min(maxTime, std::max(std::fabs(d) / kPointsPerSecond, 0.5f));
    const engine::Point by = type == 1 ? engine::Point(d, 0) : engine::Point(0, d);
    return engine::EaseExponentialOut::create(engine::MoveBy::create(seconds, by));
}
