/*
 * Turns the recent positions of a moving point into a fading textured strip. setPosition only
 * records the target; update ages and compacts the stored points, may append the target, then has
 * layVertices rebuild the strip that draw submits. The arrays run in parallel, oldest point first,
 * with one entry a point in m_pointState and m_pointVertexes and two in the vertex, texture
 * coordinate and colour arrays. initWithFade sizes them, so no point can be stored before it
 * succeeds.
 */
#include "engine/sprite/MotionStreak.h"

#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/DrawPrimitives.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

#include <algorithm>

namespace engine {

MotionStreak::~MotionStreak() {
    // Gives back the reference that setTexture took.
    if (m_pTexture) m_pTexture->release();
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    auto* streak = new MotionStreak();
    if (!streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    auto* streak = new MotionStreak();
    if (!streak->initWithFade(fade, minSeg, stroke, color, textureFile)) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& textureFile) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(textureFile);
    return initWithFade(fade, minSeg, stroke, color, texture);
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture) {
    // The negated comparison refuses a NaN fade as well as zero and negative ones; fade is a
    // divisor below.
    if (!(fade > 0) || !texture) return false;
    // The base setter is named because this class's own setPosition would record a followed point
    // and start the trail.
    Node::setPosition(Point(0, 0));
    setAnchorPoint(Point(0, 0));
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = Point(0, 0);
    // A negative minimum means a fifth of the stroke: 20 gives 4. Squaring it, to 16, lets update
    // compare squared lengths without a root.
    m_fMinSeg = minSeg < 0 ? stroke / 5.0f : minSeg;
    m_fMinSeg *= m_fMinSeg;
    m_fStroke = stroke;
    m_fFadeDelta = 1.0f / fade;
    // A point a frame at 60 frames a second, for the fade's whole life.
    m_uMaxPoints = static_cast<unsigned>(std::min(fade * 60.0f, 4096.0f)) + 2;
    m_uNuPoints = m_uPreviousNuPoints = 0;
    // Sized once: a fade of 2 seconds gives 122 points and 244 vertices.
    m_pointState.assign(m_uMaxPoints, 0);
    m_pointVertexes.assign(m_uMaxPoints, Point());
    m_vertices.assign(m_uMaxPoints * 2, Point());
    m_texCoords.assign(m_uMaxPoints * 2, Tex2F{});
    m_colors.assign(m_uMaxPoints * 2, Color4B{});
    m_tBlendFunc = kBlendAlphaNonPremultiplied;
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::setPosition(const Point& position) {
    // Until this is set update does nothing, so the trail starts at the first position given and
    // not at the origin.
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void MotionStreak::setTexture(Texture2D* texture) {
    if (texture == m_pTexture) return;
    if (texture) texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
}

void MotionStreak::tintWithColor(const Color3B& color) {
    setColor(color);
    // Alpha is left alone because it holds each point's fade.
    for (unsigned i = 0; i < m_uNuPoints * 2; ++i) {
        m_colors[i].r = color.r;
        m_colors[i].g = color.g;
        m_colors[i].b = color.b;
    }
}

void MotionStreak::reset() {
    m_uNuPoints = 0;
}

void MotionStreak::update(float dt) {
    if (!m_bStartingPositionInitialized) return;
    // Seconds become a share of life: with a fade of 2, a step of 0.5 takes 0.25.
    dt *= m_fFadeDelta;
    // Age the points, dropping the dead ones and moving the rest down.
    unsigned kept = 0;
    for (unsigned i = 0; i < m_uNuPoints; ++i) {
        const float state = m_pointState[i] - dt;
        if (state <= 0) continue;
        // kept never passes i, so compacting in place overwrites no point still to be read.
        m_pointState[kept] = state;
        m_pointVertexes[kept] = m_pointVertexes[i];
        for (int side = 0; side < 2; ++side) {
            m_vertices[kept * 2 + side] = m_vertices[i * 2 + side];
            m_colors[kept * 2 + side] = m_colors[i * 2 + side];
            m_colors[kept * 2 + side].a = static_cast<uint8_t>(state * 255);
        }
        ++kept;
    }
    m_uNuPoints = kept;
    // A new point when the followed point has moved far enough.
    bool append = m_uNuPoints == 0;
    if (!append && m_uNuPoints < m_uMaxPoints) {
        const Point d = m_tPositionR - m_pointVertexes[m_uNuPoints - 1];
        append = d.lengthSquared() >= m_fMinSeg;
    }
    // At capacity no point is laid until an old one dies and frees a slot.
    if (append && m_uNuPoints < m_uMaxPoints) {
        m_pointVertexes[m_uNuPoints] = m_tPositionR;
        m_pointState[m_uNuPoints] = 1.0f;
        const Color3B& c = getDisplayedColor();
        m_colors[m_uNuPoints * 2] = m_colors[m_uNuPoints * 2 + 1] = Color4B{c.r, c.g, c.b, 255};
        ++m_uNuPoints;
    }
    // The whole strip is laid again from index 0, because compaction may have shifted every point.
    layVertices(m_uNuPoints > 1 ? 0 : m_uNuPoints);
    m_uPreviousNuPoints = m_uNuPoints;
}

void MotionStreak::layVertices(unsigned from) {
    if (m_uNuPoints < 2) return;
    const std::vector<Point> strip =
        DrawPrimitives::vertexLineToPolygon(m_pointVertexes.data(), m_uNuPoints, m_fStroke);
    std::copy(strip.begin() + from * 2, strip.end(), m_vertices.begin() + from * 2);
    for (unsigned i = 0; i < m_uNuPoints; ++i) {
        // The texture stretches over the trail, oldest to newest: three points get 0, 0.5 and 1.
        // The return above keeps the divisor from being zero.
        const float u = static_cast<float>(i) / static_cast<float>(m_uNuPoints - 1);
        m_texCoords[i * 2] = Tex2F{u, 0};
        m_texCoords[i * 2 + 1] = Tex2F{u, 1};
    }
}

void MotionStreak::draw() {
    if (m_uNuPoints <= 1 || !m_pTexture) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    NodeDraw::useProgram(program, m_tBlendFunc);
    GLState::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor |
                                 kVertexAttribFlagTexCoords);
    TextureHooks::reportUsed(m_pTexture);
    GLState::bindTexture2D(m_pTexture->getName());
    // With no buffer bound, GL reads the pointers below as client memory, so the vectors must not
    // be resized before the draw call.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords.data());
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_colors.data());
    NodeDraw::drawArrays(GL_TRIANGLE_STRIP, static_cast<GLsizei>(m_uNuPoints * 2));
}

} // namespace engine
