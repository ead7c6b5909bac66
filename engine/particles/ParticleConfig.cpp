/*
 * Turns the root dictionary of a particle plist into a ParticleConfig. KeyReader looks up one key
 * at a time and writes to the field only when the value is usable, so the defaults of the struct
 * stand for whatever is missing or malformed. fromPlist checks the particle count and emitter type
 * first, as only these and a root that is no dictionary make it fail, and then lets the three read
 * functions fill the rest.
 */
#include "engine/particles/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace engine {

// A system of 200 particles with a life of 4 seconds emits 50 per second. lifeVariance plays no
// part.
float ParticleConfig::emissionRate() const {
    return life > 0 ? static_cast<float>(totalParticles) / life : 0.0f;
}

namespace {

// Reads the keys of one dictionary; a missing key or a value that is no
// finite number keeps the default.
class KeyReader {
public:
    // Keeps a reference only, so the dictionary has to outlive the reader.
    explicit KeyReader(const PlistValue& dict) : m_dict(dict) {}

    void number(const char* key, float& value) const {
        const PlistValue* v = m_dict.find(key);
        if (!v || v->isDict() || v->isArray()) return;
        double d = v->asReal();
        if (v->type() == PlistValue::Type::String) {
            char* end = nullptr;
            d = std::strtod(v->asString().c_str(), &end);
            // The whole string must be a number: "12px" or an empty string leaves the default in
            // place.
            if (end == v->asString().c_str() || *end != '\0') return;
        }
        // The bound lies well below the largest float, so the cast cannot overflow to infinity.
        if (std::isfinite(d) && std::fabs(d) < 1e30) value = static_cast<float>(d);
    }
    void point(const char* key, Point& value) const {
        std::vector<float> n;
        if (read(key, n, 2)) value = Point(n[0], n[1]);
    }
    void colour(const char* key, Color4F& value) const {
        std::vector<float> n;
        if (read(key, n, 4)) value = Color4F(n[0], n[1], n[2], n[3]);
    }
    void text(const char* key, std::string& value) const {
        if (const PlistValue* v = m_dict.find(key); v && v->type() == PlistValue::Type::String)
            value = v->asString();
    }
    bool has(const char* key) const { return m_dict.find(key) != nullptr; }
    // Unlike number(), this leaves the conversion to asInt; the fallback covers only a missing
    // key, a dictionary or an array.
    std::int64_t integer(const char* key, std::int64_t fallback) const {
        const PlistValue* v = m_dict.find(key);
        return v && !v->isDict() && !v->isArray() ? v->asInt() : fallback;
    }

private:
    bool read(const char* key, std::vector<float>& n, std::size_t count) const {
        const PlistValue* v = m_dict.find(key);
        if (!v || v->type() != PlistValue::Type::String) return false;
        // The count must match exactly, so a point with three numbers is refused as a whole and no
        // component is taken from it.
        if (!numbersFromString(v->asString(), n) || n.size() != count) return false;
        for (float f : n)
            if (!std::isfinite(f)) return false;
        return true;
    }

    const PlistValue& m_dict;
};

// Values are taken as they stand, without a range check. A plist without endSize keeps
// kParticleEndEqualsStart, so its particles hold their size.
void readAppearance(const KeyReader& keys, ParticleConfig& c) {
    keys.number("duration", c.duration);
    keys.point("sourcePosition", c.sourcePosition);
    keys.point("sourcePositionVariance", c.sourcePositionVariance);
    keys.number("angle", c.angle);
    keys.number("angleVariance", c.angleVariance);
    keys.number("life", c.life);
    keys.number("lifeVariance", c.lifeVariance);
    keys.number("startSize", c.startSize);
    keys.number("startSizeVariance", c.startSizeVariance);
    keys.number("endSize", c.endSize);
    keys.number("endSizeVariance", c.endSizeVariance);
    keys.number("startSpin", c.startSpin);
    keys.number("startSpinVariance", c.startSpinVariance);
    keys.number("endSpin", c.endSpin);
    keys.number("endSpinVariance", c.endSpinVariance);
    keys.colour("startColor", c.startColor);
    keys.colour("startColorVariance", c.startColorVariance);
    keys.colour("endColor", c.endColor);
    keys.colour("endColorVariance", c.endColorVariance);
}

// Both modes' keys are read whatever the emitter type is; the fields of the other mode then simply
// go unused.
void readMotion(const KeyReader& keys, ParticleConfig& c) {
    keys.point("gravity", c.gravity);
    keys.number("speed", c.speed);
    keys.number("speedVariance", c.speedVariance);
    keys.number("radialAcceleration", c.radialAcceleration);
    keys.number("radialAccelerationVariance", c.radialAccelerationVariance);
    keys.number("tangentialAcceleration", c.tangentialAcceleration);
    keys.number("tangentialAccelerationVariance", c.tangentialAccelerationVariance);
    keys.number("startRadius", c.startRadius);
    keys.number("startRadiusVariance", c.startRadiusVariance);
    keys.number("endRadius", c.endRadius);
    keys.number("endRadiusVariance", c.endRadiusVariance);
    keys.number("rotatePerSecond", c.rotatePerSecond);
    keys.number("rotatePerSecondVariance", c.rotatePerSecondVariance);
}

void readBlendAndPlace(const KeyReader& keys, ParticleConfig& c, const std::string& name) {
    // One key is enough to set hasBlendFunc, and the missing half gets its premultiplied-alpha
    // default. With neither key the flag stays false and the texture decides.
    if (keys.has("blendSource") || keys.has("blendDestination")) {
        c.hasBlendFunc = true;
        c.blendFunc.src = static_cast<unsigned>(keys.integer("blendSource", kGL_ONE));
        c.blendFunc.dst = static_cast<unsigned>(keys.integer("blendDestination", kGL_ONE_MINUS_SRC_ALPHA));
    }
    const std::int64_t type = keys.integer("positionType", 0);
    // The range is checked before the cast so that the enum holds only its named values. Unlike a
    // bad emitter type, a bad position type is not fatal: the field keeps Free.
    if (type >= 0 && type <= 2) {
        c.positionType = static_cast<ParticlePositionType>(type);
    } else {
        log("ParticleSystem %s: unknown position type %lld, free is used", name.c_str(),
            static_cast<long long>(type));
    }
    keys.text("textureFileName", c.textureFileName);
    keys.text("textureImageData", c.textureImageData);
}

} // namespace

bool ParticleConfig::fromPlist(const PlistValue& root, ParticleConfig& out, const std::string& name) {
    if (!root.isDict()) {
        log("ParticleSystem %s: the file holds no dictionary", name.c_str());
        return false;
    }
    const KeyReader keys(root);
    // Filled apart from out, so a failed read leaves the caller's config as it was.
    ParticleConfig c;
    const std::int64_t total = keys.integer("maxParticles", 0);
    if (total <= 0) {
        log("ParticleSystem %s: maxParticles must be above 0", name.c_str());
        return false;
    }
    if (total > kParticleMaxTotal)
        log("ParticleSystem %s: maxParticles %lld cut to %d", name.c_str(), static_cast<long long>(total),
            kParticleMaxTotal);
    // The minimum is taken in 64 bits, before narrowing: 4294967297 becomes 10000, where a plain
    // cast to int would make it 1.
    c.totalParticles = static_cast<int>(std::min<std::int64_t>(total, kParticleMaxTotal));
    const std::int64_t mode = keys.integer("emitterType", 0);
    if (mode != 0 && mode != 1) {
        log("ParticleSystem %s: unknown emitter type %lld", name.c_str(), static_cast<long long>(mode));
        return false;
    }
    c.emitterMode = static_cast<ParticleEmitterMode>(mode);
    readAppearance(keys, c);
    readMotion(keys, c);
    readBlendAndPlace(keys, c, name);
    out = std::move(c);
    return true;
}

} // namespace engine
