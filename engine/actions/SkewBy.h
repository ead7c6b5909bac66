#pragma once

#include "engine/actions/SkewTo.h"

namespace engine {

// Skews the target by angles in degrees.
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
