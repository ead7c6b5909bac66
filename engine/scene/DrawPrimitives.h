#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <vector>

namespace engine {

// Immediate drawing of points, lines and polygons in the current model-view
// space, with one colour (drawColor4B/4F), a point size and a line width.
// The first call builds its program from the shader cache.
namespace DrawPrimitives {

void drawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void drawColor4F(float r, float g, float b, float a);
void setPointSize(float size);
// Lines thicker than 1 are drawn as quads, so any width works.
void lineWidth(float width);
float getLineWidth();

void drawPoint(const Point& p);
void drawPoints(const Point* points, unsigned count);
void drawLine(const Point& from, const Point& to);
void drawRect(const Point& origin, const Point& destination);
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
void drawPoly(const Point* points, unsigned count, bool closed);
// A convex (or fan-shaped) polygon filled with one colour.
void drawSolidPoly(const Point* points, unsigned count, const Color4F& color);
void drawCircle(const Point& center, float radius, float angle, unsigned segments, bool drawLineToCenter);
// Forgets the program (after a lost context or at teardown).
void free();

// The outline of a polyline widened to `width`: a triangle strip of
// 2 * count points (left and right of each point, mitred at the joints).
std::vector<Point> vertexLineToPolygon(const Point* points, unsigned count, float width);

} // namespace DrawPrimitives
} // namespace engine
