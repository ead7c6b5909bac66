#pragma once

#include "engine/particles/ParticleSystem.h"

// A fire-ball preset: additive, endless, rising from the window's centre.
// No script class; init builds it with 350 particles.
class lua_ParticleFireBall : public engine::ParticleSystem {
public:
    bool init() override { return initWithTotalParticles(350); }
    bool initWithTotalParticles(int count) override;
};
