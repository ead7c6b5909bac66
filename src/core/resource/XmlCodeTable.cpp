/*
 * Translates between plain and entity-coded text with an ordered list of pairs, kept in one table
 * that shared creates on demand and release frees. The order carries meaning: encode walks the
 * list forwards and decode backwards, so the ampersand is encoded first and decoded last.
 */
#include "src/core/resource/XmlCodeTable.h"

#include <cstdio>

namespace {
XmlCodeTable* g_pCodeTable = nullptr;

constexpr size_t kInitialCapacity = 16;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every occurrence of from, left to right, without looking into what was put in.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match at the same place forever and the loop below would not end.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string decodeNumericReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Takes exactly three digits: "&#065;" becomes A, while "&#65;" is copied as it stands.
        if (i + 6 <= text.size() && text[i] == '&' && text[i + 1] == '#' && isDigit(text[i + 2]) &&
            isDigit(text[i + 3]) && isDigit(text[i + 4]) && text[i + 5] == ';') {
            const int value = (text[i + 2] - '0') * 100 + (text[i + 3] - '0') * 10 + (text[i + 4] - '0');
            // Keeps the result within one byte: 300 becomes 44.
            out += static_cast<char>(value % 256);
            i += 6;
        } else {
            out += text[i++];
        }
    }
    return out;
}
} // namespace

XmlCodeTable::XmlCodeTable() {
    m_codes.reserve(kInitialCapacity);
    // The ampersand must come first. Encoded after "<", it would turn the fresh "&lt;" into
    // "&amp;lt;".
    m_codes = {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}, {"'", "&apos;"}};
}

XmlCodeTable* XmlCodeTable::shared() {
    if (!g_pCodeTable) g_pCodeTable = new XmlCodeTable();
    return g_pCodeTable;
}

bool XmlCodeTable::exists() {
    return g_pCodeTable != nullptr;
}

void XmlCodeTable::release() {
    // Pointers handed out by shared before this are no longer valid; the next call creates a new
    // table.
    delete g_pCodeTable;
    g_pCodeTable = nullptr;
}

bool XmlCodeTable::registerCode(std::string_view plain, std::string_view encoded) {
    for (const auto& code : m_codes)
        if (code.first == plain) return false;
    m_codes.emplace_back(std::string(plain), std::string(encoded));
    return true;
}

std::string XmlCodeTable::decode(std::string_view text) const {
    std::string out = decodeNumericReferences(text);
    // With the ampersand last, "&amp;lt;" ends as the literal "&lt;" and is not decoded a second
    // time into "<".
    for (auto it = m_codes.rbegin(); it != m_codes.rend(); ++it)
        out = replaceAll(out, it->second, it->first);
    return out;
}

std::string XmlCodeTable::encode(std::string_view text) const {
    std::string out(text);
    for (const auto& code : m_codes)
        out = replaceAll(out, code.first, code.second);
    // Runs after the codes, or the ampersands of these references would be encoded too. It goes
    // byte by byte: the UTF-8 pair 195, 169 becomes "&#195;&#169;".
    std::string wide;
    wide.reserve(out.size());
    for (const char c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 128) {
            wide += c;
            continue;
        }
        char reference[8];
        std::snprintf(reference, sizeof reference, "&#%03u;", static_cast<unsigned>(byte));
        wide += reference;
    }
    return wide;
}
