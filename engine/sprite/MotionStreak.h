#pragma once

#include "engine/base/Color.h"
#include "engine/scene/ColorNode.h"

#include <vector>

namespace engine {

class Texture2D;

// A fading trail behind a moving point: each step ages the points already
// laid (a point lives `fade` seconds, its alpha falling with its age) and
// lays a new one when the point has moved at least the minimum segment;
// the points are drawn as one textured triangle strip `stroke` wide. The
// streak's position is the point it follows; the node itself stays at the
// origin of its parent.
class MotionStreak : public ColorNode {
public:
    MotionStreak() = default;
    ~MotionStreak() override;

    // Autoreleased; null when the init fails.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& textureFile);
    // Schedules the update.
    virtual bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                              Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                      const std::string& textureFile);

    void setPosition(const Point& position) override;
    void update(float dt) override;
    void draw() override;

    // Forgets every point.
    void reset();
    void tintWithColor(const Color3B& color);
    Texture2D* getTexture() const { return m_pTexture; }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_tBlendFunc = blend; }

    unsigned getPointCount() const { return m_uNuPoints; }
    unsigned getMaxPoints() const { return m_uMaxPoints; }
    const Point& getStreakPosition() const { return m_tPositionR; }

private:
    void layVertices(unsigned from);

    Texture2D* m_pTexture = nullptr;
    BlendFunc m_tBlendFunc = kBlendAlphaNonPremultiplied;
    Point m_tPositionR;
    bool m_bStartingPositionInitialized = false;
    float m_fStroke = 0;
    float m_fFadeDelta = 0;
    float m_fMinSeg = 0;
    unsigned m_uMaxPoints = 0;
    unsigned m_uNuPoints = 0;
    unsigned m_uPreviousNuPoints = 0;
    std::vector<Point> m_pointVertexes;
    std::vector<float> m_pointState;
    std::vector<Point> m_vertices;
    std::vector<Tex2F> m_texCoords;
    std::vector<Color4B> m_colors;
};

} // namespace engine
