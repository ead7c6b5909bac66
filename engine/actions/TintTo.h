#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Color.h"

namespace engine {

// Tints the target's colour to a colour. Colour actions act on colour
// nodes and leave other nodes alone.
class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Color3B& getTo() const { return m_to; }
    const Color3B& getFrom() const { return m_from; }

protected:
    Color3B m_to;
    Color3B m_from;
};

} // namespace engine
