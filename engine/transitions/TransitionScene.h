#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// Which way a flip turns: the outgoing scene leaves to the left, right,
// top or bottom.
enum class TransitionOrientation { LeftOver = 0, RightOver = 1, UpOver = 2, DownOver = 3 };

// A scene that runs between the running scene and an incoming one: it
// draws both while it lasts, touches are not dispatched meanwhile, and at
// its end it hands over to the incoming scene through the director's
// replaceScene. Kinds bend the two scenes by the progress (apply) or draw
// them their own way (draw).
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    ~TransitionScene() override;

    // False (logged) without an incoming scene, or when it is the running
    // scene.
    virtual bool initWithDuration(float duration, Scene* scene);
    bool isTransitionScene() const override { return true; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw() override;
    // Advances the transition; at its end, finish.
    void update(float dt) override;

    // Puts both scenes back as they were and replaces this transition with
    // the incoming scene (once).
    void finish();
    // Shows the transition at progress p (0..1) without advancing its clock.
    void setProgress(float p);

    float getDuration() const { return m_fDuration; }
    Scene* getInScene() const { return m_pInScene; }
    Scene* getOutScene() const { return m_pOutScene; }

protected:
    // The kind's picture at progress p; the base leaves the scenes alone.
    virtual void apply(float p);
    // Draws the two scenes, the one on top last.
    void visitScenes();
    static void resetScene(Scene* scene);

    Scene* m_pInScene = nullptr;  // retained
    Scene* m_pOutScene = nullptr; // retained
    float m_fDuration = 0;
    float m_fElapsed = 0;
    bool m_bIsInSceneOnTop = true;
    bool m_bFinished = false;
};

// A transition whose kind turns one way or the other.
class TransitionSceneOriented : public TransitionScene {
public:
    bool initWithDuration(float duration, Scene* scene, TransitionOrientation orientation);
    using TransitionScene::initWithDuration;
    TransitionOrientation getOrientation() const { return m_eOrientation; }

protected:
    // +1 for the left and up orientations, -1 for the others.
    float direction() const;
    TransitionOrientation m_eOrientation = TransitionOrientation::LeftOver;
};

// A new transition of kind T initialised with `args`, autoreleased; null
// when the initialiser refuses them.
template <class T, class... Args> T* makeTransition(Args... args) {
    auto* transition = new T();
    if (!transition->initWithDuration(args...)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

} // namespace engine
