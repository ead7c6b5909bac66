#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <map>
#include <string>

// The base of the scene-file loader: an engine object with the format's
// text conversions.
class ZRNFormatConver : public engine::Object {
public:
    // True exactly for "True" and "true"; false for anything else and for
    // no text.
    static bool BoolFromString(const char* text);

    // Typed reads of a string dictionary: the default for an absent key.
    using Map = std::map<std::string, std::string>;
    static std::string getValueFromMap(const Map& map, const std::string& key, const std::string& fallback);
    static std::string getValueFromMap(const Map& map, const std::string& key, const char* fallback);
    static engine::Point getValueFromMap(const Map& map, const std::string& key,
                                         const engine::Point& fallback);
    static float getValueFromMap(const Map& map, const std::string& key, float fallback);
    static bool getValueFromMap(const Map& map, const std::string& key, bool fallback);
    static int getValueFromMap(const Map& map, const std::string& key, int fallback);
    static engine::Color3B getValueFromMap(const Map& map, const std::string& key,
                                           const engine::Color3B& fallback);
};
