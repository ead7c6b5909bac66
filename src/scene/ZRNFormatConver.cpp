/*
 * Reads typed values out of a string map, giving the caller's default only when the key is absent.
 * Text that is present but cannot be converted yields the conversion's own result, so an int read
 * of "abc" gives 0 even with a default of 5. Numbers and colours go through SceneSettings, so both
 * classes read text alike.
 */
#include "src/scene/ZRNFormatConver.h"

#include "src/scene/SceneSettings.h"

#include <cstring>

bool ZRNFormatConver::BoolFromString(const char* text) {
    return text && (std::strcmp(text, "True") == 0 || std::strcmp(text, "true") == 0);
}

namespace {
const std::string* find(const ZRNFormatConver::Map& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}
} // namespace

std::string ZRNFormatConver::getValueFromMap(const Map& map, const std::string& key,
                                             const std::string& fallback) {
    const std::string* value = find(map, key);
    return value ? *value : fallback;
}

// A literal default needs this overload: a char pointer would otherwise convert to bool ahead of
// std::string and pick the bool form. A null default counts as empty.
std::string ZRNFormatConver::getValueFromMap(const Map& map, const std::string& key, const char* fallback) {
    return getValueFromMap(map, key, std::string(fallback ? fallback : ""));
}

engine::Point ZRNFormatConver::getValueFromMap(const Map& map, const std::string& key,
                                               const engine::Point& fallback) {
    const std::string* value = find(map, key);
    return value ? engine::pointFromString(*value) : fallback;
}

float ZRNFormatConver::getValueFromMap(const Map& map, const std::string& key, float fallback) {
    const std::string* value = find(map, key);
    return value ? SceneSettings::toNumber(*value) : fallback;
}

bool ZRNFormatConver::getValueFromMap(const Map& map, const std::string& key, bool fallback) {
    const std::string* value = find(map, key);
    return value ? BoolFromString(value->c_str()) : fallback;
}

int ZRNFormatConver::getValueFromMap(const Map& map, const std::string& key, int fallback) {
    const std::string* value = find(map, key);
    return value ? SceneSettings::toInteger(*value) : fallback;
}

engine::Color3B ZRNFormatConver::getValueFromMap(const Map& map, const std::string& key,
                                                 const engine::Color3B& fallback) {
    const std::string* value = find(map, key);
    if (!value) return fallback;
    // The colour conversion reads from a SceneSettings, so a temporary one holds the single text:
    // "{{255,128},{64,255}}" gives (255,128,64).
    SceneSettings settings;
    settings.set(key, *value);
    return settings.colour(key);
}
