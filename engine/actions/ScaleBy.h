#pragma once

#include "engine/actions/ScaleTo.h"

namespace engine {

// Multiplies the target's scale by a factor on each axis.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    // The inverse factors over the same duration.
    FiniteTimeAction* reverse() override;
};

} // namespace engine
