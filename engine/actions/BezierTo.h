#pragma once

#include "engine/actions/BezierBy.h"

namespace engine {

// Moves the target along a cubic curve given in parent coordinates. The
// relative curve (getConfig) is computed at every start; it is all zeros
// before the first.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    // The relative curve of the last start, reversed (a BezierBy).
    FiniteTimeAction* reverse() override;

    const BezierConfig& getToConfig() const { return m_toConfig; }

protected:
    BezierConfig m_toConfig;
};

} // namespace engine
