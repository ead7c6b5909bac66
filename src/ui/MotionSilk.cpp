/*
 * Moves a chain of points at every step and rebuilds a triangle strip around it, two vertices per
 * point. Creation fills the nodes, texture coordinates and colours; update then runs either the
 * joint simulation or the wave motor on the nodes' current positions, and updatePair turns these
 * into vertices for draw. The arrays share one order: vertices 2i and 2i + 1, with their colours
 * and texture coordinates, belong to node i.
 */
#include "src/ui/MotionSilk.h"

#include "engine/base/Assert.h"
#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/DrawPrimitives.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"
#include "src/ui/lua_Method.h"

#include <algorithm>
#include <cmath>

using engine::Point;

namespace {

constexpr float kDegree = 0.017453292f;

// The phase's quadrant test of the motor: 1 to 4 by the angle.
bool inQuadrants(float phase, int first, int second) {
    return lua_Method::isInQuadrant(first, phase) || lua_Method::isInQuadrant(second, phase);
}

} // namespace

MotionSilk::~MotionSilk() {
    // Balances the retain taken in setTexture.
    if (m_pTexture) m_pTexture->release();
}

MotionSilk* MotionSilk::create(const std::string& textureFile, const SilkParam& param) {
    auto* silk = new MotionSilk();
    if (!silk->initWithFade(textureFile, param)) {
        // Autorelease comes only after a successful init, so a failed ribbon can be deleted
        // directly.
        delete silk;
        return nullptr;
    }
    silk->autorelease();
    return silk;
}

MotionSilk* MotionSilk::create(engine::Texture2D* texture, const SilkParam& param) {
    auto* silk = new MotionSilk();
    if (!silk->initWithFade(texture, param)) {
        delete silk;
        return nullptr;
    }
    silk->autorelease();
    return silk;
}

bool MotionSilk::initWithFade(const std::string& textureFile, const SilkParam& param) {
    engine::Texture2D* texture = engine::TextureCache::sharedTextureCache()->addImage(textureFile);
    if (!texture) {
        ENGINE_ASSERT(false, "Invalid filename");
        return false;
    }
    return initWithFade(texture, param);
}

bool MotionSilk::initWithFade(engine::Texture2D* texture, const SilkParam& param) {
    if (param.pitchCount < 1) {
        ENGINE_ASSERT(false, "pitch num must be greater than 0");
        return false;
    }
    if (!texture) return false;
    // The order of the steps below matters: initVertex reads the point count, the content size and
    // the colour, so they are set before it. m_bReady comes last, as update does nothing until it
    // is set. A pitch count of 50 gives 51 points.
    m_nPointCount = param.pitchCount + 1;
    m_nJointCount = param.jointCount;
    m_fGravity = param.gravity;
    // The mass is a divisor in setForce and acceleration, so zero is replaced by 1.
    m_fMass = param.mass != 0 ? param.mass : 1.0f;
    m_fDamping = param.damping;
    m_fLoss = param.loss;
    m_tBlendFunc = engine::kBlendAlphaNonPremultiplied;
    setShaderProgram(
        engine::ShaderCache::sharedShaderCache()->programForKey(engine::kShaderPositionTextureColor));
    setTexture(texture);
    setColor(engine::kWhite3B);
    setContentSize(texture->getContentSize());
    initVertex();
    setAnchorPoint(Point(0, 0.5f));
    m_bReady = true;
    return true;
}

void MotionSilk::initVertex() {
    const float w = getContentSize().width, h = getContentSize().height;
    const int n = m_nPointCount;
    // The centre line at rest: a width of 100 with 5 points puts them at x = 0, 25, 50, 75 and
    // 100, all at half the height.
    std::vector<Point> points(n);
    for (int j = 0; j < n; ++j)
        points[j] = Point(w / static_cast<float>(n - 1) * static_cast<float>(j), h / 2);
    const engine::Color3B& c = getColor();
    m_colors.assign(static_cast<std::size_t>(2 * n), engine::Color4B{c.r, c.g, c.b, 255});
    m_vertices = engine::DrawPrimitives::vertexLineToPolygon(points.data(), static_cast<unsigned>(n), h);
    m_texCoords.resize(static_cast<std::size_t>(2 * n));
    for (int j = 0; j < n; ++j) {
        // u runs from 0 to 1 along the ribbon, and the two vertices of a point take v = 1 and v =
        // 0. The init demands a pitch count of at least 1, so n - 1 is not zero here.
        const float u = static_cast<float>(j) / static_cast<float>(n - 1);
        m_texCoords[2 * j] = engine::Tex2F{u, 1};
        m_texCoords[2 * j + 1] = engine::Tex2F{u, 0};
    }
    initNode(points);
}

void MotionSilk::initNode(const std::vector<Point>& points) {
    m_nodes.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Node& node = m_nodes[i];
        node.index = static_cast<int>(i);
        node.origin = node.previous = node.current = points[i];
        // The distance to the point before, 0 for the first. The points start evenly spaced, which
        // lets simulate multiply one node's value by the number of segments between joints.
        node.restLength = i == 0 ? 0 : points[i].x - points[i - 1].x;
    }
    m_baseOrigins = points;
}

void MotionSilk::onEnter() {
    engine::ColorNode::onEnter();
    scheduleUpdate();
}

void MotionSilk::onExit() {
    unscheduleUpdate();
    engine::ColorNode::onExit();
}

void MotionSilk::setTexture(engine::Texture2D* texture) {
    if (texture == m_pTexture) return;
    // The new texture is retained before the old one is released, so that release cannot take the
    // new one with it.
    if (texture) texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
}

uint8_t MotionSilk::getOpacity() const {
    ENGINE_ASSERT(false, "Opacity no supported");
    return 0;
}

void MotionSilk::setOpacity(uint8_t) {
    ENGINE_ASSERT(false, "Set opacity no supported");
}

void MotionSilk::tintWithColor(const engine::Color3B& color) {
    setColor(color);
    // draw reads m_colors and not the node's colour, so the tint has to be written into the vertex
    // colours too. Their alpha stays as it was.
    for (engine::Color4B& c : m_colors) {
        c.r = color.r;
        c.g = color.g;
        c.b = color.b;
    }
}

// --- conversions ---

Point MotionSilk::pointAffineTransform(const Point& p, int mode, const PointTrans& functor) const {
    // Without a parent, the two parent modes return the point unchanged, as an unknown mode does.
    switch (mode) {
    case kNodeToWorld:
        return functor.transform(p, nodeToWorldTransform());
    case kWorldToNode:
        return functor.transform(p, worldToNodeTransform());
    case kParentToWorld:
        return getParent() ? functor.transform(p, getParent()->nodeToWorldTransform()) : p;
    case kWorldToParent:
        return getParent() ? functor.transform(p, getParent()->worldToNodeTransform()) : p;
    default:
        return p;
    }
}

Point MotionSilk::pointConvert(const Point& p, int mode) const {
    return pointAffineTransform(p, mode, PointTrans());
}

// Forces and movements must not pick up a translation: under a transform that only shifts by (10,
// 5), pointConvert turns (1, 2) into (11, 7), while this keeps (1, 2). Both go through the virtual
// pointAffineTransform, so an override affects both.
Point MotionSilk::forceConvert(const Point& v, int mode) const {
    return pointAffineTransform(v, mode, ForceTrans());
}

// --- the step ---

void MotionSilk::update(float dt) {
    if (!m_bReady) return;
    if (m_bRunWave)
        sineWave(dt);
    else
        simulate(dt);
    // Runs after the nodes have moved, since the vertices are derived from their final positions.
    // Node 0 is handled together with the first pair.
    for (int i = 1; i < static_cast<int>(m_nodes.size()); ++i)
        updatePair(i - 1, i);
}

void MotionSilk::updatePair(int a, int b) {
    const float h = getContentSize().height;
    const Point d = m_nodes[b].current - m_nodes[a].current;
    // The offset is perpendicular to the segment and half the height long. For d = (1, 0) the
    // angle is -90 degrees and the offset (0, -h/2), so the even vertex has the lower y and the
    // odd one the higher.
    const float angle = std::atan2(d.y, d.x) - static_cast<float>(M_PI) / 2;
    const Point offset(h / 2 * std::cos(angle), h / 2 * std::sin(angle));
    m_vertices[2 * b] = m_nodes[b].current + offset;
    m_vertices[2 * b + 1] = m_nodes[b].current - offset;
    // The first point has no segment before it and borrows the direction of the first one: b's
    // vertices moved back by d are a's centre plus and minus the same offset.
    if (a == 0) {
        m_vertices[0] = m_vertices[2 * b] - d;
        m_vertices[1] = m_vertices[2 * b + 1] - d;
    }
}

Point MotionSilk::acceleration(float dt) {
    Point acc = m_force;
    // Without a parent, the outside force is returned as it is, with no gravity, inertia or
    // conversion.
    if (!getParent()) return acc;
    if (!m_bNoGravity) acc.y += m_fGravity / m_fMass;
    const Point world = pointConvert(getPosition(), kParentToWorld);
    if (!m_bNoInertia) {
        // Inertia points against the host's movement: going from x = 10 to 12 in 0.1 s with mass 1
        // gives (10 - 12) / 0.1 = -20 before the conversion. The first step has no earlier
        // position to compare with and just sets the flag.
        if (m_bHasPrevious && dt > 0)
            acc = acc + forceConvert((m_lastWorld - world) / (dt * m_fMass), kParentToWorld);
        else
            m_bHasPrevious = true;
    }
    // Stored even while inertia is off, so that switching it on later does not measure a jump from
    // an old position.
    m_lastWorld = world;
    return forceConvert(acc, kWorldToNode);
}

// The joints move by a Verlet step and hold their spacing to the joint
// before; the points between two joints lie on the line joining them. A
// ribbon needs two joints or more to move.
void MotionSilk::simulate(float dt) {
    if (m_nJointCount < 2 || m_nodes.size() < 2) return;
    Point acc = acceleration(dt);
    const unsigned last = static_cast<unsigned>(m_nodes.size() - 1);
    // Joints sit a whole number of segments apart. With 51 points and 5 joints, last is 50, step
    // is 50 / 4 = 12 and span is 48: the passes move nodes 12, 24, 36 and 48, and as span differs
    // from last, the fifth takes node 50. Node 0 is not moved here and anchors the chain.
    const unsigned step = last / static_cast<unsigned>(m_nJointCount - 1);
    // More joint gaps than segments give a step of 0, and the ribbon then stays still.
    if (step == 0) return;
    const unsigned span = static_cast<unsigned>(m_nJointCount - 1) * step;
    unsigned c = 0;
    for (int i = 1; i <= m_nJointCount && c < last; ++i) {
        unsigned e = c + step;
        if ((i == m_nJointCount && span != last) || e > last) e = last;
        // The loss compounds, because acc keeps its reduced value: with a loss of 0.1 the factors
        // 0.9, 0.8 and 0.7 leave 0.9, 0.72 and 0.504 of the start. The floor of 0 keeps a large
        // factor from reversing the acceleration.
        acc = acc * std::max(0.0f, 1.0f - static_cast<float>(i) * m_fLoss);
        Node& joint = m_nodes[e];
        // Velocity is not stored but implied by current minus previous. m_fDamping is the share of
        // it that carries on: 0 drops it, 1 keeps it whole. holdLength later changes current
        // alone, so its correction counts as movement in the next step.
        const Point next = joint.current + (joint.current - joint.previous) * m_fDamping + acc * (dt * dt);
        joint.previous = joint.current;
        joint.current = next;
        // Joint e is first set at its length from c, which the pass before has settled, and then
        // the points between are placed. The other way round, they would lie on a line to a
        // position that e has left.
        holdLength(static_cast<int>(c), static_cast<int>(e), static_cast<float>(step) * joint.restLength);
        spread(static_cast<int>(c), static_cast<int>(e));
        c += step;
    }
}

void MotionSilk::holdLength(int c, int e, float length) {
    const Point d = m_nodes[e].current - m_nodes[c].current;
    const float distance = std::sqrt(d.lengthSquared());
    // Coincident points have no direction to keep the length along.
    if (distance <= 0) return;
    // Moves e alone, along the line from c: with c at (0, 0), e at (6, 8) and length 5, the
    // distance is 10, the factor 0.5 and e ends at (3, 4).
    m_nodes[e].current = m_nodes[c].current + d * (length / distance);
}

void MotionSilk::spread(int c, int e) {
    ENGINE_ASSERT(c <= e, "back must be greater");
    if (c >= e) return;
    const Point from = m_nodes[c].current, to = m_nodes[e].current;
    // Both ends stay untouched. For c = 0 and e = 4 the nodes between go to 1/4, 2/4 and 3/4 of
    // the way.
    for (int k = c + 1; k < e; ++k) {
        Node& node = m_nodes[k];
        node.previous = node.current;
        node.current = from + (to - from) * (static_cast<float>(k - c) / static_cast<float>(e - c));
    }
}

// --- the wave motor ---

void MotionSilk::setWave(const WaveParam& wave) {
    // Stored before the loop below, because rotateByDirection reads the angle from it. The motor
    // node is capped at the last node so that sineWave can index it; a negative one is kept and
    // means no motor.
    m_wave = wave;
    m_wave->motorNode = std::min(m_wave->motorNode, static_cast<int>(m_nodes.size()) - 1);
    // The direction turns the rest positions as made, however often it is set.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i].origin = rotateByDirection(m_baseOrigins[i]);
}

// Points turn about node 0; a motor offset is a vector and only turns.
Point MotionSilk::rotateByDirection(const Point& p) const {
    if (!m_wave || m_nodes.empty()) return p;
    const Point pivot = m_nodes[0].current;
    return pivot + turn(p - pivot);
}

Point MotionSilk::turn(const Point& v) const {
    if (!m_wave) return v;
    const float a = m_wave->angle * kDegree, c = std::cos(a), s = std::sin(a);
    return Point(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Needs a wave to be set, which sineWave checks before calling. With a swing of 10, 90 degrees
// gives (0, 10), and a wave angle of 90 turns that into (-10, 0).
Point MotionSilk::motorOffset(float degrees) const {
    return turn(Point(0, std::sin(degrees * kDegree) * m_wave->swing));
}

void MotionSilk::sineWave(float dt) {
    if (!m_wave) return;
    const bool rising = inQuadrants(m_fMotorPhase, 1, 4);
    // The speed is chosen by the phase before the step. The remainder wraps full turns: 350 plus
    // 20 becomes 10.
    m_fMotorPhase = std::fmod(m_fMotorPhase + (rising ? m_wave->speedUp : m_wave->speedDown) * dt, 360.0f);
    const int m = m_wave->motorNode;
    if (m < 0) return;
    const float a = std::fmod(m_fMotorPhase, 90.0f);
    const bool oddQuadrant = inQuadrants(m_fMotorPhase, 1, 3);
    for (int i = 1; i < m; ++i) {
        Node& node = m_nodes[i];
        node.previous = node.current;
        // Spreads the angles so that the sine grows from zero at the root to the motor's value.
        // With m = 3, phase 30 gives nodes 1 and 2 the angles 10 and 20. Phase 120 gives them 160
        // and 140, counting down from 180, where the sine is zero as well.
        const float angle =
            oddQuadrant ? m_fMotorPhase - a + a / static_cast<float>(m) * static_cast<float>(i)
                        : m_fMotorPhase - a + 90 - (90 - a) / static_cast<float>(m) * static_cast<float>(i);
        node.current = node.origin + motorOffset(angle);
    }
    Node& motor = m_nodes[m];
    motor.previous = motor.current;
    motor.current = motor.origin + motorOffset(m_fMotorPhase);
    // Past the motor, a node takes the displacement its predecessor had before this step: if node
    // 5 stood 3 above its rest position, node 6 now stands 3 above its own. The wave thus travels
    // one node per update, whatever dt is. The order must ascend, as previous of node j - 1 is set
    // earlier in this same call.
    for (int j = m + 1; j < static_cast<int>(m_nodes.size()); ++j) {
        Node& node = m_nodes[j];
        node.previous = node.current;
        node.current = node.origin + (m_nodes[j - 1].previous - m_nodes[j - 1].origin);
    }
}

// --- drawing ---

void MotionSilk::draw() {
    // reset only zeroes the count, so this test is what stops the drawing while the arrays remain.
    if (m_nPointCount < 2 || !m_pTexture) return;
    engine::GLProgram* program = engine::NodeDraw::programFor(*this, engine::kShaderPositionTextureColor);
    if (!program) return;
    engine::NodeDraw::useProgram(program, m_tBlendFunc);
    engine::GLState::enableVertexAttribs(engine::kVertexAttribFlagPosition | engine::kVertexAttribFlagColor |
                                         engine::kVertexAttribFlagTexCoords);
    engine::TextureHooks::reportUsed(m_pTexture);
    engine::GLState::bindTexture2D(m_pTexture->getName());
    // With no buffer bound, GL takes the pointers below as client memory; otherwise it would read
    // them as offsets into the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    glVertexAttribPointer(engine::kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords.data());
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_colors.data());
    engine::NodeDraw::drawArrays(GL_TRIANGLE_STRIP, static_cast<GLsizei>(m_nPointCount * 2));
}
