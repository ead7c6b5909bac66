#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <functional>
#include <vector>

namespace engine {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

// (added by the system) What the system plugs into the frame.
struct DirectorHooks {
    // One queued main-thread message: every logic step and every paused frame.
    std::function<void()> runQueuedMessage;
    // After drawing, before presenting (the texture memory budget).
    std::function<void()> afterDraw;
    // Last in a frame that ran logic (the audio update).
    std::function<void()> frameEnd;
    // The whole of the frame after fakeEnd (the hot-update teardown).
    std::function<void()> hotUpdateTeardown;
};

// Runs the scenes: holds the scene stack, the scheduler, the action manager
// and the input dispatchers, and produces one frame per mainLoop call.
//
// A frame (mainLoop) is: purge when end() was called; otherwise, unless the
// animation is stopped, drawScene; then drain the autorelease pool.
// drawScene computes the frame delta, ticks the scheduler unless paused,
// switches to the next scene if one is set, and draws when the GL view has
// a GL context. Each step is virtual so that a different frame can replace it.
class Director : public Object {
public:
    // The director, created on first use.
    static Director* sharedDirector();
    // The director if it exists; never creates it.
    static Director* existingDirector();

    Director();
    ~Director() override;
    virtual bool init();

    // --- scenes ---
    Scene* getRunningScene() const { return m_pRunningScene; }
    Scene* getNextScene() const { return m_pNextScene; }
    // Runs the first scene (pushes it and starts the animation).
    void runWithScene(Scene* scene);
    // Replaces the running scene (the top of the stack) from the next frame on.
    virtual void replaceScene(Scene* scene);
    // Suspends the running scene and runs scene from the next frame on.
    void pushScene(Scene* scene);
    // Goes back to the scene below; popping the last scene ends the director.
    void popScene();
    // Pops every scene but the root.
    void popToRootScene();
    unsigned getSceneCount() const { return static_cast<unsigned>(m_scenes.size()); }
    // Makes the next scene the running one: the old one exits (and is
    // cleaned up unless it stays on the stack), the new one enters.
    virtual void setNextScene();
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }

    // A node visited after the running scene, outside the scene graph.
    Node* getNotificationNode() const { return m_pNotificationNode; }
    void setNotificationNode(Node* node);

    // --- frame ---
    virtual void mainLoop();
    virtual void drawScene();
    // Time since the previous frame, in seconds; 0 on the first frame after
    // a start or resume, never negative.
    float getDeltaTime() const { return m_fDeltaTime; }
    unsigned getTotalFrames() const { return m_uTotalFrames; }
    double getAnimationInterval() const { return m_dAnimationInterval; }
    virtual void setAnimationInterval(double interval);

    bool isPaused() const { return m_bPaused; }
    // Counts every call of pause, also one that finds the director paused:
    // code that pauses around a call can tell whether the call asked for a
    // pause of its own.
    unsigned getPauseRequests() const { return m_uPauseRequests; }
    // Stops ticking the scheduler (frames are still drawn) at a quarter of
    // the frame rate.
    void pause();
    void resume();
    // Whether frames run at all.
    bool isAnimationRunning() const { return !m_bInvalid; }
    virtual void stopAnimation();
    virtual void startAnimation();
    // Ends the director at the next mainLoop: the scenes exit and the
    // director is purged.
    void end();
    // Tears the director down now (the scenes exit and are cleaned up).
    void purgeDirector();

    // --- the system's fixed-step frame (added by the system) ---
    // A frame spends the time accumulated in whole animation intervals
    // (one step per frame while accumulation is off), at most this many
    // milliseconds of step work per frame.
    static constexpr float kStepBudgetMs = 33.333332f;
    void setHooks(DirectorHooks hooks) { m_hooks = std::move(hooks); }
    // (added by the system) Runs first in every drawScene: the label area
    // installs its font-atlas refresh here (one function for the process).
    static void setDrawPrologue(void (*prologue)()) { s_drawPrologue = prologue; }
    static void (*getDrawPrologue())() { return s_drawPrologue; }
    const DirectorHooks& getHooks() const { return m_hooks; }
    // Makes the next frame the hot-update teardown.
    void fakeEnd() { m_bHotUpdateTeardown = true; }
    // The hot-update teardown: every scheduled target and touch delegate
    // goes, the running scene exits and is released, the scene stack
    // empties and the animation stops; the director, its view and its
    // services stay. Then the hotUpdateTeardown hook runs (the system's
    // caches and the restart).
    void purgeAllWithoutDirector();
    void cleanTimeAccum() { m_fTimeAccum = 0; }
    // Switching accumulation on empties the accumulator.
    void setIsTimeAccumEnable(bool enable);
    bool getIsTimeAccumEnable() const { return m_bTimeAccumEnable; }
    float getTimeAccum() const { return m_fTimeAccum; }
    int getSkipFrames() const { return m_nSkipFrames; }
    // Logic steps run since the director was created; never reset.
    int getStepCount() const { return m_nStepCount; }
    // Called when a touch begins or moves.
    // The last touch time is kept as the clock gives it: wall-clock
    // milliseconds do not fit a float to the second.
    void setHasTouch() { m_dLastTouchTime = qelGetCurrentTime(); }
    double getLastTouchTime() const { return m_dLastTouchTime; }
    // Wall-clock milliseconds (seconds * 1000 + microseconds / 1000).
    static double qelGetCurrentTime();
    // A process-wide stopwatch: push starts it, pop answers the
    // milliseconds since (the start stays).
    static void qelUseTimePush();
    static double qelUseTimePop();

    // --- view ---
    GLView* getOpenGLView() const { return m_pGLView; }
    // Takes the view (not retained; the host owns it) and sizes the window.
    void setOpenGLView(GLView* view);
    // The design size (points); the view's frame size until one is set.
    Size getWinSize() const { return m_obWinSizeInPoints; }
    Size getWinSizeInPixels() const { return m_obWinSizeInPoints * m_fContentScaleFactor; }
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // From view (top-left origin) to GL (bottom-left origin) coordinates.
    Point convertToGL(const Point& uiPoint) const;
    Point convertToUI(const Point& glPoint) const;
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scale);
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool display) { m_bDisplayStats = display; }
    // Re-reads the window size from the view (after a design resolution change).
    void updateWinSize();

    // --- services ---
    Scheduler* getScheduler() const { return m_pScheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return m_pActionManager; }
    void setActionManager(ActionManager* actionManager);
    TouchDispatcher* getTouchDispatcher() const { return m_pTouchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const { return m_pKeypadDispatcher; }

protected:
    // Frame delta from the engine clock.
    virtual void calculateDeltaTime();
    // Whether this frame can draw (a view with a GL context).
    virtual bool canDraw() const;
    // Exits and releases every scene and the services (purge and destructor).
    void tearDown();
    // The running scene exits and is cleaned up; the scene stack is dropped.
    void leaveAllScenes();
    // One logic step of the system's frame; answers its milliseconds.
    double runLogicStep();
    // The paused frame: one queued message and a drawing, no logic.
    void runPausedFrame();
    void runQueuedMessage();

    Scheduler* m_pScheduler = nullptr;
    ActionManager* m_pActionManager = nullptr;
    TouchDispatcher* m_pTouchDispatcher = nullptr;
    KeypadDispatcher* m_pKeypadDispatcher = nullptr;
    GLView* m_pGLView = nullptr;

    Scene* m_pRunningScene = nullptr; // retained
    Scene* m_pNextScene = nullptr;    // not retained: the stack holds it
    std::vector<Scene*> m_scenes;     // retained
    Node* m_pNotificationNode = nullptr;
    bool m_bSendCleanupToScene = false;

    double m_dAnimationInterval = 1.0 / 60;
    double m_dOldAnimationInterval = 1.0 / 60;
    double m_dLastUpdate = 0;
    float m_fDeltaTime = 0;
    bool m_bNextDeltaTimeZero = true;
    unsigned m_uTotalFrames = 0;
    bool m_bPaused = false;
    unsigned m_uPauseRequests = 0;
    bool m_bInvalid = false;
    bool m_bPurgeDirectorInNextLoop = false;
    bool m_bDisplayStats = false;
    float m_fContentScaleFactor = 1.0f;
    Size m_obWinSizeInPoints;

    // The system's frame (added by the system).
    double m_dLastTouchTime = 0;
    bool m_bHotUpdateTeardown = false;
    bool m_bTimeAccumEnable = false;
    int m_nSkipFrames = 0;
    float m_fTimeAccum = 0;
    int m_nStepCount = 0;
    DirectorHooks m_hooks;
    static void (*s_drawPrologue)();
};

} // namespace engine
