#pragma once

#include "engine/actions/IntervalAction.h"

#include <vector>

namespace engine {

class Animation;
class SpriteFrame;

// Shows an animation's frames on a sprite over the animation's duration
// times its loops. Stopping restores the sprite's original frame when the
// animation asks for it.
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);
    Animate() = default;
    ~Animate() override;
    bool initWithAnimation(Animation* animation);
    Object* copyWithZone(CopyZone* zone) override;
    FiniteTimeAction* reverse() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return m_pAnimation; }

private:
    Animation* m_pAnimation = nullptr;     // retained
    SpriteFrame* m_pOriginFrame = nullptr; // retained
    std::vector<float> m_splitTimes;       // each frame's start, fraction of a loop
    int m_nNextFrame = 0;
    unsigned m_uExecutedLoops = 0;
};

} // namespace engine
