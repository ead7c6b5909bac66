/*
 * Plain value types for 2D positions, extents and rectangles, with the readers that build them
 * from text. A Rect is stored as an origin and a size; its far edges and middle are computed on
 * request, and the containment, overlap and union tests work on those edges. Default construction
 * gives zeros, which is also what the text readers return on failure.
 */
#pragma once

#include <string>
#include <vector>

namespace engine {

struct Point {
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}
    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares floats exactly; after arithmetic, fuzzyEquals() is the one that allows for
    // rounding.
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }
    bool fuzzyEquals(const Point& o, float variance) const;
    float length() const;
    // Skips the square root, which is enough for comparing lengths: (3,4) gives 25 where length()
    // gives 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Point& o) const { return (*this - o).length(); }
    float dot(const Point& o) const { return x * o.x + y * o.y; }
    // The sign tells the turning direction: (1,0) cross (0,1) is 1, the reverse is -1, and
    // parallel vectors give 0.
    float cross(const Point& o) const { return x * o.y - y * o.x; }
    Point normalize() const;
    Point rotateByAngle(const Point& pivot, float radians) const;
    float getAngle() const;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    // Derived from the origin, so moving the origin moves this edge too. With a negative width it
    // lies below getMinX(), and containsPoint() then accepts nothing.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    bool containsPoint(const Point& p) const;
    bool intersectsRect(const Rect& r) const;
    Rect unionWithRect(const Rect& r) const;
};

// An inline variable is one object shared by every source file that includes this header, so it
// needs no separate definition.
inline const Point PointZero{0, 0};
inline const Size SizeZero{0, 0};
inline const Rect RectZero{0, 0, 0, 0};

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}"; text that does not parse gives zeros.
Point pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);
// The numbers of a braced list such as "{1,2}" or "{{1,2},{3,4}}"; false
// when the braces are unbalanced or a number does not parse.
bool numbersFromString(const std::string& text, std::vector<float>& out);

} // namespace engine
