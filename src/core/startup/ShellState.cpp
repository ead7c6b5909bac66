/*
 * Keeps the shell's start-up values for the whole process and passes them on. The shell writes
 * folders and package path through the returned references, so both must be filled before
 * applyToFileUtils hands them over. The virtual clock is separate: none exists until
 * useVirtualClock installs one, and setVirtualWallClock does nothing before that.
 */
#include "src/core/startup/ShellState.h"

#include "engine/base/Clock.h"
#include "engine/director/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/EglContext.h"

#include <memory>

namespace {
std::unique_ptr<engine::ManualClock> g_virtualClock;
} // namespace

ShellFolders& ShellState::folders() {
    static ShellFolders folders;
    return folders;
}

std::string& ShellState::packagePath() {
    static std::string path;
    return path;
}

engine::GLView* ShellState::sharedGLView() {
    static engine::GLView* view = new engine::GLView();
    return view;
}

engine::ManualClock* ShellState::virtualClock() {
    return g_virtualClock.get();
}

void ShellState::useVirtualClock(double startSeconds) {
    auto clock = std::make_unique<engine::ManualClock>(startSeconds);
    const double realWall = engine::SystemClock().wallMilliseconds();
    // Wall time is this base plus the clock's own time: starting at 5 s with a real time of
    // 1,000,000 ms gives a base of 995,000.
    clock->setWallBase(realWall - startSeconds * 1000.0);
    // The new clock becomes current before the assignment below frees an earlier one, so the
    // current pointer never dangles.
    engine::Clock::setCurrent(clock.get());
    g_virtualClock = std::move(clock);
}

void ShellState::setVirtualWallClock(double unixSeconds) {
    if (!g_virtualClock) return;
    g_virtualClock->setWallBase(unixSeconds * 1000.0 - g_virtualClock->now() * 1000.0);
}

void ShellState::applyToFileUtils() {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    if (!packagePath().empty()) files->setPackagePath(packagePath());
    if (!folders().internalFiles.empty()) files->setWritablePath(folders().internalFiles);
    // The updaters reach the download folder through the file utilities:
    // the same folders as the start-up's.
    files->setCachePath(folders().cache.empty() ? folders().internalFiles : folders().cache);
    files->setExternalFilesDir(folders().externalFiles);
    files->setExternalStorageDirectory(folders().externalStorage);
}
