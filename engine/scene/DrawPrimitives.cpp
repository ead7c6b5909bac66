/*
 * Draws shapes at once from the caller's points, using one shared State for the program, colour,
 * point size and line width. Line shapes pass through polyline(), which picks GL lines or quads by
 * width, while points and solid polygons go straight to drawArrays(). That in turn calls
 * prepare(), which looks up the program on first need and sets its uniforms again for each draw. A
 * changed setting therefore affects only later calls.
 */
#include "engine/scene/DrawPrimitives.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"

#include <cmath>

namespace engine::DrawPrimitives {

namespace {

struct State {
    GLProgram* program = nullptr;
    Color4F color{1, 1, 1, 1};
    float pointSize = 1;
    float lineWidth = 1;
};

// A function-local static, so the state is built on first use, whatever the start-up order of
// other globals.
State& state() {
    static State s;
    return s;
}

// Program ready with colour and matrices; false without one.
bool prepare(const Color4F& color) {
    // The program is looked up once and retained until free(). If the lookup fails, the pointer
    // stays null, so nothing is drawn and the next call tries again.
    State& s = state();
    if (!s.program) {
        s.program = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionUColor);
        if (!s.program) return false;
        s.program->retain();
    }
    // The program has to be current before its uniforms are set, because glUniform calls write to
    // the program in use.
    s.program->use();
    s.program->setUniformsForBuiltins();
    s.program->setUniformLocationWith4f(s.program->getStandardUniform(GLProgram::kUniformColor), color.r,
                                        color.g, color.b, color.a);
    s.program->setUniformLocationWith1f(s.program->getStandardUniform(GLProgram::kUniformPointSize),
                                        s.pointSize);
    GLState::enableVertexAttribs(kVertexAttribFlagPosition);
    GLState::blendFunc(kGL_SRC_ALPHA, kGL_ONE_MINUS_SRC_ALPHA);
    return true;
}

void drawArrays(GLenum mode, const Point* points, unsigned count, const Color4F& color) {
    if (count == 0 || !prepare(color)) return;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Stride 0 below tells GL that the points are tightly packed pairs of floats, which holds only
    // while Point has no other members or padding.
    static_assert(sizeof(Point) == 2 * sizeof(float));
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    GLState::incrementDrawCount();
    ENGINE_CHECK_GL_ERROR();
}

// A segment as a quad of the current width.
void thickSegment(const Point& a, const Point& b) {
    Point d = b - a;
    float len = d.length();
    if (len == 0) return;
    // Dividing by len here normalizes the perpendicular and scales it to half the width in one
    // step. From (0,0) to (10,0) at width 4, n is (0,10) * 0.2 = (0,2).
    Point n = Point(-d.y, d.x) * (state().lineWidth * 0.5f / len);
    // Strip order zigzags from side to side; listing the corners round the outline would make the
    // two triangles cross.
    const Point quad[4] = {a + n, a - n, b + n, b - n};
    drawArrays(GL_TRIANGLE_STRIP, quad, 4, state().color);
}

// At a width above 1 each segment is its own draw call, so a closed shape of 5 points costs 5.
// Those quads meet without a joint; vertexLineToPolygon() computes mitred outlines.
void polyline(const Point* points, unsigned count, bool closed) {
    if (count < 2) return;
    if (state().lineWidth <= 1) {
        drawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, state().color);
        return;
    }
    for (unsigned i = 0; i + 1 < count; ++i)
        thickSegment(points[i], points[i + 1]);
    if (closed) thickSegment(points[count - 1], points[0]);
}

} // namespace

void drawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    state().color = Color4F(Color4B{r, g, b, a});
}
void drawColor4F(float r, float g, float b, float a) {
    state().color = Color4F(r, g, b, a);
}
void setPointSize(float size) {
    state().pointSize = size;
}
void lineWidth(float width) {
    state().lineWidth = width;
}
float getLineWidth() {
    return state().lineWidth;
}

void drawPoint(const Point& p) {
    drawArrays(GL_POINTS, &p, 1, state().color);
}
void drawPoints(const Point* points, unsigned count) {
    drawArrays(GL_POINTS, points, count, state().color);
}
void drawLine(const Point& from, const Point& to) {
    const Point pts[2] = {from, to};
    polyline(pts, 2, false);
}

// o and d are opposite corners, not an origin and a size: (10,10) and (30,20) give a rectangle 20
// wide and 10 high.
void drawRect(const Point& o, const Point& d) {
    const Point pts[4] = {o, Point(d.x, o.y), d, Point(o.x, d.y)};
    polyline(pts, 4, true);
}

void drawSolidRect(const Point& o, const Point& d, const Color4F& color) {
    const Point pts[4] = {o, Point(d.x, o.y), d, Point(o.x, d.y)};
    drawSolidPoly(pts, 4, color);
}

void drawPoly(const Point* points, unsigned count, bool closed) {
    polyline(points, count, closed);
}

// Drawn as a fan from the first point. The colour is passed in, so the shared drawing colour is
// neither used nor changed.
void drawSolidPoly(const Point* points, unsigned count, const Color4F& color) {
    if (count >= 3) drawArrays(GL_TRIANGLE_FAN, points, count, color);
}

// The angle is in radians and places the first point of the circle.
void drawCircle(const Point& center, float radius, float angle, unsigned segments, bool drawLineToCenter) {
    if (segments == 0) return;
    std::vector<Point> pts;
    const float step = 2.0f * static_cast<float>(M_PI) / segments;
    for (unsigned i = 0; i < segments; ++i) {
        const float a = i * step + angle;
        pts.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    // The first point is repeated to close the ring, then the centre is added, so the line is
    // drawn open: 8 segments make a strip of 10 points.
    if (drawLineToCenter) {
        pts.push_back(pts.front());
        pts.push_back(center);
        polyline(pts.data(), static_cast<unsigned>(pts.size()), false);
    } else {
        polyline(pts.data(), static_cast<unsigned>(pts.size()), true);
    }
}

// Also returns the colour, point size and line width to their defaults. The next draw looks the
// program up again.
void free() {
    if (state().program) state().program->release();
    state() = State{};
}

// Each point gives a pair, first on the left of the direction of travel (with y up), then on the
// right. Fewer than two points give an empty result.
std::vector<Point> vertexLineToPolygon(const Point* points, unsigned count, float width) {
    std::vector<Point> out;
    if (count < 2) return out;
    const float half = width * 0.5f;
    out.reserve(count * 2);
    for (unsigned i = 0; i < count; ++i) {
        const Point prev = points[i == 0 ? 0 : i - 1];
        const Point next = points[i + 1 < count ? i + 1 : i];
        const Point d1 = (points[i] - prev).normalize();
        const Point d2 = (next - points[i]).normalize();
        // The end points have one neighbour, so they take the direction of their only segment;
        // inner points take the average of both.
        Point dir = i == 0 ? d2 : (i + 1 == count ? d1 : (d1 + d2).normalize());
        // A line that doubles straight back has d1 + d2 = 0; it then keeps the direction in which
        // it arrived.
        if (dir.lengthSquared() == 0) dir = d1.lengthSquared() > 0 ? d1 : d2;
        Point normal(-dir.y, dir.x);
        // Mitre length, bounded so sharp turns do not shoot off.
        float scale = half;
        if (i > 0 && i + 1 < count) {
            // The dot product is the cosine of half the turn. For a right angle it is 0.707, so
            // width 10 gives 5 / 0.707 = 7.07. The floor of 0.25 limits the offset to four times
            // half the width, here 20.
            const float cosHalf = normal.dot(Point(-d1.y, d1.x));
            scale = half / std::max(cosHalf, 0.25f);
        }
        out.push_back(points[i] + normal * scale);
        out.push_back(points[i] - normal * scale);
    }
    return out;
}

} // namespace engine::DrawPrimitives
