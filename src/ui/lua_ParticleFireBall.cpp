/*
 * Fills the configuration of an initialised particle system with a fixed flame preset, from blend
 * and motion to size and colour, and derives the emission rate from the particle count.
 */
#include "src/ui/lua_ParticleFireBall.h"

#include "engine/director/Director.h"

bool lua_ParticleFireBall::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    engine::ParticleConfig& c = config();
    c.hasBlendFunc = true;
    c.blendFunc = {0x0302 /* GL_SRC_ALPHA */, 1 /* GL_ONE */};
    c.emitterMode = engine::ParticleEmitterMode::Gravity;
    c.duration = engine::kParticleDurationInfinity;
    c.gravity = engine::Point(0, -1);
    c.speed = c.speedVariance = 0;
    c.radialAcceleration = c.radialAccelerationVariance = 0;
    c.angle = 90;
    c.angleVariance = 0;
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    setPosition(engine::Point(window.width / 2, window.height / 2));
    c.sourcePositionVariance = engine::Point(15, 10);
    c.life = 0.75f;
    c.lifeVariance = 0.5f;
    c.startSize = 60;
    c.startSizeVariance = 20;
    c.endSize = 0;
    c.endSizeVariance = 20;
    c.startColor = {0.76f, 0.25f, 0.12f, 1.0f};
    c.startColorVariance = {0, 0, 0, 0};
    c.endColor = {0, 0, 0, 1};
    c.endColorVariance = {0, 0, 0, 0};
    // The rate is the count divided by the mean life set above, so births balance deaths near the
    // full count: 350 particles over 0.75 s give about 467 a second. Both 0.75 values have to
    // change together.
    setEmissionRate(static_cast<float>(count) / 0.75f);
    return true;
}
