#pragma once

#include "engine/base/Color.h"
#include "engine/transitions/TransitionScene.h"

namespace engine {

class LayerColor;

// The outgoing scene fades into a colour (black unless given) in the first
// half; the incoming scene fades out of it in the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    bool initWithDuration(float duration, Scene* scene) override;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void draw() override;
    const Color3B& getColor() const { return m_tColor; }

protected:
    void apply(float p) override;

private:
    Color3B m_tColor{0, 0, 0};
    LayerColor* m_pLayer = nullptr; // retained
};

} // namespace engine
