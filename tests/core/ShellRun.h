#pragma once

// Drives the library through its shell entries the way the desktop host
// does: the shell's folders under one root, a package, a virtual clock.

#include "engine/platform/FileUtils.h"
#include "src/core/ShellExports.h"
#include "src/core/wiring/CoreSubsystem.h"
#include "src/core/wiring/Subsystems.h"

#include <filesystem>
#include <string>
#include <vector>

class ShellRun {
public:
    // A subsystem above the core, installed after it at the next start.
    void install(const SubsystemDescription& description) { m_above.push_back(&description); }
    void start(const std::filesystem::path& root, const std::filesystem::path& package,
               bool withStorage = true) {
        const std::string files = (root / "files").string(), external = (root / "external").string(),
                          storage = withStorage ? (root / "storage").string() : std::string(),
                          cache = (root / "cache").string();
        vek2_setShellFolders(files.c_str(), external.c_str(), storage.c_str(), cache.c_str());
        startOn(package);
    }
    // A shell that gives no folders at all.
    void startWithoutFolders(const std::filesystem::path& package) {
        vek2_setShellFolders("", "", "", "");
        startOn(package);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            vek2_advanceVirtualClock(1.0 / 60);
            vek2_renderFrame();
        }
    }
    void stop() {
        if (!m_started) return;
        vek2_exit();
        engine::FileUtils::purgeFileUtils();
        Subsystems::shared().clear();
        m_started = false;
    }

private:
    void startOn(const std::filesystem::path& package) {
        vek2_setPackagePath(package.c_str());
        vek2_useVirtualClock(0);
        // The core, and only the subsystems above it that the test installs.
        Subsystems::shared().clear();
        Subsystems::shared().install(coreSubsystem());
        for (const SubsystemDescription* above : m_above)
            Subsystems::shared().install(*above);
        vek2_startRenderer(1366, 768);
        m_started = true;
    }

    bool m_started = false;
    std::vector<const SubsystemDescription*> m_above;
};
