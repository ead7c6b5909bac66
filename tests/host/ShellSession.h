#pragma once

// Runs the shell library as a shell does: its folders under a scratch root,
// a package, the virtual clock, the renderer init entry, then frames.

#include "src/core/ShellExports.h"

#include "engine/platform/FileUtils.h"

#include <filesystem>
#include <string>

namespace shell_test {

// Creates the shell's folders under root and starts the game on package.
inline void startShell(const std::filesystem::path& root, const std::filesystem::path& package, int width,
                       int height) {
    for (const char* dir : {"files", "external", "storage", "cache"})
        std::filesystem::create_directories(root / dir);
    const std::string files = (root / "files").string(), external = (root / "external").string(),
                      storage = (root / "storage").string(), cache = (root / "cache").string();
    vek2_setShellFolders(files.c_str(), external.c_str(), storage.c_str(), cache.c_str());
    vek2_setPackagePath(package.c_str());
    vek2_useVirtualClock(0);
    vek2_rendererInit(width, height);
}

inline void stopShell(const std::filesystem::path& root) {
    vek2_exit();
    engine::FileUtils::purgeFileUtils();
    std::filesystem::remove_all(root);
}

inline void frames(int n, double frameTime = 1.0 / 60) {
    for (int i = 0; i < n; ++i) {
        vek2_advanceVirtualClock(frameTime);
        vek2_renderFrame();
    }
}

// Starts the game on package as startShell does and taps the middle of the
// window once its title screen is up (the demo's start button there leads
// to its battle).
inline void startAndTapTheTitle(const std::filesystem::path& root, const std::filesystem::path& package,
                                int width, int height, double frameTime = 1.0 / 60) {
    startShell(root, package, width, height);
    frames(10, frameTime);
    vek2_touch(VEK2_TOUCH_BEGAN, 1, width / 2.0f, height / 2.0f);
    frames(1, frameTime);
    vek2_touch(VEK2_TOUCH_ENDED, 1, width / 2.0f, height / 2.0f);
}

} // namespace shell_test
