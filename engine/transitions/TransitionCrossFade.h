#pragma once

#include "engine/scene/ViewportCapture.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene fades out over the incoming one.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);
    void draw() override;

protected:
    void apply(float p) override { m_fProgress = p; }

private:
    ViewportCapture m_picture;
    float m_fProgress = 0;
};

} // namespace engine
