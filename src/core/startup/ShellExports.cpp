// The library's entries for the shells (the desktop host and, through the
// JNI entries, the Java shell).

#include "src/core/ShellExports.h"

#include "engine/base/Clock.h"
#include "engine/base/SignalStack.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "src/core/log/HXLogManager.h"
#include "src/core/lua/FailedCheck.h"
#include "src/core/resource/qelFileUtils.h"
#include "src/core/startup/FrameHooks.h"
#include "src/core/startup/GameDelegate.h"
#include "src/core/startup/ShellState.h"
#include "src/core/util/qelUtil.h"

#include <atomic>

namespace {

GameDelegate* g_delegate = nullptr;
// The Java shell's exit entry asked for the teardown, which the rendering
// thread runs in place of its next frame.
std::atomic<bool> g_exitRequested{false};

// Everything of the exit but the SDK's logout: the delegate goes (its
// destructor runs the exit purges) and then the director.
void tearDown() {
    g_exitRequested.store(false);
    if (!g_delegate) return;
    if (engine::Director* director = engine::Director::existingDirector())
        director->getScheduler()->unscheduleAllForTarget(g_delegate);
    g_delegate->release();
    g_delegate = nullptr;
    if (engine::Director* director = engine::Director::existingDirector()) director->purgeDirector();
}

engine::GLView* startedView() {
    engine::Director* director = engine::Director::existingDirector();
    return director ? director->getOpenGLView() : nullptr;
}

void forwardTouch(int phase, int id, float x, float y) {
    engine::GLView* view = startedView();
    if (!view) return;
    switch (phase) {
    case VEK2_TOUCH_BEGAN:
        view->handleTouchesBegin(1, &id, &x, &y);
        break;
    case VEK2_TOUCH_MOVED:
        view->handleTouchesMove(1, &id, &x, &y);
        break;
    case VEK2_TOUCH_ENDED:
        view->handleTouchesEnd(1, &id, &x, &y);
        break;
    case VEK2_TOUCH_CANCELLED:
        view->handleTouchesCancel(1, &id, &x, &y);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" {

void vek2_setShellFolders(const char* internalFiles, const char* externalFiles, const char* externalStorage,
                          const char* cache) {
    ShellFolders& folders = ShellState::folders();
    folders.internalFiles = internalFiles ? internalFiles : "";
    folders.externalFiles = externalFiles ? externalFiles : "";
    folders.externalStorage = externalStorage ? externalStorage : "";
    folders.cache = cache ? cache : "";
    // The download and assets folders may have moved: look files up again.
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
}

void vek2_setPackagePath(const char* package) {
    ShellState::packagePath() = package ? package : "";
}

void vek2_useVirtualClock(double startSeconds) {
    ShellState::useVirtualClock(startSeconds);
}

void vek2_setVirtualWallClock(double unixSeconds) {
    ShellState::setVirtualWallClock(unixSeconds);
}

void vek2_advanceVirtualClock(double seconds) {
    if (engine::ManualClock* clock = ShellState::virtualClock()) clock->advance(seconds);
}

} // extern "C"

void vek2_startRenderer(int width, int height) {
    // A re-created surface: the game runs already.
    if (startedView()) return;
    // The rendering thread may crash like any other.
    engine::ensureThreadSignalStack();
    HXLogManager::installEngineLogHook();
    installFailedCheckHook();
    qelFileUtils::install();
    ShellState::applyToFileUtils();
    installFrameHooks();
    engine::GLView* view = ShellState::sharedGLView();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // The surface: an offscreen one here (without GL the game runs undrawn).
    view->createHeadlessContext();
    g_delegate = new GameDelegate();
    g_delegate->run();
}

extern "C" {

void vek2_renderFrame(void) {
    if (g_exitRequested.load()) {
        tearDown();
        return;
    }
    if (engine::Director* director = engine::Director::existingDirector()) director->mainLoop();
}

void vek2_touch(int phase, int id, float x, float y) {
    forwardTouch(phase, id, x, y);
}

void vek2_key(int key) {
    engine::GLView* view = startedView();
    if (!view) return;
    if (key == VEK2_KEY_BACK)
        view->handleKey(engine::kKeyCodeBack);
    else if (key == VEK2_KEY_MENU)
        view->handleKey(engine::kKeyCodeMenu);
}

void vek2_text(const char* utf8) {
    engine::GLView* view = startedView();
    if (view && utf8) view->handleInsertText(utf8);
}

void vek2_pause(void) {
    if (g_delegate) g_delegate->enterBackground();
}

void vek2_resume(void) {
    if (g_delegate) g_delegate->enterForeground();
}

int vek2_saveFrame(const char* pngPath) {
    engine::GLView* view = startedView();
    return view && pngPath && view->saveFrameToPNG(pngPath) ? 1 : 0;
}

int vek2_wantsExit(void) {
    return g_delegate && !engine::Director::existingDirector() ? 1 : 0;
}

void vek2_exit(void) {
    qelUtil::exitSDK();
    tearDown();
}

void vek2_requestExit(void) {
    qelUtil::exitSDK();
    g_exitRequested.store(true);
}

} // extern "C"
