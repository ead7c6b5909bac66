/*
 * Implements the vector and rectangle arithmetic, and reads points, sizes and rectangles from
 * braced text. The three text readers share numbersFromString(), which flattens the braces into a
 * list of floats, and each then insists on its own count.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

// Tests each axis by itself, bounds included: x = 10 with variance 0.5 accepts 9.5 to 10.5.
bool Point::fuzzyEquals(const Point& o, float variance) const {
    return x - variance <= o.x && o.x <= x + variance && y - variance <= o.y && o.y <= y + variance;
}

float Point::length() const {
    return std::sqrt(x * x + y * y);
}

Point Point::normalize() const {
    float len = length();
    // A zero vector has no direction; returning the x axis avoids dividing by zero and keeps the
    // result at unit length.
    if (len == 0) return {1, 0};
    return {x / len, y / len};
}

Point Point::rotateByAngle(const Point& pivot, float radians) const {
    Point r = *this - pivot;
    float c = std::cos(radians), s = std::sin(radians);
    // Turning (2,0) by a quarter turn about (1,0): r is (1,0), rotates to (0,1), and adding the
    // pivot gives (1,1).
    return Point(r.x * c - r.y * s, r.x * s + r.y * c) + pivot;
}

float Point::getAngle() const {
    return std::atan2(y, x);
}

bool Rect::containsPoint(const Point& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    // Strict comparisons make touching edges count: a rectangle ending at x = 10 meets one
    // starting there.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool numbersFromString(const std::string& text, std::vector<float>& out) {
    int depth = 0;
    std::string token;
    bool sawBrace = false;
    auto flush = [&]() -> bool {
        std::size_t a = token.find_first_not_of(" \t\r\n");
        // A blank token adds no number, as between the "}" and "," of "{{1,2},{3,4}}".
        if (a == std::string::npos) {
            token.clear();
            return true;
        }
        std::size_t b = token.find_last_not_of(" \t\r\n");
        std::string t = token.substr(a, b - a + 1);
        token.clear();
        char* end = nullptr;
        float v = std::strtof(t.c_str(), &end);
        // The whole token must be used up, so "12px" and "1 2" fail.
        if (end == t.c_str() || *end != '\0') return false;
        out.push_back(v);
        return true;
    };
    for (char c : text) {
        if (c == '{') {
            ++depth;
            sawBrace = true;
            if (!flush()) return false;
        } else if (c == '}') {
            if (--depth < 0 || !flush()) return false;
        } else if (c == ',') {
            if (!flush()) return false;
        } else {
            if (depth == 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
            token += c;
        }
    }
    return sawBrace && depth == 0 && flush();
}

Point pointFromString(const std::string& text) {
    std::vector<float> v;
    if (!numbersFromString(text, v) || v.size() != 2) return {};
    return {v[0], v[1]};
}

Size sizeFromString(const std::string& text) {
    std::vector<float> v;
    if (!numbersFromString(text, v) || v.size() != 2) return {};
    return {v[0], v[1]};
}

Rect rectFromString(const std::string& text) {
    std::vector<float> v;
    // Only the count matters here, so "{1,2,3,4}" reads like "{{1,2},{3,4}}".
    if (!numbersFromString(text, v) || v.size() != 4) return {};
    return {v[0], v[1], v[2], v[3]};
}

} // namespace engine
