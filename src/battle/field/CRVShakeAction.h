#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

// Shakes its target around an origin: every step places it at a random
// offset within the strengths, and the end puts it back at the origin.
// The offsets come from the engine's visual generator, never the battle's.
class CRVShakeAction : public engine::IntervalAction {
public:
    static CRVShakeAction* createEx(float duration, float strengthX, float strengthY,
                                    const engine::Point& origin);
    bool initWithDuration(float duration, float strengthX, float strengthY, const engine::Point& origin);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float t) override;
    void stop() override;

    float getStrengthX() const { return m_fStrengthX; }
    float getStrengthY() const { return m_fStrengthY; }
    const engine::Point& getOrigin() const { return m_origin; }

private:
    float m_fStrengthX = 0;
    float m_fStrengthY = 0;
    engine::Point m_origin;
};
