/*
 * Runs a scene that holds two others and hands over to the incoming one when its time is up.
 * initWithDuration retains both, onEnter starts the clock, update turns elapsed time into a
 * progress from 0 to 1 for apply, and finish asks the director to replace this scene. onExit then
 * completes the enter and exit callbacks that onEnter began, so the two must stay paired.
 */
#include "engine/transitions/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"

#include <algorithm>

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return makeTransition<TransitionScene>(duration, scene);
}

TransitionScene::~TransitionScene() {
    if (m_pInScene) m_pInScene->release();
    if (m_pOutScene) m_pOutScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        log("TransitionScene: no incoming scene");
        return false;
    }
    Scene* running = Director::sharedDirector()->getRunningScene();
    if (scene == running) {
        log("TransitionScene: the incoming scene is the running scene");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative duration becomes 0, which update treats as complete on its first step.
    m_fDuration = std::max(0.0f, duration);
    // Retained before the old one is released, so passing the scene already held cannot destroy
    // it.
    scene->retain();
    if (m_pInScene) m_pInScene->release();
    m_pInScene = scene;
    if (!running) {
        // Nothing runs yet: the transition goes from an empty scene.
        running = Scene::create();
    }
    running->retain();
    if (m_pOutScene) m_pOutScene->release();
    m_pOutScene = running;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (TouchDispatcher* touches = Director::sharedDirector()->getTouchDispatcher())
        touches->setDispatchEvents(false);
    // The outgoing scene only hears that its exit starts; its onExit waits for this transition's
    // onExit, so it keeps running while it is drawn.
    if (m_pOutScene) m_pOutScene->onExitTransitionDidStart();
    if (m_pInScene) m_pInScene->onEnter();
    m_fElapsed = 0;
    // Sets the starting picture before the first update.
    apply(0);
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (TouchDispatcher* touches = Director::sharedDirector()->getTouchDispatcher())
        touches->setDispatchEvents(true);
    if (m_pOutScene && m_pOutScene->isRunning()) m_pOutScene->onExit();
    if (m_pInScene) m_pInScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_pOutScene && Director::sharedDirector()->isSendCleanupToScene()) m_pOutScene->cleanup();
}

void TransitionScene::draw() {
    visitScenes();
}

void TransitionScene::visitScenes() {
    Scene* bottom = m_bIsInSceneOnTop ? m_pOutScene : m_pInScene;
    Scene* top = m_bIsInSceneOnTop ? m_pInScene : m_pOutScene;
    if (bottom) bottom->visit();
    if (top) top->visit();
}

void TransitionScene::update(float dt) {
    if (m_bFinished) return;
    m_fElapsed += dt;
    // With a duration of 2 and 0.5 elapsed, p is 0.25; an overshoot is capped at 1, and a zero
    // duration skips the division.
    const float p = m_fDuration > 0 ? std::min(1.0f, m_fElapsed / m_fDuration) : 1.0f;
    apply(p);
    if (p >= 1) finish();
}

void TransitionScene::setProgress(float p) {
    apply(std::clamp(p, 0.0f, 1.0f));
}

void TransitionScene::apply(float) {}

// Undoes what the kinds' apply sets, so a kind that changes another property needs it restored
// here too.
void TransitionScene::resetScene(Scene* scene) {
    if (!scene) return;
    scene->setVisible(true);
    scene->setPosition(0, 0);
    scene->setScale(1);
    scene->setRotation(0);
    scene->setSkewX(0);
    scene->setSkewY(0);
    scene->setAnchorPoint(Point(0.5f, 0.5f));
}

void TransitionScene::finish() {
    if (m_bFinished) return;
    // Set before the handover, so a nested call returns at once.
    m_bFinished = true;
    unscheduleUpdate();
    resetScene(m_pInScene);
    resetScene(m_pOutScene);
    // The director lets go of this transition while it hands over.
    retain();
    autorelease();
    Director* director = Director::sharedDirector();
    if (director->getRunningScene() == this) director->replaceScene(m_pInScene);
}

bool TransitionSceneOriented::initWithDuration(float duration, Scene* scene,
                                               TransitionOrientation orientation) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    m_eOrientation = orientation;
    return true;
}

float TransitionSceneOriented::direction() const {
    return m_eOrientation == TransitionOrientation::LeftOver ||
                   m_eOrientation == TransitionOrientation::UpOver
               ? 1.0f
               : -1.0f;
}

} // namespace engine
