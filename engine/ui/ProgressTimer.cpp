/*
 * Draws part of a sprite's quad as a triangle fan or as strips. The setters for sprite, type,
 * percentage, direction, midpoint and rate lead to updateProgress, which rebuilds the vertices
 * from points of the unit square mapped onto the sprite's quad; colour changes only repaint the
 * vertices there are. draw picks its primitive from the type and direction, not from the vertex
 * list, so a change of either has to rebuild that list at once.
 */
#include "engine/ui/ProgressTimer.h"

#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureHooks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

constexpr int kCornerCount = 4;
// Corners of the unit square clockwise from the top right, and the same
// counter-clockwise from the top left.
constexpr Point kClockwise[kCornerCount] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
constexpr Point kCounterClockwise[kCornerCount] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

Point lerp(const Point& a, const Point& b, float t) {
    return a * (1.f - t) + b * t;
}

// Where the lines AB and CD meet: s along AB, t along CD. False for
// parallel lines (collinear ones answer true with s and t unchanged).
bool lineIntersect(const Point& a, const Point& b, const Point& c, const Point& d, float& s, float& t) {
    if (a == b || c == d) return false;
    const float bax = b.x - a.x, bay = b.y - a.y;
    const float dcx = d.x - c.x, dcy = d.y - c.y;
    const float acx = a.x - c.x, acy = a.y - c.y;
    const float denom = dcy * bax - dcx * bay;
    const float sNum = dcx * acy - dcy * acx;
    const float tNum = bax * acy - bay * acx;
    if (denom == 0) return sNum == 0 || tNum == 0;
    s = sNum / denom;
    t = tNum / denom;
    return true;
}

Point clampUnit(const Point& p) {
    return Point(std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f));
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (m_pSprite) m_pSprite->release();
}

bool ProgressTimer::init() {
    return initWithSprite(nullptr);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    ColorNode::init();
    m_fPercentage = 0;
    m_vertexData.clear();
    setAnchorPoint(Point(0.5f, 0.5f));
    m_eType = kTypeRadial;
    m_bReverseDirection = false;
    m_tMidpoint = Point(0.5f, 0.5f);
    m_tBarChangeRate = Point(1, 1);
    setSprite(sprite);
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == m_pSprite) return;
    if (sprite) sprite->retain();
    if (m_pSprite) m_pSprite->release();
    m_pSprite = sprite;
    m_vertexData.clear();
    // With null the content size stays as it was and the vertex list stays empty, so draw shows
    // nothing.
    if (m_pSprite) {
        setContentSize(m_pSprite->getContentSize());
        updateProgress();
    }
}

void ProgressTimer::setType(Type type) {
    if (type == m_eType) return;
    m_vertexData.clear();
    m_eType = type;
    updateProgress();
}

void ProgressTimer::setPercentage(float percentage) {
    const float clamped = std::clamp(percentage, 0.f, 100.f);
    // An unchanged value is skipped only while vertices exist; with an empty list the call still
    // tries to build them.
    if (clamped == m_fPercentage && !m_vertexData.empty()) return;
    m_fPercentage = clamped;
    updateProgress();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == m_bReverseDirection) return;
    m_bReverseDirection = reverse;
    // The reversed bar needs eight vertices where the plain one has four, so the old list must not
    // outlive the change of the flag.
    m_vertexData.clear();
    updateProgress();
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    m_tMidpoint = clampUnit(midpoint);
    updateProgress();
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    m_tBarChangeRate = rate;
    updateProgress();
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    ColorNode::setOpacity(opacity);
    // The sprite goes before updateColor, which reads the colour from the sprite's quad.
    if (m_pSprite) m_pSprite->setOpacity(opacity);
    updateColor();
}

void ProgressTimer::setColor(const Color3B& color) {
    ColorNode::setColor(color);
    if (m_pSprite) m_pSprite->setColor(color);
    updateColor();
}

void ProgressTimer::updateDisplayedOpacity(uint8_t parentOpacity) {
    ColorNode::updateDisplayedOpacity(parentOpacity);
    // The sprite is not a child and so gets nothing from the timer's child list; the timer hands
    // on the parent value it received itself.
    if (m_pSprite) m_pSprite->updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void ProgressTimer::updateDisplayedColor(const Color3B& parentColor) {
    ColorNode::updateDisplayedColor(parentColor);
    if (m_pSprite) m_pSprite->updateDisplayedColor(parentColor);
    updateColor();
}

void ProgressTimer::updateColor() {
    if (!m_pSprite) return;
    const Color4B color = m_pSprite->getQuad().tl.colors;
    for (V3F_C4B_T2F& v : m_vertexData)
        v.colors = color;
}

void ProgressTimer::updateProgress() {
    if (!m_pSprite) return;
    if (m_eType == kTypeRadial)
        updateRadial();
    else
        updateBar();
}

Point ProgressTimer::boundaryTexCoord(int index) const {
    if (index < 0 || index >= kCornerCount) return Point();
    return m_bReverseDirection ? kCounterClockwise[index] : kClockwise[index];
}

V3F_C4B_T2F ProgressTimer::vertexFromAlpha(const Point& alpha) const {
    V3F_C4B_T2F v;
    const V3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    // The bottom left and top right corners are enough, as alpha blends each axis by itself: with
    // x running from 0 to 200, alpha.x = 0.25 gives 50.
    v.vertices.x = quad.bl.vertices.x * (1 - alpha.x) + quad.tr.vertices.x * alpha.x;
    v.vertices.y = quad.bl.vertices.y * (1 - alpha.y) + quad.tr.vertices.y * alpha.y;
    // A sheet frame stored turned has its texture axes swapped.
    Point a = alpha;
    if (m_pSprite->isTextureRectRotated()) std::swap(a.x, a.y);
    v.texCoords.u = quad.bl.texCoords.u * (1 - a.x) + quad.tr.texCoords.u * a.x;
    v.texCoords.v = quad.bl.texCoords.v * (1 - a.y) + quad.tr.texCoords.v * a.y;
    v.colors = quad.tl.colors;
    return v;
}

void ProgressTimer::updateRadial() {
    if (!m_pSprite) return;
    const float alpha = m_fPercentage / 100.f;
    // Positive angles turn counter-clockwise, so the clockwise sweep uses the rest of the circle:
    // 25 percent turns by 270 degrees, which lands at three o'clock.
    const float angle = 2.f * static_cast<float>(M_PI) * (m_bReverseDirection ? alpha : 1.f - alpha);
    // The sweep starts at the top edge above the midpoint.
    const Point topMid(m_tMidpoint.x, 1.f);
    const Point sweepPoint = topMid.rotateByAngle(m_tMidpoint, angle);

    int index = 0;
    Point hit;
    // At 0 and 100 percent the sweep points the same way, so the crossing could not tell empty
    // from full. Empty gives a fan without area, full one that passes all four corners.
    if (alpha == 0.f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.f) {
        hit = topMid;
        index = kCornerCount;
    } else {
        // The edge of the square the sweep line leaves it by.
        float minT = FLT_MAX;
        // Edge i runs between corner i and the one before it, so index ends as the number of
        // corners passed. With a centred midpoint and 25 percent clockwise, the sweep meets the
        // right edge, i = 1, at (1, 0.5), and the fan is the midpoint, (0.5, 1), (1, 1), (1, 0.5).
        for (int i = 0; i <= kCornerCount; ++i) {
            const int previous = (i + kCornerCount - 1) % kCornerCount;
            Point edgeA = boundaryTexCoord(i % kCornerCount);
            Point edgeB = boundaryTexCoord(previous);
            // The top edge is split at the start of the sweep.
            if (i == 0)
                edgeB = lerp(edgeA, edgeB, 1.f - m_tMidpoint.x);
            else if (i == kCornerCount)
                edgeA = lerp(edgeA, edgeB, 1.f - m_tMidpoint.x);
            // Collinear lines leave these at zero, and the t > 0 test below then drops them.
            float s = 0, t = 0;
            if (!lineIntersect(edgeA, edgeB, m_tMidpoint, sweepPoint, s, t)) continue;
            // Both pieces of the top edge lie on one line, so s decides between them. The whole
            // edges need no such test: seen from inside the square, the nearest line ahead is the
            // edge that is hit.
            if ((i == 0 || i == kCornerCount) && !(s >= 0.f && s <= 1.f)) continue;
            // An edge through a midpoint on the border meets the sweep at
            // its origin (t = 0): the sweep leaves the square elsewhere.
            if (t > 0.f && t < minT) {
                minT = t;
                index = i;
            }
        }
        hit = m_tMidpoint + (sweepPoint - m_tMidpoint) * minT;
    }

    // A fan: the midpoint, the top, the corners passed, the sweep's end.
    m_vertexData.clear();
    m_vertexData.reserve(static_cast<std::size_t>(index) + 3);
    m_vertexData.push_back(vertexFromAlpha(m_tMidpoint));
    m_vertexData.push_back(vertexFromAlpha(topMid));
    for (int i = 0; i < index; ++i)
        m_vertexData.push_back(vertexFromAlpha(boundaryTexCoord(i)));
    m_vertexData.push_back(vertexFromAlpha(hit));
}

void ProgressTimer::updateBar() {
    if (!m_pSprite) return;
    const float alpha = m_fPercentage / 100.f;
    // offset is half the bar's extent on each axis; a rate of 0 gives 0.5, the full side. Midpoint
    // (0, 0.5), rate (1, 0) and 30 percent give offset (0.15, 0.5), so x spans -0.15 to 0.15, and
    // the shift below turns this into 0 to 0.3: a bar growing from the left.
    const Point offset = Point((1.f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                               (1.f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y) *
                         0.5f;
    Point min = m_tMidpoint - offset;
    Point max = m_tMidpoint + offset;
    // Keep the filled part inside the square, sliding it off the edges.
    if (min.x < 0.f) {
        // Both ends move by the same amount, so the extent stays that of the percentage.
        max.x += -min.x;
        min.x = 0.f;
    }
    if (max.x > 1.f) {
        min.x -= max.x - 1.f;
        max.x = 1.f;
    }
    if (min.y < 0.f) {
        max.y += -min.y;
        min.y = 0.f;
    }
    if (max.y > 1.f) {
        min.y -= max.y - 1.f;
        max.y = 1.f;
    }
    m_vertexData.clear();
    if (!m_bReverseDirection) {
        // Strip order, top and bottom alternating, so that the four points make two triangles.
        for (const Point& p :
             {Point(min.x, max.y), Point(min.x, min.y), Point(max.x, max.y), Point(max.x, min.y)})
            m_vertexData.push_back(vertexFromAlpha(p));
    } else {
        // Reversed: everything but the middle part, as two strips.
        for (const Point& p : {Point(0, 1), Point(0, 0), Point(min.x, max.y), Point(min.x, min.y),
                               Point(max.x, max.y), Point(max.x, min.y), Point(1, 1), Point(1, 0)})
            m_vertexData.push_back(vertexFromAlpha(p));
    }
}

void ProgressTimer::draw() {
    if (m_vertexData.empty() || !m_pSprite || !m_pSprite->getTexture()) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    NodeDraw::useProgram(program, m_pSprite->getBlendFunc());
    Texture2D* texture = m_pSprite->getTexture();
    TextureHooks::reportUsed(texture);
    GLState::bindTexture2D(texture->getName());
    const V3F_C4B_T2F* vertices = m_vertexData.data();
    NodeDraw::pointAtTexturedVertices(vertices);
    const auto count = static_cast<GLsizei>(m_vertexData.size());
    if (m_eType == kTypeRadial) {
        NodeDraw::drawArrays(GL_TRIANGLE_FAN, count);
    } else if (!m_bReverseDirection) {
        NodeDraw::drawArrays(GL_TRIANGLE_STRIP, count);
    } else {
        // Two separate strips, as a single one of eight would also fill the gap between the parts.
        // The vertex pointer moves on by four because drawArrays is given only a count.
        NodeDraw::drawArrays(GL_TRIANGLE_STRIP, 4);
        NodeDraw::pointAtTexturedVertices(vertices + 4);
        NodeDraw::drawArrays(GL_TRIANGLE_STRIP, 4);
    }
}

} // namespace engine
