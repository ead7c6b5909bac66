/*
 * Ties the streak's scheduled update to the time between entering and leaving the stage. Both
 * creators initialise a new trail and pass it with the result to adopt, which either deletes it or
 * hands it out autoreleased.
 */
#include "src/ui/MotionTrail.h"

MotionTrail* MotionTrail::adopt(MotionTrail* trail, bool made) {
    if (!made) {
        // The trail joins the autorelease pool only after success, so no later release follows
        // this delete.
        delete trail;
        return nullptr;
    }
    // The streak's own update waits for the stage.
    trail->unscheduleUpdate();
    trail->autorelease();
    return trail;
}

MotionTrail* MotionTrail::create(float fade, float minSeg, float stroke, const engine::Color3B& color,
                                 const std::string& textureFile) {
    auto* trail = new MotionTrail();
    return adopt(trail, trail->initWithFade(fade, minSeg, stroke, color, textureFile));
}

MotionTrail* MotionTrail::create(float fade, float minSeg, float stroke, const engine::Color3B& color,
                                 engine::Texture2D* texture) {
    auto* trail = new MotionTrail();
    return adopt(trail, trail->initWithFade(fade, minSeg, stroke, color, texture));
}

void MotionTrail::onEnter() {
    engine::MotionStreak::onEnter();
    scheduleUpdate();
}

void MotionTrail::onExit() {
    // Mirrors onEnter in reverse: the update stops before the base class leaves the stage.
    unscheduleUpdate();
    engine::MotionStreak::onExit();
}
