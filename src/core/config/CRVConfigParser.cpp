/*
 * Keeps the callback and user pointer of a running parse for the concrete readers and supplies the
 * text conversions they share. A reader calls begin before its first announce, since announce uses
 * what begin stored. The default parse, parseString and travelData refuse, so a reader overrides
 * just the ones it supports. The brace-list splitter feeds the bit set and both colour
 * conversions.
 */
#include "src/core/config/CRVConfigParser.h"

#include "engine/base/Assert.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
constexpr std::size_t kMaxKeyLength = 47;
}

bool CRVConfigParser::parse(const char*, int, void*, ItemCallback) {
    return false;
}

bool CRVConfigParser::parseString(const char*, int, void*, ItemCallback) {
    return false;
}

bool CRVConfigParser::travelData(const char*, void*, FillCallback) {
    return false;
}

void CRVConfigParser::begin(int depth, void* user, ItemCallback callback) {
    m_nDepth = depth;
    m_pUserData = user;
    m_pfnItemCallback = callback;
}

bool CRVConfigParser::announce(const char* name, int level) const {
    // False can mean the callback's own answer or that no callback is set.
    return m_pfnItemCallback && m_pfnItemCallback(m_pUserData, name ? name : "", level);
}

// The head is the part before the first capital: "nCount" gives "n" and "c4bTint" gives "c4b". A
// name without capitals comes back whole, and one that starts with a capital gives an empty head.
std::string CRVConfigParser::strGetTypeHead(const std::string& name) {
    ENGINE_ASSERT(!name.empty(), "strGetTypeHead strName is empty.");
    ENGINE_ASSERT(name.size() <= kMaxKeyLength, "");
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z') return name.substr(0, i);
    }
    return name;
}

bool CRVConfigParser::booFromString(const std::string& text) {
    // The comparison is exact, so any other text, the empty one included, is true.
    return text != "0" && text != "false";
}

// Splits the text between the first pair of braces at its commas and appends the pieces to out. An
// empty piece in the middle is kept, so "{1,,3}" gives three pieces, while "{1,}" is refused.
bool CRVConfigParser::splitWithFormEx(const char* text, std::vector<std::string>& out) {
    if (!text || !*text) return false;
    const char* open = std::strchr(text, '{');
    const char* close = std::strchr(text, '}');
    if (!open || !close || close < open) return false;
    std::string inner(open + 1, close);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) return false;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = inner.find(',', start);
        pieces.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (pieces.front().empty() || pieces.back().empty()) {
        // This refusal also drops whatever the caller had in out; the earlier ones leave it as it
        // was.
        out.clear();
        return false;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
    return true;
}

int CRVConfigParser::readInt(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamping at every digit keeps the sum from overflowing however long the text is. The
        // limit is one above INT_MAX so that -2147483648 can still be reached.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

float CRVConfigParser::readFloat(const char* text) {
    return text ? narrow(std::strtod(text, nullptr)) : 0.0f;
}

float CRVConfigParser::narrow(double value) {
    // Casting a double outside the float range is undefined in C++, hence the two tests. NaN fails
    // both comparisons and stays NaN.
    if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// "{0,3}" gives 1 + 8 = 9; bit numbers outside 0 to 31 are dropped, and text that does not split
// gives 0.
uint32_t CRVConfigParser::readPowerOf2(const std::string& text) {
    std::vector<std::string> pieces;
    if (!splitWithFormEx(text.c_str(), pieces)) return 0;
    uint32_t bits = 0;
    for (const std::string& piece : pieces) {
        int bit = readInt(piece.c_str());
        if (bit >= 0 && bit <= 31) bits |= 1u << bit;
    }
    return bits;
}

namespace {
uint8_t lowByte(const std::string& piece) {
    // Values wrap instead of saturating: 300 becomes 44 and -1 becomes 255.
    return static_cast<uint8_t>(static_cast<unsigned>(CRVConfigParser::readInt(piece.c_str())) & 0xFFu);
}
} // namespace

// The alpha argument applies when the text has three pieces; a fourth piece replaces it. With
// fewer than three the result is black with that alpha.
engine::Color4B CRVConfigParser::CColor4BFromString(const std::string& text, int alpha) {
    std::vector<std::string> pieces;
    splitWithFormEx(text.c_str(), pieces);
    engine::Color4B colour{0, 0, 0, static_cast<uint8_t>(static_cast<unsigned>(alpha) & 0xFFu)};
    ENGINE_ASSERT(pieces.size() >= 3, "");
    if (pieces.size() < 3) return colour;
    colour.r = lowByte(pieces[0]);
    colour.g = lowByte(pieces[1]);
    colour.b = lowByte(pieces[2]);
    if (pieces.size() > 3) colour.a = lowByte(pieces[3]);
    return colour;
}

engine::Color3B CRVConfigParser::CColor3BFromString(const std::string& text) {
    std::vector<std::string> pieces;
    splitWithFormEx(text.c_str(), pieces);
    ENGINE_ASSERT(pieces.size() == 3, "");
    if (pieces.size() < 3) return {};
    return {lowByte(pieces[0]), lowByte(pieces[1]), lowByte(pieces[2])};
}
