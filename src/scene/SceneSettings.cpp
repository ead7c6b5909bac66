/*
 * Reads typed values out of a map of setting texts. The typed getters all go through text(), so a
 * missing key behaves like an empty text.
 */
#include "src/scene/SceneSettings.h"

#include "src/scene/ZRNFormatConver.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

const std::string& SceneSettings::text(const std::string& key) const {
    // Static, so the reference returned for a missing key stays valid after the call.
    static const std::string kEmpty;
    const auto found = m_values.find(key);
    return found == m_values.end() ? kEmpty : found->second;
}

int SceneSettings::toInteger(const std::string& text) {
    errno = 0;
    // Reads leading digits only: "12px" gives 12 and "abc" gives 0. Parsing wider than int lets
    // "3000000000" be clamped to INT_MAX below.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float SceneSettings::toNumber(const std::string& text) {
    const float value = std::strtof(text.c_str(), nullptr);
    // strtof accepts the text "nan", which would otherwise spread into positions and scales.
    return std::isnan(value) ? 0.0f : value;
}

uint8_t SceneSettings::toByte(float value) {
    // Written as a negated test so that NaN gives 0 too. Above it values wrap: 300.7 becomes 300,
    // then 44.
    if (!(value > 0.0f)) return 0;
    // Only the low 8 bits of the whole part count; fmod keeps huge values
    // defined.
    return static_cast<uint8_t>(static_cast<unsigned>(std::fmod(std::floor(value), 256.0f)));
}

int SceneSettings::integer(const std::string& key) const {
    return toInteger(text(key));
}

float SceneSettings::number(const std::string& key) const {
    return toNumber(text(key));
}

bool SceneSettings::boolean(const std::string& key) const {
    return ZRNFormatConver::BoolFromString(text(key).c_str());
}

engine::Point SceneSettings::point(const std::string& key) const {
    return engine::pointFromString(text(key));
}

engine::Size SceneSettings::size(const std::string& key) const {
    return engine::sizeFromString(text(key));
}

engine::Color3B SceneSettings::colour(const std::string& key) const {
    // Red, green and blue are the first three numbers of a rectangle text; the fourth is ignored.
    const engine::Rect rect = engine::rectFromString(text(key));
    return {toByte(rect.origin.x), toByte(rect.origin.y), toByte(rect.size.width)};
}

engine::Color4B SceneSettings::colour(const std::string& key, const std::string& opacityKey) const {
    const engine::Color3B rgb = colour(key);
    // Without the opacity key, alpha is 0.
    return {rgb.r, rgb.g, rgb.b, toByte(number(opacityKey))};
}
