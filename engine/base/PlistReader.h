#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One value of an XML property list. Dictionaries keep their keys in the
// order of the file.
class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Bool, Array, Dict };
    using Array = std::vector<PlistValue>;
    using Dict = std::vector<std::pair<std::string, PlistValue>>;

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(std::int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeArray(Array a = {});
    static PlistValue makeDict(Dict d = {});

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    // Text of a scalar ("" for containers and null; "true"/"false" for bools).
    const std::string& asString() const { return m_text; }
    // Numbers from integers, reals, bools and numeric strings; 0 otherwise.
    std::int64_t asInt() const;
    double asReal() const;
    // true, a nonzero number, or the text "true"/"1"/"yes".
    bool asBool() const;

    const Array& array() const { return m_array; }
    const Dict& dict() const { return m_dict; }
    Array& array() { return m_array; }
    Dict& dict() { return m_dict; }
    // The value under key in a dictionary; null when missing or not a dictionary.
    const PlistValue* find(const std::string& key) const;
    // The value under key, or a shared null value.
    const PlistValue& operator[](const std::string& key) const;

private:
    Type m_type = Type::Null;
    std::string m_text;
    Array m_array;
    Dict m_dict;
};

// Reads XML property lists (dict, key, string, integer, real, true, false,
// array; date and data read as strings). Thread-safe: no shared state.
class PlistReader {
public:
    // The root value; null (with a log line naming `name`) when the text does
    // not parse or has no plist root.
    static PlistValue parse(const char* data, size_t size, const std::string& name = "");
    static PlistValue parseFile(const std::string& path);
};

} // namespace engine
