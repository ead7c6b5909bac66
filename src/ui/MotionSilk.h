#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/scene/ColorNode.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// Creation parameters of a ribbon: pitch count + 1 points, of which joint
// count are simulated.
struct SilkParam {
    int pitchCount = 50;
    int jointCount = 5;
    float gravity = 0;
    float mass = 1;
    float damping = 0;
    float loss = 0;
};

// The wave motor: a sine of the given swing travelling along the ribbon
// from the motor node, in the direction of the angle (degrees); the phase
// turns at speed up in its first and fourth quadrants, speed down in the
// others (degrees per second).
struct WaveParam {
    float angle = 0;
    int motorNode = -1;
    float swing = 0;
    float speedUp = 0;
    float speedDown = 0;
};

// A textured ribbon drawn as one triangle strip along a chain of points
// that a small simulation moves each step: the points hang from the node,
// feel gravity, an outside force and the inertia of the host's movement,
// and keep their spacing; or a sine-wave motor drives them instead.
class MotionSilk : public engine::ColorNode {
public:
    struct Node {
        int index = 0;
        engine::Point origin, previous, current;
        float restLength = 0;
    };
    // The transform a conversion uses: this node's node-to-world (0) or
    // world-to-node (1), the parent's node-to-world (2) or world-to-node (3).
    enum PointConvert { kNodeToWorld = 0, kWorldToNode = 1, kParentToWorld = 2, kWorldToParent = 3 };
    // Applies a transform to a position.
    class PointTrans {
    public:
        virtual ~PointTrans() = default;
        virtual engine::Point transform(const engine::Point& p, const engine::AffineTransform& t) const {
            return t.apply(p);
        }
    };
    // Applies only the linear part, to a vector.
    class ForceTrans : public PointTrans {
    public:
        engine::Point transform(const engine::Point& v, const engine::AffineTransform& t) const override {
            return engine::Point(t.a * v.x + t.c * v.y, t.b * v.x + t.d * v.y);
        }
    };

    ~MotionSilk() override;
    // Autoreleased; null when the init fails.
    static MotionSilk* create(const std::string& textureFile, const SilkParam& param);
    static MotionSilk* create(engine::Texture2D* texture, const SilkParam& param);
    bool initWithFade(const std::string& textureFile, const SilkParam& param);
    bool initWithFade(engine::Texture2D* texture, const SilkParam& param);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw() override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    engine::Texture2D* getTexture() const { return m_pTexture; }
    void setTexture(engine::Texture2D* texture);
    void setBlendFunc(const engine::BlendFunc& blend) { m_tBlendFunc = blend; }
    const engine::BlendFunc& getBlendFunc() const { return m_tBlendFunc; }
    // Bones override it to follow the armature.
    virtual engine::Point pointAffineTransform(const engine::Point& p, int mode,
                                               const PointTrans& functor) const;

    void setForce(const engine::Point& force) { m_force = force / m_fMass; }
    void setWave(const WaveParam& wave);
    void setRunWave(bool run) { m_bRunWave = run; }
    void setNoGravity(bool no) { m_bNoGravity = no; }
    void setNoInertia(bool no) { m_bNoInertia = no; }
    void tintWithColor(const engine::Color3B& color);
    // The ribbon draws nothing afterwards.
    void reset() { m_nPointCount = 0; }

    engine::Point pointConvert(const engine::Point& p, int mode) const;
    engine::Point forceConvert(const engine::Point& v, int mode) const;

    int getPointCount() const { return m_nPointCount; }
    const std::vector<Node>& getNodes() const { return m_nodes; }
    const std::vector<engine::Point>& getVertices() const { return m_vertices; }
    float getMotorPhase() const { return m_fMotorPhase; }
    const std::optional<WaveParam>& getWave() const { return m_wave; }

protected:
    MotionSilk() = default;

private:
    void initVertex();
    void initNode(const std::vector<engine::Point>& points);
    void updatePair(int a, int b);
    engine::Point acceleration(float dt);
    void simulate(float dt);
    void holdLength(int c, int e, float length);
    void spread(int c, int e);
    void sineWave(float dt);
    engine::Point rotateByDirection(const engine::Point& p) const;
    engine::Point turn(const engine::Point& v) const;
    engine::Point motorOffset(float degrees) const;

    bool m_bHasPrevious = false;
    engine::BlendFunc m_tBlendFunc = engine::kBlendAlphaNonPremultiplied;
    engine::Texture2D* m_pTexture = nullptr;
    std::vector<engine::Point> m_vertices;
    int m_nPointCount = 0;
    std::vector<engine::Tex2F> m_texCoords;
    std::vector<Node> m_nodes;
    // The points' rest positions before any wave direction turned them.
    std::vector<engine::Point> m_baseOrigins;
    std::optional<WaveParam> m_wave;
    int m_nJointCount = 0;
    float m_fGravity = 0, m_fMass = 1, m_fDamping = 0, m_fLoss = 0;
    engine::Point m_force, m_lastWorld;
    bool m_bReady = false, m_bNoGravity = false, m_bNoInertia = false, m_bRunWave = false;
    float m_fMotorPhase = 0;
    std::vector<engine::Color4B> m_colors;
};
