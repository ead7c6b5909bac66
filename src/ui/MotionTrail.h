#pragma once

#include "engine/sprite/MotionStreak.h"

// The engine's motion streak that updates only while it is on stage (the
// weapon trail of the battle units).
class MotionTrail : public engine::MotionStreak {
public:
    // Autoreleased; null when the streak cannot be made.
    static MotionTrail* create(float fade, float minSeg, float stroke, const engine::Color3B& color,
                               const std::string& textureFile);
    static MotionTrail* create(float fade, float minSeg, float stroke, const engine::Color3B& color,
                               engine::Texture2D* texture);

    void onEnter() override;
    void onExit() override;

private:
    MotionTrail() = default;
    static MotionTrail* adopt(MotionTrail* trail, bool made);
};
