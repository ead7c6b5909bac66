#pragma once

#include "engine/actions/IntervalAction.h"

#include <cstdint>

namespace engine {

// Fades the target's opacity to a value. Opacity actions act on colour
// nodes and leave other nodes alone.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    uint8_t getToOpacity() const { return m_toOpacity; }
    uint8_t getFromOpacity() const { return m_fromOpacity; }

protected:
    uint8_t m_toOpacity = 0;
    uint8_t m_fromOpacity = 0;
};

} // namespace engine
