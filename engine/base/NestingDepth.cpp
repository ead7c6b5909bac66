/*
 * Measures how deeply XML or JSON text nests without recursing, so that over-deep text can be
 * refused before a recursive parser descends into it. The XML scan moves one position forward
 * through the text, raising the depth at opening tags, lowering it at closing ones and jumping
 * over constructs that hold no elements. The JSON scan counts brackets outside strings. The check
 * functions run these scans with the default limit and log a refusal.
 */
#include "engine/base/NestingDepth.h"

#include "engine/base/Log.h"

#include <cstring>

namespace engine {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The characters rapidxml takes into element and attribute names.
bool isNameChar(char c) {
    return c != '\0' && !isSpace(c) && c != '/' && c != '>' && c != '?';
}
// Element names may contain '<' but attribute names may not, so "<a<b>" is read as one element.
bool isAttributeNameChar(char c) {
    return isNameChar(c) && c != '<' && c != '=' && c != '!';
}

// One pass over XML text, mirroring where rapidxml descends and returns.
class XmlScan {
public:
    XmlScan(const char* text, std::size_t length) : m_text(text), m_length(length) {}

    // With limit 2, "<a><b/><c/></a>" goes 1, 2, 1, 2, 1, 0 and passes; with limit 1 it is refused
    // at b.
    bool within(int limit) {
        int depth = 0;
        while (findOpen()) {
            if (at(1) == '?') {
                ++m_pos; // the search starts after "<?"
                skipPast("?>");
            } else if (at(1) == '!') {
                skipBang();
            } else if (at(1) == '/') {
                // A stray closing tag must not push the depth below zero, or later opening tags
                // would be under-counted.
                if (depth > 0) --depth;
                skipPast(">");
            } else {
                // Counted before the tag is read, so an empty element is held to the limit too,
                // although its level is given back at once.
                if (++depth > limit) return false;
                const Tag tag = readTag();
                if (tag == Tag::Broken) return true; // the parser stops here
                if (tag == Tag::Empty) --depth;
            }
        }
        return true;
    }

private:
    enum class Tag { Open, Empty, Broken };

    // Past the end this yields a zero byte, so callers can look ahead freely and treat the end of
    // the text and an embedded zero alike.
    char at(std::size_t offset) const {
        const std::size_t i = m_pos + offset;
        return i < m_length ? m_text[i] : '\0';
    }
    bool startsWith(const char* s) const {
        const std::size_t n = std::strlen(s);
        return m_pos + n <= m_length && std::memcmp(m_text + m_pos, s, n) == 0;
    }
    // Moves to the next '<'; false at the end of the text.
    bool findOpen() {
        while (m_pos < m_length && m_text[m_pos] != '\0' && m_text[m_pos] != '<')
            ++m_pos;
        return at(0) == '<';
    }
    // Steps one character on before searching, so callers leave m_pos on the last character of the
    // opening mark. When the end mark is missing, m_pos stops at the end of the text and
    // findOpen() then finishes the scan.
    void skipPast(const char* end) {
        const std::size_t n = std::strlen(end);
        ++m_pos;
        while (at(0) != '\0' && !startsWith(end))
            ++m_pos;
        if (at(0) != '\0') m_pos += n;
    }
    void skipBang() {
        if (startsWith("<!--")) {
            // Three here and one in skipPast() clear all of "<!--", so its own dashes cannot serve
            // as part of "-->".
            m_pos += 3;
            skipPast("-->");
        } else if (startsWith("<![CDATA[")) {
            m_pos += 8;
            skipPast("]]>");
        } else if (startsWith("<!DOCTYPE") && isSpace(at(9))) {
            skipDoctype();
        } else {
            skipPast(">");
        }
    }
    // A '>' inside the square brackets belongs to a declaration there; only one outside them ends
    // the DOCTYPE.
    void skipDoctype() {
        int brackets = 0;
        for (++m_pos; at(0) != '\0'; ++m_pos) {
            const char c = at(0);
            if (c == '[') ++brackets;
            if (c == ']' && brackets > 0) --brackets;
            if (c == '>' && brackets <= 0) {
                ++m_pos;
                return;
            }
        }
    }
    void skipSpace() {
        while (isSpace(at(0)))
            ++m_pos;
    }
    // Reads "<name attr="v" ...>" or "... />".
    Tag readTag() {
        ++m_pos;
        while (isNameChar(at(0)))
            ++m_pos;
        for (;;) {
            skipSpace();
            if (!isAttributeNameChar(at(0))) break;
            while (isAttributeNameChar(at(0)))
                ++m_pos;
            skipSpace();
            if (at(0) != '=') return Tag::Broken;
            ++m_pos;
            skipSpace();
            const char quote = at(0);
            if (quote != '"' && quote != '\'') return Tag::Broken;
            ++m_pos;
            while (at(0) != '\0' && at(0) != quote)
                ++m_pos;
            if (at(0) == '\0') return Tag::Broken;
            ++m_pos;
        }
        if (at(0) == '>') {
            ++m_pos;
            return Tag::Open;
        }
        if (at(0) == '/' && at(1) == '>') {
            m_pos += 2;
            return Tag::Empty;
        }
        return Tag::Broken;
    }

    const char* m_text;
    std::size_t m_length;
    std::size_t m_pos = 0;
};

} // namespace

bool xmlNestingWithin(const char* text, std::size_t length, int limit) {
    if (!text) return true;
    return XmlScan(text, length).within(limit);
}

bool jsonNestingWithin(const char* text, std::size_t length, int limit) {
    if (!text) return true;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, the text [{"a":[ reaches 1, 2, then 3 and is refused at the last
            // bracket.
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

void logNestingRefusal(const std::string& what) {
    // Prints the default limit, which is the one both check functions apply.
    log("refused %s: nested deeper than %d levels", what.c_str(), limits::kMaxNesting);
}

bool checkXmlNesting(const char* text, std::size_t length, const std::string& what) {
    if (xmlNestingWithin(text, length)) return true;
    logNestingRefusal(what);
    return false;
}

bool checkJsonNesting(const char* text, std::size_t length, const std::string& what) {
    if (jsonNestingWithin(text, length)) return true;
    logNestingRefusal(what);
    return false;
}

} // namespace engine
