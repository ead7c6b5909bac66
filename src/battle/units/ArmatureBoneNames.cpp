/*
 * Splits bone names into fields with a small cursor that moves left to right. Each match function
 * chains cursor steps and stops at the first failure, so the count tells which fields were filled
 * and the others keep their defaults. Text after the last matched field is ignored.
 */
#include "src/battle/units/ArmatureBoneNames.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace ArmatureBoneNames {

namespace {

// The reading position over a name.
struct Cursor {
    // A reference, so the name must outlive the cursor.
    const std::string& s;
    size_t at = 0;

    bool literal(const char* text) {
        const size_t n = std::strlen(text);
        // The position never passes the end, so compare cannot throw, and a remainder shorter than
        // the text simply differs.
        if (s.compare(at, n, text) != 0) return false;
        at += n;
        return true;
    }
    // %d: optional spaces and sign, then digits.
    bool integer(int& out) {
        size_t p = at;
        while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p])))
            ++p;
        bool negative = false;
        if (p < s.size() && (s[p] == '-' || s[p] == '+')) negative = s[p++] == '-';
        const size_t digits = p;
        long long value = 0;
        while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
            // Accumulation stops once INT_MAX is reached, so a long digit run cannot overflow
            // value; 99999999999 ends as 2147483647, or as -2147483647 with a minus sign.
            if (value < INT_MAX) value = value * 10 + (s[p] - '0');
            ++p;
        }
        if (p == digits) return false;
        if (value > INT_MAX) value = INT_MAX;
        out = static_cast<int>(negative ? -value : value);
        at = p;
        return true;
    }
    // %s: spaces skipped, then a run of other characters (bounded).
    bool word(std::string& out) {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
            ++at;
        const size_t start = at;
        while (at < s.size() && !std::isspace(static_cast<unsigned char>(s[at])))
            ++at;
        if (at == start) return false;
        // Only the copy is cut to kMaxField; the cursor has already passed the whole run.
        out = s.substr(start, std::min(at - start, kMaxField));
        return true;
    }
    // %[^_]: a run without underscores (bounded).
    bool notUnderscore(std::string& out) {
        const size_t start = at;
        while (at < s.size() && s[at] != '_')
            ++at;
        if (at == start) return false;
        out = s.substr(start, std::min(at - start, kMaxField));
        return true;
    }
    bool character(char& out) {
        if (at >= s.size()) return false;
        out = s[at++];
        return true;
    }
};

} // namespace

Fields matchIdAndParent(const std::string& name, const char* prefix) {
    Fields f;
    Cursor c{name};
    if (!c.literal(prefix) || !c.integer(f.id)) return f;
    f.count = 1;
    if (c.literal("_") && c.word(f.parent)) f.count = 2;
    return f;
}

Fields matchId(const std::string& name, const char* prefix) {
    Fields f;
    Cursor c{name};
    if (c.literal(prefix) && c.integer(f.id)) f.count = 1;
    return f;
}

Fields matchParticle(const std::string& name) {
    Fields f;
    Cursor c{name};
    // Particle_fire_a_3_arm gives text fire, mode a, id 3, parent arm and count 4; Particle_fire_a
    // stops at count 2 with id still -1.
    if (!c.literal("Particle_") || !c.notUnderscore(f.text)) return f;
    f.count = 1;
    if (!c.literal("_") || !c.character(f.mode)) return f;
    f.count = 2;
    if (!c.literal("_") || !c.integer(f.id)) return f;
    f.count = 3;
    if (c.literal("_") && c.word(f.parent)) f.count = 4;
    return f;
}

bool isSafeFileField(const std::string& field) {
    // Two dots are rejected anywhere, so a..b is refused too, while a.b passes.
    return !field.empty() && field.find('/') == std::string::npos && field.find('\\') == std::string::npos &&
           field.find("..") == std::string::npos;
}

} // namespace ArmatureBoneNames
