/*
 * Drives the game: a mainLoop call performs a pending teardown, draws a paused frame, or runs
 * logic steps, switches scenes, draws and drains the autorelease pool. pushScene and the pop calls
 * only change the stack and m_pNextScene, and setNextScene later sends the exit and enter
 * callbacks; replaceScene makes the switch at once. The stack and m_pRunningScene each hold their
 * own reference, so a scene popped while running lives until the switch.
 */
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/director/GLView.h"
#include "engine/director/KeypadDispatcher.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

namespace {
Director* s_sharedDirector = nullptr;
} // namespace

Director* Director::sharedDirector() {
    if (!s_sharedDirector) {
        s_sharedDirector = new Director();
        // The pointer is set before init runs, so that code reached from init finds this director
        // instead of creating a second one.
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

Director* Director::existingDirector() {
    return s_sharedDirector;
}

Director::Director() = default;

Director::~Director() {
    // tearDown still uses the scheduler and the dispatchers, so they are released after it.
    tearDown();
    if (m_pTouchDispatcher) m_pTouchDispatcher->release();
    if (m_pKeypadDispatcher) m_pKeypadDispatcher->release();
    if (m_pActionManager) m_pActionManager->release();
    if (m_pScheduler) m_pScheduler->release();
    if (s_sharedDirector == this) s_sharedDirector = nullptr;
}

bool Director::init() {
    m_pScheduler = new Scheduler();
    m_pActionManager = new ActionManager();
    // The action manager is a scheduler target like others, so actions advance only when the
    // scheduler is updated.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kPrioritySystem, false);
    m_pTouchDispatcher = new TouchDispatcher();
    m_pKeypadDispatcher = new KeypadDispatcher();
    m_dLastUpdate = Clock::current()->now();
    m_bNextDeltaTimeZero = true;
    m_dLastTouchTime = qelGetCurrentTime();
    return true;
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_ASSERT(
            false, "This command can only be used to start the Director. There is already a scene present.");
        return;
    }
    if (m_pRunningScene) {
        ENGINE_ASSERT(false, "m_pRunningScene should be null");
        return;
    }
    // This only queues the scene; its onEnter comes when mainLoop reaches setNextScene.
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    // A time scale set during the old scene does not carry over to the new one.
    m_pScheduler->setTimeScale(1);
    if (!m_pRunningScene || !scene || m_scenes.empty()) {
        ENGINE_ASSERT(false, "Use runWithScene: instead to start the director");
        if (!scene) return;
        if (m_scenes.empty()) {
            pushScene(scene);
            return;
        }
    }
    m_bSendCleanupToScene = true;
    // Retain first: scene may be the one already on top, and the release below could drop its last
    // reference.
    scene->retain();
    m_scenes.back()->release();
    m_scenes.back() = scene;
    m_pNextScene = scene;
    // (added by the system) The next three frames run no logic when time
    // accumulates, and the new scene runs at once.
    m_fTimeAccum = 0;
    m_nSkipFrames = 3;
    setNextScene();
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_ASSERT(false, "the scene should not null");
        return;
    }
    // The scene below stays on the stack, so it exits without cleanup and popScene can bring it
    // back.
    m_bSendCleanupToScene = false;
    scene->retain();
    m_scenes.push_back(scene);
    m_pNextScene = scene;
}

void Director::popScene() {
    if (!m_pRunningScene || m_scenes.empty()) {
        ENGINE_ASSERT(false, "running scene should not null");
        return;
    }
    // When the top scene is the running one, the reference taken by setNextScene keeps it alive
    // until its exit callbacks have run.
    m_scenes.back()->release();
    m_scenes.pop_back();
    if (m_scenes.empty()) {
        end();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = m_scenes.back();
    }
}

void Director::popToRootScene() {
    // With a single scene this is a plain popScene, which ends the director.
    if (m_scenes.size() <= 1) {
        popScene();
        return;
    }
    while (m_scenes.size() > 1) {
        Scene* top = m_scenes.back();
        m_scenes.pop_back();
        // setNextScene deals only with the running scene, so the others are cleaned up here. With
        // A, B, C stacked and C running, B is cleaned up now, C at the switch, and A becomes the
        // next scene.
        if (top != m_pRunningScene) {
            if (top->isRunning()) {
                top->onExitTransitionDidStart();
                top->onExit();
            }
            top->cleanup();
        }
        top->release();
    }
    // The running scene (now off the stack) is cleaned up by the switch.
    m_pNextScene = m_scenes.back();
    m_bSendCleanupToScene = true;
}

void Director::setNextScene() {
    Scene* outgoing = m_pRunningScene;
    const bool runningIsTransition = outgoing && outgoing->isTransitionScene();
    const bool nextIsTransition = m_pNextScene && m_pNextScene->isTransitionScene();
    // A scene replaced by a transition gets no exit callbacks here, and a scene that follows a
    // transition gets no enter callbacks below. Going from A through transition T to B, this
    // method sends enter and exit to T only.
    if (outgoing && !nextIsTransition) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (m_bSendCleanupToScene) outgoing->cleanup();
    }
    m_pRunningScene = m_pNextScene;
    m_pNextScene = nullptr;
    // The new scene is retained before the old one is released, so switching to the scene already
    // running does not destroy it.
    if (m_pRunningScene) m_pRunningScene->retain();
    if (outgoing) outgoing->release();
    if (m_pRunningScene && !runningIsTransition) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void Director::setNotificationNode(Node* node) {
    if (node == m_pNotificationNode) return;
    if (node) node->retain();
    if (m_pNotificationNode) m_pNotificationNode->release();
    m_pNotificationNode = node;
}

// --- frame ---

// The system's frame (added by the system): logic runs in fixed steps of
// the animation interval, apart from drawing.
void Director::mainLoop() {
    // Both teardown checks come before the m_bInvalid test, so they also work while the animation
    // is stopped. If both flags are set, the purge waits for the next call.
    if (m_bHotUpdateTeardown) {
        m_bHotUpdateTeardown = false;
        purgeAllWithoutDirector();
        return;
    }
    if (m_bPurgeDirectorInNextLoop) {
        // purgeDirector may destroy this object, so the flag is cleared before it and no member is
        // touched after it.
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (m_bInvalid) return;
    if (m_bPaused) {
        runPausedFrame();
        return;
    }
    calculateDeltaTime();
    m_fTimeAccum += m_fDeltaTime;
    // With accumulation on, the emptied accumulator gives 0 steps; with it off, the frame still
    // runs its one step.
    if (m_nSkipFrames > 0) {
        --m_nSkipFrames;
        m_fTimeAccum = 0;
    }
    // Only whole intervals count: at 1/60 s per step, 0.04 s accumulated is 2.4 intervals, which
    // gives 2 steps.
    const int steps =
        m_bTimeAccumEnable ? static_cast<int>(static_cast<double>(m_fTimeAccum) / m_dAnimationInterval) : 1;
    int run = 0;
    double usedMs = 0, lastMs = 0;
    // The length of the last step is the estimate for the next one. With steps of 12 ms, a third
    // is not started, because 24 + 12 exceeds the budget. The first step is not held back, since
    // both values start at 0.
    while (run < steps && usedMs + lastMs < static_cast<double>(kStepBudgetMs)) {
        lastMs = runLogicStep();
        usedMs += lastMs;
        ++run;
    }
    // A scene queued during the steps takes over before drawing, so this frame already shows it.
    if (m_pNextScene) setNextScene();
    // (added by the system) touch routing orders handlers by draw order,
    // counted afresh in every drawn frame.
    Node::resetVisitIndex();
    drawScene();
    PoolManager::sharedPoolManager()->getCurPool()->clear();
    // Only the steps that ran are subtracted, so time for steps cut off by the budget is kept. For
    // 0.04 s and 2 steps of 1/60 s, about 0.0067 s remains.
    m_fTimeAccum = static_cast<float>(static_cast<double>(m_fTimeAccum) - run * m_dAnimationInterval);
    if (m_hooks.frameEnd) m_hooks.frameEnd();
}

double Director::runLogicStep() {
    qelUseTimePush();
    ++m_nStepCount;
    runQueuedMessage();
    // The scheduler gets the fixed interval, not the measured delta, so the length of a frame does
    // not change how far one step moves the game.
    m_pScheduler->update(static_cast<float>(m_dAnimationInterval));
    // A frame can run several steps, so each one drains its own autoreleased objects instead of
    // letting them pile up.
    PoolManager::sharedPoolManager()->getCurPool()->clear();
    return qelUseTimePop();
}

void Director::runPausedFrame() {
    runQueuedMessage();
    // The delta is measured but not accumulated, so paused time causes no catch-up steps.
    calculateDeltaTime();
    if (m_pNextScene) setNextScene();
    drawScene();
    PoolManager::sharedPoolManager()->getCurPool()->clear();
}

// The HTTP client's answers come with the queued messages, so that they
// arrive on this thread even while the director is paused.
void Director::runQueuedMessage() {
    if (m_hooks.runQueuedMessage) m_hooks.runQueuedMessage();
    HttpClient::dispatchResponses();
}

void Director::setIsTimeAccumEnable(bool enable) {
    m_bTimeAccumEnable = enable;
    // While accumulation is off, mainLoop still adds the frame time and subtracts one interval,
    // which leaves a remainder that must not count as saved time.
    if (enable) m_fTimeAccum = 0;
}

namespace {
double s_stopwatchStart = 0;
} // namespace

double Director::qelGetCurrentTime() {
    return Clock::current()->wallMilliseconds();
}

void Director::qelUseTimePush() {
    // There is one start value for all callers, so push and pop pairs must not be nested: an inner
    // push restarts the outer measurement.
    s_stopwatchStart = qelGetCurrentTime();
}

double Director::qelUseTimePop() {
    return qelGetCurrentTime() - s_stopwatchStart;
}

// The scheduler and the scene switch run in the frame (mainLoop), not here.
void (*Director::s_drawPrologue)() = nullptr;

void Director::drawScene() {
    if (canDraw()) {
        if (s_drawPrologue) s_drawPrologue();
        m_pGLView->beginFrame();
        {
            ModelViewScope scope;
            if (m_pRunningScene) m_pRunningScene->visit();
            if (m_pNotificationNode) m_pNotificationNode->visit();
        }
        // (added by the system) The texture memory budget, before presenting.
        if (m_hooks.afterDraw) m_hooks.afterDraw();
        m_pGLView->present();
    } else if (m_pGLView && m_hooks.afterDraw) {
        m_hooks.afterDraw();
    }
    ++m_uTotalFrames;
}

void Director::purgeAllWithoutDirector() {
    if (m_pScheduler) {
        m_pScheduler->unscheduleAll();
        // Actions of the rebuilt game still need the action manager.
        if (m_pActionManager) {
            m_pActionManager->removeAllActions();
            m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kPrioritySystem, false);
        }
    }
    if (m_pTouchDispatcher) m_pTouchDispatcher->removeAllDelegates();
    leaveAllScenes();
    // The pause belonged to the game torn down: the rebuilt one runs its
    // logic steps again.
    resume();
    // Stop before the hook runs: the hook may start the new game, and a stop after it would undo
    // that. Until startAnimation is called, mainLoop returns early.
    stopAnimation();
    // No statistics labels are kept: the overlay has nothing to release.
    if (m_hooks.hotUpdateTeardown) m_hooks.hotUpdateTeardown();
}

void Director::calculateDeltaTime() {
    const double now = Clock::current()->now();
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    } else {
        // A clock that steps back gives 0 rather than a negative delta.
        m_fDeltaTime = static_cast<float>(std::max(0.0, now - m_dLastUpdate));
    }
    m_dLastUpdate = now;
}

bool Director::canDraw() const {
    return m_pGLView && m_pGLView->hasGLContext();
}

void Director::setAnimationInterval(double interval) {
    m_dAnimationInterval = interval;
}

void Director::pause() {
    ++m_uPauseRequests;
    // A second pause must not save the paused interval of 0.25 s as the old one, or resume would
    // restore the slow rate.
    if (m_bPaused) return;
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(1.0 / 4.0);
    m_bPaused = true;
}

void Director::resume() {
    if (!m_bPaused) return;
    setAnimationInterval(m_dOldAnimationInterval);
    m_bPaused = false;
    // The first delta after resuming is 0, so the time spent paused does not enter the
    // accumulator.
    m_bNextDeltaTimeZero = true;
    m_fDeltaTime = 0;
}

void Director::stopAnimation() {
    m_bInvalid = true;
}

void Director::startAnimation() {
    m_bInvalid = false;
    m_bNextDeltaTimeZero = true;
}

void Director::end() {
    // Only a flag is set, so a scene can call this from its own callbacks without being destroyed
    // under them.
    m_bPurgeDirectorInNextLoop = true;
}

// The running scene leaves the stage and is cleaned up; the scene stack
// and the pending scene are dropped.
void Director::leaveAllScenes() {
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
        m_pRunningScene = nullptr;
    }
    m_pNextScene = nullptr;
    // The stack is emptied before the releases, so a scene destructor that asks the director finds
    // no scenes.
    std::vector<Scene*> scenes;
    scenes.swap(m_scenes);
    for (Scene* scene : scenes)
        scene->release();
}

void Director::tearDown() {
    leaveAllScenes();
    setNotificationNode(nullptr);
    stopAnimation();
    if (m_pScheduler) {
        m_pScheduler->unscheduleAll();
        // The action manager stays registered as long as the director lives.
        if (m_pActionManager) {
            m_pActionManager->removeAllActions();
            m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kPrioritySystem, false);
        }
    }
    if (m_pTouchDispatcher) m_pTouchDispatcher->removeAllDelegates();
    if (m_pKeypadDispatcher) m_pKeypadDispatcher->removeAllDelegates();
}

void Director::purgeDirector() {
    tearDown();
    // Cleared before the release, so that sharedDirector makes a new director even if other code
    // still holds this one.
    if (s_sharedDirector == this) s_sharedDirector = nullptr;
    release();
}

// --- view ---

void Director::setOpenGLView(GLView* view) {
    m_pGLView = view;
    updateWinSize();
}

void Director::updateWinSize() {
    if (m_pGLView) m_obWinSizeInPoints = m_pGLView->getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return m_pGLView ? m_pGLView->getVisibleSize() : m_obWinSizeInPoints;
}

Point Director::getVisibleOrigin() const {
    return m_pGLView ? m_pGLView->getVisibleOrigin() : PointZero;
}

Point Director::convertToGL(const Point& uiPoint) const {
    // Flips y within the design height: with a height of 640, 100 becomes 540, and the same
    // formula turns 540 back into 100.
    return Point(uiPoint.x, m_obWinSizeInPoints.height - uiPoint.y);
}

Point Director::convertToUI(const Point& glPoint) const {
    return Point(glPoint.x, m_obWinSizeInPoints.height - glPoint.y);
}

void Director::setContentScaleFactor(float scale) {
    if (scale > 0) m_fContentScaleFactor = scale;
}

// --- services ---

void Director::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_pScheduler) return;
    if (scheduler) scheduler->retain();
    // The director owns one reference to its scheduler: the old one loses it here, and the
    // destructor gives up the last one set.
    if (m_pScheduler) m_pScheduler->release();
    m_pScheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager) {
    if (actionManager == m_pActionManager) return;
    if (actionManager) actionManager->retain();
    if (m_pActionManager) m_pActionManager->release();
    m_pActionManager = actionManager;
}

} // namespace engine
