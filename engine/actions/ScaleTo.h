/*
 * Declares an action that takes a node's scale to set values, one per axis, in a straight line
 * over the duration.
 */
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Scales the target to an end scale on each axis.
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scale);
    bool initWithDuration(float duration, float scaleX, float scaleY);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    float getEndScaleX() const { return m_fEndScaleX; }
    float getEndScaleY() const { return m_fEndScaleY; }
    float getStartScaleX() const { return m_fStartScaleX; }
    float getStartScaleY() const { return m_fStartScaleY; }

protected:
    float m_fEndScaleX = 1, m_fEndScaleY = 1;
    // Read from the target at each start.
    float m_fStartScaleX = 1, m_fStartScaleY = 1;
    // End minus start, worked out at each start; a subclass may put its own values here.
    float m_fDeltaX = 0, m_fDeltaY = 0;
};

} // namespace engine
