/*
 * Collects plane geometry, curve sampling, dashed outlines, random numbers and MD5 text; the last
 * two are also offered to scripts. The functions work on their arguments alone, apart from the
 * process-wide generator behind the random numbers. Curve points come from repeated Lerp calls or
 * from polynomial weights. The interpolators append to the caller's vectors without clearing them,
 * while the dashed-line builders allocate an array that the caller must release with delete[].
 */
#include "src/ui/lua_Math.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using engine::Point;
using engine::Rect;

const char lua_Math::className[] = "Math";

Lunar<lua_Math>::RegType lua_Math::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"GetRandomInRange", &lua_Math::GetRandomInRange},
    {"MD5", &lua_Math::MD5},
    {nullptr, nullptr},
};

namespace {
constexpr float kFltEpsilon = 1.1920928955078125e-7f;

// Positive when the second vector lies counterclockwise of the first, with y pointing up, and zero
// when they are parallel. Working in double limits the rounding of the products.
double cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// A vector of zero length gives a default point instead of a division by zero.
Point normalized(const Point& p) {
    const float length = p.length();
    return length > 0 ? Point(p.x / length, p.y / length) : Point();
}

float dot(const Point& a, const Point& b) {
    return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y);
}
} // namespace

int lua_Math::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_Math::pushMeToLua(lua_State* L) {
    Lunar<lua_Math>::push(L, this, false);
    return 1;
}

int lua_Math::GetRandomInRange(lua_State* L) {
    lua_pushnumber(
        L, GetRandomInRange(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2))));
    return 1;
}

int lua_Math::MD5(lua_State* L) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // Passing the length keeps text after an embedded zero byte in the hash.
    lua_pushstring(L, MD5(std::string(text, length)).c_str());
    return 1;
}

// Even-odd test: counts the edges crossed by a ray from the point towards larger x, an odd count
// meaning inside. Index j trails i by one and starts at the last vertex, which closes the ring; a
// count of 0 answers false.
bool lua_Math::pnpoly(int count, const float* xs, const float* ys, float x, float y) {
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        // The comparison is strict on both ends, so a vertex shared by two edges that pass through
        // the ray's height counts once. A horizontal edge fails the test, which also keeps the
        // divisor below from being zero.
        if ((y < ys[i]) != (y < ys[j])) {
            const double crossX = (static_cast<double>(xs[j]) - xs[i]) * (static_cast<double>(y) - ys[i]) /
                                      (static_cast<double>(ys[j]) - ys[i]) +
                                  xs[i];
            if (x < crossX) inside = !inside;
        }
    }
    return inside;
}

bool lua_Math::PointInPolygon(const Polygon& polygon, const Point& p) {
    std::vector<float> xs, ys;
    xs.reserve(polygon.size());
    ys.reserve(polygon.size());
    for (const Point& q : polygon) {
        xs.push_back(q.x);
        ys.push_back(q.y);
    }
    return pnpoly(static_cast<int>(polygon.size()), xs.data(), ys.data(), p.x, p.y);
}

// Joins all rings into one point list, linked through the origin. Each ring is closed by repeating
// its first point, so the link to the origin is walked out and back and its two crossings cancel.
// A point inside a hole crosses the outer ring an odd number of times and the hole an odd number
// of times, an even sum, and so is outside.
bool lua_Math::PointInPolygon(const Polygon& outer, const std::vector<Polygon>& holes, const Point& p) {
    Polygon all;
    auto addRing = [&all](const Polygon& ring) {
        all.emplace_back(0.0f, 0.0f);
        all.insert(all.end(), ring.begin(), ring.end());
        if (!ring.empty()) all.push_back(ring.front());
    };
    addRing(outer);
    for (const Polygon& hole : holes)
        addRing(hole);
    all.emplace_back(0.0f, 0.0f);
    return PointInPolygon(all, p);
}

float lua_Math::GetAngle(float x, float y) {
    const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    if (length < 1.1920929e-7) return 0.0f;
    const double a = std::acos(x / length) * 57.29578;
    // The arc cosine covers just 0 to 180 degrees, so the sign of y picks the lower half: (0, -1)
    // gives 90 and then 270.
    return static_cast<float>(y < 0 ? 360.0 - a : a);
}

// Treats both pairs as endless lines; s and t tell where the crossing lies along a-b and c-d, and
// a caller wanting segments must check that both are within 0 to 1. For (0,0)-(4,0) and
// (2,-1)-(2,1) the denominator is 8, both numerators are 4, so s and t are 0.5 and the crossing is
// (2,0).
bool lua_Math::LineIntersect(const Point& a, const Point& b, const Point& c, const Point& d, Point& out,
                             float& s, float& t) {
    const double denominator = cross(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y,
                                     static_cast<double>(d.x) - c.x, static_cast<double>(d.y) - c.y);
    // Parallel lines leave out, s and t untouched. The denominator grows with both lengths, so two
    // very short segments can also be refused.
    if (std::fabs(denominator) < kFltEpsilon) return false;
    const double acx = static_cast<double>(a.x) - c.x, acy = static_cast<double>(a.y) - c.y;
    const double sNum = (static_cast<double>(d.x) - c.x) * acy - (static_cast<double>(d.y) - c.y) * acx;
    const double tNum = (static_cast<double>(b.x) - a.x) * acy - (static_cast<double>(b.y) - a.y) * acx;
    s = static_cast<float>(sNum / denominator);
    t = static_cast<float>(tNum / denominator);
    out = Point(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y));
    return true;
}

bool lua_Math::LineIntersect(const Point& a, const Point& directionA, const Point& c, const Point& directionC,
                             Point& out) {
    float s = 0, t = 0;
    return LineIntersect(a, a + directionA, c, c + directionC, out, s, t);
}

// t is not clamped, so values outside 0 to 1 extrapolate. The new point is complete before it is
// assigned, so out may be the same object as a or b.
void lua_Math::Lerp(Point& out, const Point& a, const Point& b, float t) {
    out = Point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// Interpolates between interpolated points (de Casteljau's scheme); the cubic form does the same
// with one more level.
void lua_Math::BezierQuadratic(Point& out, const Point& p0, const Point& p1, const Point& p2, float t) {
    Point a, b;
    Lerp(a, p0, p1, t);
    Lerp(b, p1, p2, t);
    Lerp(out, a, b, t);
}

void lua_Math::BezierCubic(Point& out, const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                           float t) {
    Point a, b, c;
    Lerp(a, p0, p1, t);
    Lerp(b, p1, p2, t);
    Lerp(c, p2, p3, t);
    Point d, e;
    Lerp(d, a, b, t);
    Lerp(e, b, c, t);
    Lerp(out, d, e, t);
}

// Evaluates one coordinate from the cubic weights: t = 0 gives a and t = 1 gives d.
double lua_Math::_bezier_point(double t, double a, double b, double c, double d) {
    const double u = 1.0 - t;
    return a * u * u * u + 3.0 * b * u * u * t + 3.0 * c * u * t * t + d * t * t * t;
}

// Adds up ten straight chords at equal steps of t, so the result approaches the curve's length
// from below.
float lua_Math::bezier_length(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
    double length = 0;
    double px = p0.x, py = p0.y;
    for (int i = 1; i <= 10; ++i) {
        const double t = i / 10.0;
        const double x = _bezier_point(t, p0.x, p1.x, p2.x, p3.x);
        const double y = _bezier_point(t, p0.y, p1.y, p2.y, p3.y);
        length += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        px = x;
        py = y;
    }
    return static_cast<float>(length);
}

// Halves the curve until the control polygon is nearly straight or short, then takes that
// polygon's length as the answer.
float lua_Math::BezierLength(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
    const Point d1 = p0 - p1, d2 = p2 - p1, d3 = p3 - p2;
    const float l1 = d1.length(), l2 = d2.length(), l3 = d3.length();
    const Point n1 = normalized(d1), n2 = normalized(d2), n3 = normalized(d3);
    // Sum of the absolute cosines at the two inner control points, from 0 for two right angles to
    // 2 for a straight polygon.
    const float c = std::fabs(dot(n1, n2)) + std::fabs(dot(n2, n3));
    const float total = l1 + l2 + l3;
    // The straighter the polygon, the shorter it must be to need no test of length at all: past
    // 1.98 any length is accepted, while at c = 0 the total has to be under 32 and at c = 1.5
    // under 20.
    if (c > 1.98f || total < (4.0f - c) * 8.0f) return total;
    Point a, b, m, e, f, mid;
    Lerp(a, p0, p1, 0.5f);
    Lerp(b, p1, p2, 0.5f);
    Lerp(m, p2, p3, 0.5f);
    Lerp(e, a, b, 0.5f);
    Lerp(f, b, m, 0.5f);
    // This point lies on the curve at t = 0.5 and is shared by both halves.
    Lerp(mid, e, f, 0.5f);
    return BezierLength(p0, a, e, mid) + BezierLength(mid, f, m, p3);
}

// Appends n points after p0, which is not itself added, each with the unit direction of the chord
// leading to it. The step must be above zero. For a distance of 10 and a step of 3, n is 3 and s
// runs 1/3, 2/3, 1, so the last point falls on p1.
int lua_Math::HermiteInterpolate(const Point& p0, const Point& tangent0, const Point& p1,
                                 const Point& tangent1, float step, std::vector<Point>& points,
                                 std::vector<Point>& directions) {
    const int n = static_cast<int>(std::floor((p1 - p0).length() / step));
    if (n < 1) return 0;
    Point previous = p0;
    for (int i = 1; i <= n; ++i) {
        const float s = static_cast<float>(i) / n;
        const float s2 = s * s, s3 = s2 * s;
        const float h1 = 2 * s3 - 3 * s2 + 1, h2 = -2 * s3 + 3 * s2, h3 = s3 - 2 * s2 + s, h4 = s3 - s2;
        const Point p(h1 * p0.x + h2 * p1.x + h3 * tangent0.x + h4 * tangent1.x,
                      h1 * p0.y + h2 * p1.y + h3 * tangent0.y + h4 * tangent1.y);
        points.push_back(p);
        directions.push_back(normalized(p - previous));
        previous = p;
    }
    return n;
}

// Like the Hermite form, but the directions are meant as unit vectors and the spacing follows the
// step itself.
int lua_Math::BezierInterpolate(const Point& p0, const Point& direction0, const Point& p1,
                                const Point& direction1, float step, std::vector<Point>& points,
                                std::vector<Point>& directions) {
    const float length = (p1 - p0).length();
    const float q = length / step;
    const int n = static_cast<int>(std::floor(q));
    if (n < 1) return 0;
    if (n == 1) {
        // With room for a single step, the point goes straight along the first direction but is
        // given the second one as its heading.
        points.push_back(p0 + direction0 * step);
        directions.push_back(direction1);
        return 1;
    }
    // Control points a third of the distance from each end give even spacing when both unit
    // directions lie along the straight line.
    const Point c1 = p0 + direction0 * (length / 3);
    const Point c2 = p1 - direction1 * (length / 3);
    Point previous = p0;
    for (int i = 1; i <= n; ++i) {
        Point p;
        // Dividing by the unrounded q can stop short of p1: distance 10 and step 4 give q = 2.5
        // and parameters 0.4 and 0.8.
        BezierCubic(p, p0, c1, c2, p1, i / q);
        points.push_back(p);
        directions.push_back(normalized(p - previous));
        previous = p;
    }
    return n;
}

void lua_Math::ScalePolygon(Polygon& P, float d) {
    const int n = static_cast<int>(P.size());
    for (int i = 0; i < n; ++i) {
        const Point& prev = P[(i + n - 1) % n];
        const Point& next = P[(i + 1) % n];
        const Point e1 = normalized(P[i] - prev);
        const Point e2 = normalized(next - P[i]);
        const Point h = (e1 + e2) * 0.5f;
        Point b = normalized(e2 - h);
        // Flipping at left turns makes a positive d move the corner to the left of the direction
        // of travel at either kind of turn, which is inward for a counterclockwise ring with y up.
        if (cross(e1.x, e1.y, e2.x, e2.y) > 0) b = Point(-b.x, -b.y);
        const float hl = h.length();
        // hl is the cosine of half the turn, so d / hl is the mitre length: a right-angle turn has
        // hl of about 0.707 and moves the corner by about 1.414 d. A full reversal gives 0 and is
        // left in place.
        if (hl > 0) P[i] = P[i] + b * (-d / hl);
    }
}

Rect lua_Math::ExtendRectByPixel(const Rect& rect, float d) {
    return Rect(rect.origin.x - d, rect.origin.y - d, rect.size.width + 2 * d, rect.size.height + 2 * d);
}

bool lua_Math::IsPointEqual(const Point& a, const Point& b) {
    return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f;
}

// Moves by whole turns into 0 up to but not including 360, so -90 becomes 270 and 360 becomes 0.
float lua_Math::NormalizeAngle(float degrees) {
    while (degrees < 0)
        degrees += 360;
    while (degrees >= 360)
        degrees -= 360;
    return degrees;
}

std::string lua_Math::ConvertInt(int n) {
    return std::to_string(n);
}

float lua_Math::GetRandomInRange(float a, float b) {
    if (a == b) return a;
    srand48(lrand48());
    // Multiplying as unsigned lets the product wrap, where a signed overflow would be undefined;
    // the cast back may give a negative number.
    const int32_t product =
        static_cast<int32_t>(static_cast<uint32_t>(lrand48()) * static_cast<uint32_t>(lrand48()));
    const int r = product % 1000;
    // The remainder lies between -999 and 999, so the fraction runs from 0 to 0.999 in
    // thousandths: r = -250 with the range 0 to 10 gives 2.5. If b is below a, the result runs
    // down from a.
    return a + std::fabs(r / 1000.0f) * (b - a);
}

std::string lua_Math::MD5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    // Two hexadecimal digits and the terminating zero.
    char byte[3];
    for (unsigned i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

// Each two consecutive points form one separate segment, and the number of points is returned.
// Dashes that are paired on opposite sides or mirrored at the corners share one computation.
int lua_Math::dashedLineRect(Point*& out, const Rect& rect, float radius, float dash, float gap) {
    const bool solid = gap < 0.001f;
    const float r = std::fabs(radius);
    const float width = rect.size.width, height = rect.size.height;
    const float minX = rect.getMinX(), maxX = rect.getMaxX(), minY = rect.getMinY(), maxY = rect.getMaxY();
    // The straight part between the corners holds as many whole periods as fit: width 100, radius
    // 10, dash 6 and gap 2 give 80 / 8 = 10 dashes.
    const int n = solid ? 1 : std::max(1, static_cast<int>(std::floor((width - 2 * r) / (dash + gap))));
    const int m = solid ? 1 : std::max(1, static_cast<int>(std::floor((height - 2 * r) / (dash + gap))));
    int k = 0;
    double arcDash = 0, arcGap = 0;
    // A radius under 1, negative ones included, gets no arcs, though the sides are still shortened
    // by its absolute value.
    if (radius >= 1) {
        // The right-hand side is the chord of a quarter circle; if a dash and gap do not fit in
        // it, the corner is drawn unbroken as 45 segments of 2 degrees.
        if (solid || dash + gap >= r * 1.414214f) {
            k = 45;
            arcDash = 0.034906585;
        } else {
            // Turns chord lengths into angles: with r = 10, dash 6 spans about 34.9 degrees and
            // gap 2 about 11.5, so one dash fits in the quarter.
            arcDash = 2 * std::asin(dash / 2 / r);
            arcGap = 2 * std::asin(gap / 2 / r);
            k = static_cast<int>(std::floor((M_PI / 2) / (arcDash + arcGap)));
        }
    }
    // Each straight dash needs two points on two sides, each arc step two points at four corners.
    const int count = 8 * k + 4 * (n + m);
    out = new Point[count];
    int v = 0;
    for (int i = 1; i <= n; ++i) {
        // A lone dash stretches over the straight part less one gap.
        const float L = n > 1 ? dash : width - 2 * r - gap;
        // Half a gap comes before the first dash: in the example above with minX = 0 it runs from
        // 11 to 17.
        const float end = r + minX + (L + gap) * i - gap / 2, start = end - L;
        out[v++] = Point(start, minY);
        out[v++] = Point(end, minY);
        out[v++] = Point(start, maxY);
        out[v++] = Point(end, maxY);
    }
    for (int j = 1; j <= m; ++j) {
        const float L = m > 1 ? dash : height - 2 * r - gap;
        const float end = r + minY + (L + gap) * j - gap / 2, start = end - L;
        out[v++] = Point(minX, start);
        out[v++] = Point(minX, end);
        out[v++] = Point(maxX, start);
        out[v++] = Point(maxX, end);
    }
    for (int j = 1; j <= k; ++j) {
        const double a1 = j * (arcDash + arcGap) - arcGap / 2, a0 = a1 - arcDash;
        const float cx1 = static_cast<float>(r * std::cos(a1)), cy1 = static_cast<float>(r * std::sin(a1));
        const float cx0 = static_cast<float>(r * std::cos(a0)), cy0 = static_cast<float>(r * std::sin(a0));
        out[v++] = Point(maxX - r + cx1, maxY - r + cy1);
        out[v++] = Point(maxX - r + cx0, maxY - r + cy0);
        out[v++] = Point(minX + r - cx1, maxY - r + cy1);
        out[v++] = Point(minX + r - cx0, maxY - r + cy0);
        out[v++] = Point(minX + r - cx1, minY + r - cy1);
        out[v++] = Point(minX + r - cx0, minY + r - cy0);
        out[v++] = Point(maxX - r + cx1, minY + r - cy1);
        out[v++] = Point(maxX - r + cx0, minY + r - cy0);
    }
    return count;
}

// Lays horizontal lines and then vertical ones, each cut into dashes, as point pairs; returns the
// number of points. Both cell sides must be above zero, since they divide.
int lua_Math::dashedLineGrid(Point*& out, const Rect& rect, const engine::Size& cell, bool outer, float dash,
                             float gap) {
    const bool solid = gap < 0.001f;
    const int e = outer ? 2 : 0;
    const float width = rect.size.width, height = rect.size.height;
    const float minX = rect.getMinX(), maxX = rect.getMaxX(), minY = rect.getMinY(), maxY = rect.getMaxY();
    const int nx = solid ? 1 : std::max(1, static_cast<int>(std::floor(width / (dash + gap))));
    const int ny = solid ? 1 : std::max(1, static_cast<int>(std::floor(height / (dash + gap))));
    // Rounding up and taking one off leaves out a line on the far edge: height 100 with cells of
    // 25 gives 3 inner rows, or 5 with the two outer ones.
    const int rows = static_cast<int>(std::ceil(height / cell.height)) - 1 + e;
    const int columns = static_cast<int>(std::ceil(width / cell.width)) - 1 + e;
    const int count = 2 * (rows * nx + columns * ny);
    out = new Point[std::max(count, 0)];
    int v = 0;
    for (int row = 1; row <= rows; ++row) {
        float y = outer ? minY + (row - 1) * cell.height : minY + row * cell.height;
        // The cell need not divide the height, so the last outer line is pinned to the edge:
        // height 90 with cells of 25 would otherwise put it at 100.
        if (outer && row == rows) y = maxY;
        for (int k = 1; k <= nx; ++k) {
            const float L = nx > 1 ? dash : width - gap;
            const float end = minX + (L + gap) * k - gap / 2, start = end - L;
            out[v++] = Point(start, y);
            out[v++] = Point(end, y);
        }
    }
    for (int column = 1; column <= columns; ++column) {
        float x = outer ? minX + (column - 1) * cell.width : minX + column * cell.width;
        if (outer && column == columns) x = maxX;
        for (int k = 1; k <= ny; ++k) {
            const float L = ny > 1 ? dash : height - gap;
            const float end = minY + (L + gap) * k - gap / 2, start = end - L;
            out[v++] = Point(x, start);
            out[v++] = Point(x, end);
        }
    }
    return count;
}
