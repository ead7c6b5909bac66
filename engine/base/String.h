#pragma once

#include "engine/base/Object.h"

#include <string>

namespace engine {

// A text value for the containers.
class String : public Object {
public:
    String() = default;
    explicit String(std::string text) : m_sString(std::move(text)) {}

    static String* create(const std::string& text);
    static String* createWithFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    // A string of the first length bytes of data.
    static String* createWithData(const unsigned char* data, unsigned long length);
    bool init() { return true; }

    const char* getCString() const { return m_sString.c_str(); }
    const std::string& getString() const { return m_sString; }
    unsigned length() const { return static_cast<unsigned>(m_sString.size()); }
    void setString(const std::string& text) { m_sString = text; }

    // The leading number of the text (0 when there is none).
    int intValue() const;
    unsigned uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // false for an empty text and the texts "0", "false" and "False";
    // true otherwise.
    bool boolValue() const;
    // strcmp of the texts.
    int compare(const char* text) const;

    Object* copyWithZone(CopyZone* zone) override;
    bool isEqual(const Object* other) const override;

private:
    std::string m_sString;
};

} // namespace engine
