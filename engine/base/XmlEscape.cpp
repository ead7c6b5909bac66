/*
 * Escapes text in one pass: referenceFor gives the replacement for a byte, or null when xmlEscape
 * copies the byte as it is. The output is not scanned again, so the ampersands of references stay
 * single.
 */
#include "engine/base/XmlEscape.h"

namespace engine {

namespace {

const char* referenceFor(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    case '\t':
        return "&#9;";
    default:
        return nullptr;
    }
}

} // namespace

std::string xmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (const char* reference = referenceFor(c))
            out += reference;
        else
            out += c;
    }
    return out;
}

} // namespace engine
