#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <map>
#include <string>

// The settings of one scene element: child element name to its text (the
// later of two children with the same name wins). An absent key reads as
// the empty text, which converts to 0, false, (0,0) or black.
class SceneSettings {
public:
    void set(const std::string& key, const std::string& value) { m_values[key] = value; }
    bool has(const std::string& key) const { return m_values.count(key) != 0; }
    // Present and not empty.
    bool hasText(const std::string& key) const { return !text(key).empty(); }
    const std::string& text(const std::string& key) const;

    // Leading decimal digits with an optional sign (clamped to the int
    // range); 0 otherwise.
    int integer(const std::string& key) const;
    float number(const std::string& key) const;
    // True exactly for "True" and "true".
    bool boolean(const std::string& key) const;
    engine::Point point(const std::string& key) const;
    engine::Size size(const std::string& key) const;
    // "{{r,g},{b,a}}": the first three numbers, each truncated to an
    // unsigned integer (negative gives 0) and cut to its low 8 bits.
    engine::Color3B colour(const std::string& key) const;
    // The colour with the alpha of the opacity key, converted the same way.
    engine::Color4B colour(const std::string& key, const std::string& opacityKey) const;

    static int toInteger(const std::string& text);
    static float toNumber(const std::string& text);
    // A number as a colour byte.
    static uint8_t toByte(float value);

    const std::map<std::string, std::string>& values() const { return m_values; }

private:
    std::map<std::string, std::string> m_values;
};
