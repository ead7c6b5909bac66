#pragma once

#include <vector>

// A point of the double-precision polygon toolbox.
struct TPPLPoint {
    double x = 0;
    double y = 0;

    TPPLPoint operator+(const TPPLPoint& p) const { return {x + p.x, y + p.y}; }
    TPPLPoint operator-(const TPPLPoint& p) const { return {x - p.x, y - p.y}; }
    TPPLPoint operator*(double f) const { return {x * f, y * f}; }
    TPPLPoint operator/(double f) const { return {x / f, y / f}; }
    bool operator==(const TPPLPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const TPPLPoint& p) const { return !(*this == p); }
};

inline constexpr int TPPL_CCW = 1;
inline constexpr int TPPL_CW = -1;

// A polygon (or a hole) owning its points.
class TPPLPoly {
public:
    TPPLPoly() = default;

    long GetNumPoints() const { return numpoints; }
    bool IsHole() const { return hole; }
    void SetHole(bool isHole) { hole = isHole; }
    TPPLPoint& GetPoint(long i) { return points[i]; }
    const TPPLPoint& GetPoint(long i) const { return points[i]; }
    TPPLPoint& operator[](long i) { return points[i]; }
    const TPPLPoint& operator[](long i) const { return points[i]; }

    // Drops the old points and makes room for n.
    void Init(long n);
    void Clear();
    void Triangle(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3);
    // +1 counter-clockwise, -1 clockwise, 0 degenerate.
    int GetOrientation() const;
    // Inverts when the orientation is known and differs.
    void SetOrientation(int orientation);
    void Invert();

private:
    std::vector<TPPLPoint> points;
    long numpoints = 0;
    bool hole = false;
};
