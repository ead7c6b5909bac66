/*
 * Emits, moves and draws the particles of one emitter. Live particles fill the front of
 * m_particles, the first m_nParticleCount slots, and the quad at an index belongs to the particle
 * at that index. Each update emits, ages the emitter, then steps the particles and marks the quads
 * stale; draw rebuilds them only when they are. Initialisation allocates the slots and atlas
 * before the configuration and texture are applied, and later changes of configuration do not
 * resize them.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "engine/base/Random.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLProgram.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureAtlas.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

// value + variance × a draw in [-1, 1).
float vary(float value, float variance) {
    return value + variance * Random::randomMinus1To1();
}

float clamp01(float v) {
    // NaN becomes 0.
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

// Drawn one after another in the order r, g, b, a, so the same random sequence gives the same
// colour. Clamping comes after the variance, which may push a channel out of 0-1.
Color4F varyColour(const Color4F& c, const Color4F& variance) {
    const float r = vary(c.r, variance.r), g = vary(c.g, variance.g);
    const float b = vary(c.b, variance.b), a = vary(c.a, variance.a);
    return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

// Adding 0.5 rounds to the nearest value: 0.5 gives 128 and 1 gives 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

} // namespace

// The result is autoreleased, so a caller that keeps it must retain it or add it to a parent. On
// failure the half-built system is deleted here and the caller gets null.
ParticleSystem* ParticleSystem::create(const std::string& plist) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plist)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(count)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() {
    if (m_pAtlas) m_pAtlas->release();
    if (m_pTexture) m_pTexture->release();
}

bool ParticleSystem::initWithFile(const std::string& plist) {
    // Stored first, because the log lines of the later steps name the system by it.
    m_sPlistFile = plist;
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string full = files->fullPathForFilename(plist);
    std::string text;
    if (!files->readFile(full, text)) {
        log("ParticleSystem: cannot read %s", plist.c_str());
        return false;
    }
    const PlistValue root = PlistReader::parse(text.data(), text.size(), full);
    // The directory comes from the resolved path, so a texture named in the plist is looked for
    // next to the file actually read.
    return initWithDictionary(root, std::filesystem::path(full).parent_path().string());
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& dirname) {
    ParticleConfig config;
    if (!ParticleConfig::fromPlist(dict, config, m_sPlistFile)) return false;
    // This resets the configuration and the blend function, so it has to run before setConfig.
    if (!initWithTotalParticles(config.totalParticles)) return false;
    setConfig(config);
    setTexture(textureFor(config, dirname));
    // Needs the texture in place, as the choice depends on whether its colours are premultiplied.
    // Without a texture the premultiplied function is used.
    if (!config.hasBlendFunc)
        m_tBlendFunc = m_pTexture && !m_pTexture->hasPremultipliedAlpha() ? kBlendAlphaNonPremultiplied
                                                                          : kBlendAlphaPremultiplied;
    return true;
}

// The caller gets no reference of its own; setTexture retains the result. An embedded image that
// fails to decode leads to the default texture, even if a file name is given too.
Texture2D* ParticleSystem::textureFor(const ParticleConfig& config, const std::string& dirname) const {
    Texture2D* texture = nullptr;
    if (!config.textureImageData.empty()) {
        auto* image = new Image();
        if (decodeEmbeddedImage(config.textureImageData, *image, m_sPlistFile))
            texture = TextureCache::sharedTextureCache()->addUIImage(image, "");
        image->release();
    } else if (!config.textureFileName.empty()) {
        const std::string path =
            dirname.empty() ? config.textureFileName : dirname + "/" + config.textureFileName;
        texture = TextureCache::sharedTextureCache()->addImage(path);
    }
    if (!texture) {
        log("ParticleSystem %s: no texture, the default one is used", m_sPlistFile.c_str());
        texture = TextureHooks::defaultTextureOrNull();
    }
    return texture;
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (count <= 0 || count > kParticleMaxTotal) {
        log("ParticleSystem: cannot hold %d particles", count);
        return false;
    }
    if (!Node::init()) return false;
    m_config = ParticleConfig();
    m_config.totalParticles = count;
    // The slots are allocated once here. Later code only moves m_nParticleCount and
    // m_nTotalParticles within them.
    m_particles.assign(static_cast<std::size_t>(count), Particle());
    m_nTotalParticles = count;
    m_nParticleCount = 0;
    // With a rate of 0, update emits nothing until a configuration with a life above 0 is set.
    m_fEmissionRate = 0;
    m_fEmitCounter = 0;
    m_fElapsed = 0;
    m_bIsActive = true;
    m_bIsAutoRemoveOnFinish = false;
    m_tBlendFunc = kBlendAlphaPremultiplied;
    if (m_pAtlas) m_pAtlas->release();
    m_pAtlas = TextureAtlas::create(m_pTexture, static_cast<std::size_t>(count));
    m_pAtlas->retain();
    return true;
}

// The old total is put back because the slots and the atlas were sized by it. The emission rate
// still comes from the total in the config passed in.
void ParticleSystem::setConfig(const ParticleConfig& config) {
    const int total = m_config.totalParticles;
    m_config = config;
    m_config.totalParticles = total;
    m_fEmissionRate = config.emissionRate();
    if (config.hasBlendFunc) m_tBlendFunc = config.blendFunc;
    setPositionType(config.positionType);
}

// Limits emission only: live particles above a lowered count are not removed but die in their own
// time. The count cannot exceed the slots allocated at initialisation.
void ParticleSystem::setTotalParticles(int count) {
    m_nTotalParticles = std::clamp(count, 0, static_cast<int>(m_particles.size()));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    // Retaining before releasing keeps the texture alive when the same one is set again.
    if (texture) texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
    if (m_pAtlas) m_pAtlas->setTexture(texture);
}

void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive)
        m_tBlendFunc = kBlendAdditive;
    else
        m_tBlendFunc = m_pTexture && !m_pTexture->hasPremultipliedAlpha() ? kBlendAlphaNonPremultiplied
                                                                          : kBlendAlphaPremultiplied;
}

// --- life cycle ---

void ParticleSystem::stopSystem() {
    m_bIsActive = false;
    m_fElapsed = m_config.duration;
    m_fEmitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_bIsActive = true;
    m_fElapsed = 0;
    // The particles are not dropped here. With no life left, they fail their next step and update
    // removes them.
    for (int i = 0; i < m_nParticleCount; ++i)
        m_particles[static_cast<std::size_t>(i)].timeToLive = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// --- emission and motion ---

Point ParticleSystem::emitterOrigin() const {
    switch (m_config.positionType) {
    case ParticlePositionType::Free:
        return nodeToWorldTransform().apply(PointZero);
    case ParticlePositionType::Relative:
        return nodeToParentTransform().apply(PointZero);
    case ParticlePositionType::Grouped:
        break;
    }
    return PointZero;
}

// A free particle born with the emitter at world x 100 has startPos 100. Once an unscaled,
// unrotated emitter has moved to 130, this transform gives -30, and drawing at 130 - 30 leaves the
// particle at 100.
AffineTransform ParticleSystem::originToNode() const {
    switch (m_config.positionType) {
    case ParticlePositionType::Free:
        return worldToNodeTransform();
    case ParticlePositionType::Relative:
        return parentToNodeTransform();
    case ParticlePositionType::Grouped:
        break;
    }
    return AffineTransform{1, 0, 0, 1, 0, 0};
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    initParticle(m_particles[static_cast<std::size_t>(m_nParticleCount)]);
    ++m_nParticleCount;
    return true;
}

// The slot may still hold a dead particle, so every field the current mode uses is written anew.
void ParticleSystem::initParticle(Particle& p) const {
    const ParticleConfig& c = m_config;
    p.timeToLive = std::max(0.0f, vary(c.life, c.lifeVariance));
    // Changes per second reach their end values when the life is over.
    const float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.pos.x = vary(c.sourcePosition.x, c.sourcePositionVariance.x);
    p.pos.y = vary(c.sourcePosition.y, c.sourcePositionVariance.y);
    p.startPos = emitterOrigin();

    const Color4F start = varyColour(c.startColor, c.startColorVariance);
    const Color4F end = varyColour(c.endColor, c.endColorVariance);
    p.color = start;
    // A channel going from 1 to 0 over a life of 2 seconds changes by -0.5 per second.
    p.deltaColor = Color4F((end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                           (end.b - start.b) * perSecond, (end.a - start.a) * perSecond);

    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    const float endSize = std::max(0.0f, vary(c.endSize, c.endSizeVariance));
    // The marker is compared with the configured value, not the varied one. The end size is drawn
    // either way, so the number of random draws does not depend on it.
    p.deltaSize = c.endSize == kParticleEndEqualsStart ? 0.0f : (endSize - p.size) * perSecond;

    p.rotation = vary(c.startSpin, c.startSpinVariance);
    p.deltaRotation = (vary(c.endSpin, c.endSpinVariance) - p.rotation) * perSecond;

    const float angle = vary(c.angle, c.angleVariance) * kRadiansPerDegree;
    if (c.emitterMode == ParticleEmitterMode::Gravity) {
        Particle::Gravity& g = p.motion.gravity;
        const float speed = vary(c.speed, c.speedVariance);
        g.dir = Point(std::cos(angle), std::sin(angle)) * speed;
        g.radialAccel = vary(c.radialAcceleration, c.radialAccelerationVariance);
        g.tangentialAccel = vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);
    } else {
        Particle::Radius& r = p.motion.radius;
        r.centre = p.pos;
        const float startRadius = vary(c.startRadius, c.startRadiusVariance);
        const float endRadius = vary(c.endRadius, c.endRadiusVariance);
        r.radius = startRadius;
        r.deltaRadius = c.endRadius == kParticleEndEqualsStart ? 0.0f : (endRadius - startRadius) * perSecond;
        r.angle = angle;
        r.angularSpeed = vary(c.rotatePerSecond, c.rotatePerSecondVariance) * kRadiansPerDegree;
        // The angle points from the particle to the centre: at angle 0 and radius 50 the particle
        // starts 50 to the left. stepParticle uses the same signs, so the first step causes no
        // jump.
        p.pos = r.centre + Point(-std::cos(angle), -std::sin(angle)) * r.radius;
    }
}

// Returns false once the life is over, leaving the removal to update. The position is not advanced
// in that case.
bool ParticleSystem::stepParticle(Particle& p, float dt) const {
    p.timeToLive -= dt;
    // Written as a negation so that a NaN life also ends the particle instead of keeping it for
    // ever.
    if (!(p.timeToLive > 0)) return false;
    if (m_config.emitterMode == ParticleEmitterMode::Gravity) {
        // Radial acceleration pushes away from the source position,
        // tangential acceleration turns around it.
        const Point away = p.pos - m_config.sourcePosition;
        // A particle exactly on the source position has no direction away from it, so both
        // accelerations are zero there.
        const Point radial = away.lengthSquared() > 0 ? away.normalize() : PointZero;
        const Point tangential(-radial.y, radial.x);
        Particle::Gravity& g = p.motion.gravity;
        const Point acceleration = radial * g.radialAccel + tangential * g.tangentialAccel + m_config.gravity;
        g.dir += acceleration * dt;
        // Uses the velocity just updated: from rest, with gravity -100 and a dt of 0.1, the
        // velocity becomes -10 and the particle moves by -1.
        p.pos += g.dir * dt;
    } else {
        Particle::Radius& r = p.motion.radius;
        r.angle += r.angularSpeed * dt;
        r.radius += r.deltaRadius * dt;
        p.pos = r.centre + Point(-std::cos(r.angle), -std::sin(r.angle)) * r.radius;
    }
    // Colours are not clamped while they run; updateQuad limits them when it converts to bytes.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    return true;
}

void ParticleSystem::update(float dt) {
    if (m_particles.empty()) return;
    if (m_bIsActive && m_fEmissionRate > 0) {
        const float interval = 1.0f / m_fEmissionRate;
        // Time is saved up only while there is room, so a full system does not release a burst
        // when places come free.
        if (m_nParticleCount < m_nTotalParticles) m_fEmitCounter += dt;
        // At 50 per second the interval is 0.02. A dt of 0.05 emits two particles and leaves 0.01
        // in the counter for the next update.
        while (m_nParticleCount < m_nTotalParticles && m_fEmitCounter > interval) {
            addParticle();
            m_fEmitCounter -= interval;
        }
    }
    if (m_bIsActive) {
        m_fElapsed += dt;
        // A negative duration never ends. The check follows the emission, so the step that passes
        // the duration still emits.
        if (m_config.duration >= 0 && m_fElapsed > m_config.duration) stopSystem();
    }
    // Taken once per update, since all particles share the transform and differ only in startPos.
    m_quadOrigin = originToNode();
    m_bQuadsBuilt = false;
    int i = 0;
    while (i < m_nParticleCount) {
        Particle& p = m_particles[static_cast<std::size_t>(i)];
        if (stepParticle(p, dt)) {
            ++i;
        } else {
            // The last particle takes the dead one's place.
            p = m_particles[static_cast<std::size_t>(m_nParticleCount - 1)];
            --m_nParticleCount;
        }
    }
    postStep();
    // Stays the last statement: removal from the parent may drop the last reference to the system,
    // after which no member may be touched.
    if (!m_bIsActive && m_nParticleCount == 0 && m_bIsAutoRemoveOnFinish) finish();
}

void ParticleSystem::finish() {
    unscheduleUpdate();
    if (m_pParent) m_pParent->removeChild(this, true);
}

// --- drawing ---

void ParticleSystem::refreshQuads() const {
    // Several updates between two draws cost one rebuild, and a repeated draw without an update
    // costs none.
    if (m_bQuadsBuilt) return;
    m_bQuadsBuilt = true;
    const bool grouped = m_config.positionType == ParticlePositionType::Grouped;
    for (int i = 0; i < m_nParticleCount; ++i) {
        const Particle& p = m_particles[static_cast<std::size_t>(i)];
        // Only the birth origin goes through the transform. p.pos is already in the emitter's own
        // space and is added unchanged in updateQuad.
        updateQuad(p, grouped ? PointZero : m_quadOrigin.apply(p.startPos), i);
    }
}

void ParticleSystem::updateQuad(const Particle& p, const Point& offset, int index) const {
    if (!m_pAtlas) return;
    V3F_C4B_T2F_Quad quad;
    const Point centre = offset + p.pos;
    const float half = p.size * 0.5f;
    // Positive rotation turns clockwise.
    const float radians = -p.rotation * kRadiansPerDegree;
    const float c = std::cos(radians), s = std::sin(radians);
    // Rotates a corner about the centre. At a rotation of 90, c is 0 and s is -1, so the top right
    // corner (half, half) lands at (half, -half).
    auto corner = [&](float dx, float dy) {
        return Vertex3F{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c, 0};
    };
    quad.bl.vertices = corner(-half, -half);
    quad.br.vertices = corner(half, -half);
    quad.tl.vertices = corner(-half, half);
    quad.tr.vertices = corner(half, half);
    // The image may fill only part of its texture, so the coordinates stop at its edge. t runs
    // downwards, which is why the top corners get 0.
    const float maxS = m_pTexture ? m_pTexture->getMaxS() : 1.0f;
    const float maxT = m_pTexture ? m_pTexture->getMaxT() : 1.0f;
    quad.tl.texCoords = {0, 0};
    quad.tr.texCoords = {maxS, 0};
    quad.bl.texCoords = {0, maxT};
    quad.br.texCoords = {maxS, maxT};
    // A source factor of one does not scale by alpha: the colour carries it.
    const float alpha = clamp01(p.color.a);
    const float scale = m_tBlendFunc.src == kGL_ONE ? alpha : 1.0f;
    // With a source factor of one, white at alpha 0.5 becomes 128 in all four channels; otherwise
    // the colour stays 255 and only alpha is 128.
    const Color4B colour{toByte(p.color.r * scale), toByte(p.color.g * scale), toByte(p.color.b * scale),
                         toByte(alpha)};
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = colour;
    m_pAtlas->updateQuad(quad, static_cast<std::size_t>(index));
}

void ParticleSystem::draw() {
    if (!m_pAtlas || !m_pTexture || m_nParticleCount == 0) return;
    refreshQuads();
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    NodeDraw::useProgram(program, m_tBlendFunc);
    // Quads beyond the live count may be left over from dead particles, so only the first
    // m_nParticleCount are drawn.
    m_pAtlas->drawNumberOfQuads(static_cast<std::size_t>(m_nParticleCount), 0);
}

} // namespace engine
