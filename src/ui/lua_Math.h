#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "src/binding/Lunar.h"
#include "src/binding/ObjectEntries.h"

#include <string>
#include <vector>

// Geometry and number routines. Scripts see the class "Math" with
// GetRandomInRange and MD5; the rest serves native code. Products of
// coordinates are formed in double precision.
class lua_Math : public engine::Object {
public:
    using Point = engine::Point;
    using Polygon = std::vector<Point>;

    static const char className[];
    static Lunar<lua_Math>::RegType methods[];

    lua_Math() = default;
    // The script constructor autoreleases the object, as every script-made
    // engine object is.
    explicit lua_Math(lua_State*) { autorelease(); }

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int GetRandomInRange(lua_State* L);
    int MD5(lua_State* L);

    // Even-odd crossing test.
    static bool PointInPolygon(const Polygon& polygon, const Point& p);
    // The ring set with holes.
    static bool PointInPolygon(const Polygon& outer, const std::vector<Polygon>& holes, const Point& p);
    static bool pnpoly(int count, const float* xs, const float* ys, float x, float y);
    // Degrees, 0 to below 360.
    static float GetAngle(float x, float y);
    static bool LineIntersect(const Point& a, const Point& b, const Point& c, const Point& d, Point& out,
                              float& s, float& t);
    static bool LineIntersect(const Point& a, const Point& directionA, const Point& c,
                              const Point& directionC, Point& out);
    static void Lerp(Point& out, const Point& a, const Point& b, float t);
    static void BezierQuadratic(Point& out, const Point& p0, const Point& p1, const Point& p2, float t);
    static void BezierCubic(Point& out, const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                            float t);
    static double _bezier_point(double t, double a, double b, double c, double d);
    static float bezier_length(const Point& p0, const Point& p1, const Point& p2, const Point& p3);
    static float BezierLength(const Point& p0, const Point& p1, const Point& p2, const Point& p3);
    static int HermiteInterpolate(const Point& p0, const Point& tangent0, const Point& p1,
                                  const Point& tangent1, float step, std::vector<Point>& points,
                                  std::vector<Point>& directions);
    static int BezierInterpolate(const Point& p0, const Point& direction0, const Point& p1,
                                 const Point& direction1, float step, std::vector<Point>& points,
                                 std::vector<Point>& directions);
    static void ScalePolygon(Polygon& polygon, float distance);
    static engine::Rect ExtendRectByPixel(const engine::Rect& rect, float d);
    static bool IsPointEqual(const Point& a, const Point& b);
    static float NormalizeAngle(float degrees);
    static std::string ConvertInt(int n);
    static float GetRandomInRange(float a, float b);
    static std::string MD5(const std::string& text);
    // Vertex pairs (two per segment) in a new array the caller frees with
    // delete[]; answers the vertex count.
    static int dashedLineRect(Point*& out, const engine::Rect& rect, float radius, float dash, float gap);
    static int dashedLineGrid(Point*& out, const engine::Rect& rect, const engine::Size& cell, bool outer,
                              float dash, float gap);
};
