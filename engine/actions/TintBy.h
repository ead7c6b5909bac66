#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Color.h"

#include <cstdint>

namespace engine {

// Adds deltas to the target's colour channels (each result kept within
// 0..255).
class TintBy : public IntervalAction {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The negated deltas over the same duration.
    FiniteTimeAction* reverse() override;

    int16_t getDeltaR() const { return m_deltaR; }
    int16_t getDeltaG() const { return m_deltaG; }
    int16_t getDeltaB() const { return m_deltaB; }
    const Color3B& getFrom() const { return m_from; }

protected:
    int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_from;
};

} // namespace engine
