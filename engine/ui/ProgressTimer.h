#pragma once

#include "engine/base/Color.h"
#include "engine/scene/ColorNode.h"

#include <vector>

namespace engine {

class Sprite;

// Shows a share (percentage 0 to 100) of a sprite: as a radial sweep from
// twelve o'clock around the midpoint (clockwise, counter-clockwise when
// reversed), or as a bar that grows from the midpoint along the axes the
// change rate selects. The sprite is not a child: the timer draws its
// texture itself and takes its content size.
class ProgressTimer : public ColorNode {
public:
    enum Type { kTypeRadial = 0, kTypeBar = 1 };

    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer() = default;
    ~ProgressTimer() override;

    bool init() override;
    // The sprite is retained; null gives an empty timer.
    virtual bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return m_pSprite; }
    virtual void setSprite(Sprite* sprite);
    Type getType() const { return m_eType; }
    virtual void setType(Type type);
    float getPercentage() const { return m_fPercentage; }
    // Clamped to [0, 100].
    virtual void setPercentage(float percentage);
    bool isReverseDirection() const { return m_bReverseDirection; }
    virtual void setReverseDirection(bool reverse);
    const Point& getMidpoint() const { return m_tMidpoint; }
    // Clamped to the unit square.
    virtual void setMidpoint(const Point& midpoint);
    const Point& getBarChangeRate() const { return m_tBarChangeRate; }
    virtual void setBarChangeRate(const Point& rate);

    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // The drawn vertices: a fan (radial), one strip of four (bar) or two
    // strips of four (reversed bar).
    const std::vector<V3F_C4B_T2F>& getVertexData() const { return m_vertexData; }

    void draw() override;

protected:
    void updateProgress();
    virtual void updateBar();
    virtual void updateRadial();
    void updateColor();
    // A point of the sprite's unit square as a vertex and texture
    // coordinate of its quad.
    V3F_C4B_T2F vertexFromAlpha(const Point& alpha) const;
    // The square's corners in sweep order, starting at the top right.
    Point boundaryTexCoord(int index) const;

    Type m_eType = kTypeRadial;
    float m_fPercentage = 0;
    Sprite* m_pSprite = nullptr; // retained
    Point m_tMidpoint{0.5f, 0.5f};
    Point m_tBarChangeRate{1, 1};
    bool m_bReverseDirection = false;
    std::vector<V3F_C4B_T2F> m_vertexData;
};

} // namespace engine
