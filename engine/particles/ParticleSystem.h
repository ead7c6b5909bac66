#pragma once

#include "engine/base/Color.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class PlistValue;
class Texture2D;
class TextureAtlas;

// A particle emitter drawn as one textured quad per particle through a
// texture atlas. It emits `getEmissionRate()` particles per second (from a
// file: the maximum over the life) while active, moves them in gravity or
// radius mode, and stops emitting after its duration. Randomness comes
// from engine::Random only.
//
// A system in a running scene updates itself every frame; one that is no
// node of a scene (a bone's display) is updated by its owner through
// update(dt).
class ParticleSystem : public Node {
public:
    // A system loaded from a plist (FORMAT.md); null when it does not load.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithTotalParticles(int count);

    ParticleSystem() = default;
    ~ParticleSystem() override;

    // Reads the plist (through FileUtils) and initialises from it.
    virtual bool initWithFile(const std::string& plist);
    // Initialises from a plist's root dictionary; the texture file is
    // relative to `dirname`. A texture that cannot be had (no file, a file
    // that does not load, embedded data that does not decode) is replaced
    // by the default texture of TextureHooks.
    virtual bool initWithDictionary(const PlistValue& dict, const std::string& dirname = "");
    // Room for `count` particles (1 to kParticleMaxTotal), active, free,
    // gravity mode, endless, nothing emitted until an emission rate is set.
    virtual bool initWithTotalParticles(int count);

    // Takes every setting of `config` but the total and the texture; the
    // emission rate becomes the config's. Particles alive keep what they
    // were born with.
    void setConfig(const ParticleConfig& config);
    const ParticleConfig& getConfig() const { return m_config; }
    // The settings, to change one; they apply to particles born later.
    ParticleConfig& config() { return m_config; }

    // Stops emitting; the particles alive live on.
    void stopSystem();
    // Emits again from the start of the duration; the particles alive die
    // on the next update.
    void resetSystem();
    bool isActive() const { return m_bIsActive; }
    bool isFull() const { return m_nParticleCount >= m_nTotalParticles; }
    // Emits one particle now; false when the system is full.
    bool addParticle();

    int getParticleCount() const { return m_nParticleCount; }
    const Particle& particleAt(int index) const { return m_particles[static_cast<std::size_t>(index)]; }
    int getTotalParticles() const { return m_nTotalParticles; }
    // At most the room the system was initialised with.
    void setTotalParticles(int count);
    float getEmissionRate() const { return m_fEmissionRate; }
    void setEmissionRate(float perSecond) { m_fEmissionRate = perSecond; }
    float getElapsed() const { return m_fElapsed; }
    float getDuration() const { return m_config.duration; }
    void setDuration(float seconds) { m_config.duration = seconds; }
    // A finished system (stopped, no particle left) that removes itself
    // from its parent.
    bool isAutoRemoveOnFinish() const { return m_bIsAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool remove) { m_bIsAutoRemoveOnFinish = remove; }

    ParticlePositionType getPositionType() const { return m_config.positionType; }
    virtual void setPositionType(ParticlePositionType type) { m_config.positionType = type; }

    const BlendFunc& getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_tBlendFunc = blend; }
    // Additive: (source alpha, one). Off: the normal blend of the texture.
    bool isBlendAdditive() const { return m_tBlendFunc == kBlendAdditive; }
    void setBlendAdditive(bool additive);

    Texture2D* getTexture() const { return m_pTexture; }
    void setTexture(Texture2D* texture);
    // The atlas with a quad for each live particle (built from the particles
    // as the last update left them).
    TextureAtlas* getTextureAtlas() const {
        refreshQuads();
        return m_pAtlas;
    }
    // The plist the system was loaded from (empty when none).
    const std::string& getPlistFile() const { return m_sPlistFile; }

    void update(float dt) override;
    // Called at the end of every update.
    virtual void postStep() {}
    void draw() override;
    void onEnter() override;
    void onExit() override;

protected:
    void initParticle(Particle& particle) const;
    // Moves a particle by dt; false when its life is over.
    bool stepParticle(Particle& particle, float dt) const;
    void updateQuad(const Particle& particle, const Point& offset, int index) const;
    // The quads are built when they are drawn or read, once after each
    // update, with the origin transform of that update: an update whose
    // quads nobody looks at (a system off screen, or the earlier steps of a
    // frame that runs several) writes none.
    void refreshQuads() const;
    // Where the emitter's origin is now, in the space of the position type.
    Point emitterOrigin() const;
    // Turns a particle's birth origin into this node's space.
    AffineTransform originToNode() const;
    Texture2D* textureFor(const ParticleConfig& config, const std::string& dirname) const;
    void finish();

    ParticleConfig m_config;
    std::vector<Particle> m_particles;
    int m_nParticleCount = 0;
    int m_nTotalParticles = 0;
    float m_fEmissionRate = 0;
    float m_fEmitCounter = 0;
    float m_fElapsed = 0;
    bool m_bIsActive = false;
    bool m_bIsAutoRemoveOnFinish = false;
    BlendFunc m_tBlendFunc = kBlendAlphaPremultiplied;
    Texture2D* m_pTexture = nullptr;  // retained
    TextureAtlas* m_pAtlas = nullptr; // retained
    std::string m_sPlistFile;
    // The last update's origin transform, and whether its quads are built.
    AffineTransform m_quadOrigin;
    mutable bool m_bQuadsBuilt = true;
};

} // namespace engine
