/*
 * Holds text as an Object and converts, compares and copies it. The factories all end in create,
 * which autoreleases the new object, so a caller that keeps the result must retain it.
 */
#include "engine/base/String.h"

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

String* String::create(const std::string& text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* fmt, ...) {
    char buffer[kMaxLogLength + 1];
    va_list args;
    va_start(args, fmt);
    // A longer result is cut to kMaxLogLength bytes, and the terminating zero always fits.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return create(buffer);
}

String* String::createWithData(const unsigned char* data, unsigned long length) {
    if (!data) return create("");
    // The explicit length keeps zero bytes in the text, but readers of the C string stop at the
    // first one.
    return create(std::string(reinterpret_cast<const char*>(data), length));
}

int String::intValue() const {
    return std::atoi(m_sString.c_str());
}

unsigned String::uintValue() const {
    return static_cast<unsigned>(std::strtoul(m_sString.c_str(), nullptr, 10));
}

float String::floatValue() const {
    return static_cast<float>(std::atof(m_sString.c_str()));
}

double String::doubleValue() const {
    return std::atof(m_sString.c_str());
}

bool String::boolValue() const {
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false" || m_sString == "False");
}

int String::compare(const char* text) const {
    return std::strcmp(m_sString.c_str(), text ? text : "");
}

Object* String::copyWithZone(CopyZone* zone) {
    // A String already in the zone is overwritten and returned; otherwise the copy is new and not
    // autoreleased.
    if (zone && zone->object) {
        if (auto* target = dynamic_cast<String*>(zone->object)) {
            target->m_sString = m_sString;
            return target;
        }
    }
    return new String(m_sString);
}

bool String::isEqual(const Object* other) const {
    auto* s = dynamic_cast<const String*>(other);
    return s && s->m_sString == m_sString;
}

} // namespace engine
