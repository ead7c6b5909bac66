// The desktop host: stands in for the Java shell. It sets the shell's
// folders, starts the library through its renderer init entry and runs
// frames on a virtual clock, so that a run is the same every time.

#include "engine/base/PlatformLog.h"
#include "host/EventScript.h"
#include "host/HostOptions.h"
#include "host/PrintJoiningLog.h"
#include "src/core/ShellExports.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

#ifndef VEK2_DEFAULT_ASSETS
// Takes effect when the build does not define a folder of its own.
#define VEK2_DEFAULT_ASSETS "content/demo"
#endif

// A demo package under the current directory wins over the built-in path, so the answer depends on
// where the host is started.
std::string defaultAssets() {
    if (fs::is_directory("content/demo")) return "content/demo";
    return VEK2_DEFAULT_ASSETS;
}

// The engine's platform log on standard error, a script print on one line.
void showPlatformLog() {
    // The sink below captures nothing and can name view only because it is static; it must also
    // outlive this function, as entries arrive later.
    static host::PrintJoiningLog view(
        [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    engine::PlatformLog::setSink(
        [](int priority, const char* tag, const char* text) { view.write(priority, tag, text); });
}

// Creates the shell's folders under the data folder and hands them over.
bool setUpFolders(const std::string& dataDir) {
    // main passes a folder that resolveHostPaths has already made absolute, so a relative --data
    // is resolved only once.
    const fs::path root = fs::absolute(dataDir);
    const fs::path internal = root / "files", external = root / "external" / "files",
                   storage = root / "storage", cache = root / "cache";
    std::error_code ec;
    for (const fs::path& p : {internal, external, storage, cache}) {
        // A folder that already exists is no error, so later runs reuse the same data.
        fs::create_directories(p, ec);
        if (ec) {
            std::fprintf(stderr, "vek2-host: cannot create %s: %s\n", p.c_str(), ec.message().c_str());
            return false;
        }
    }
    vek2_setShellFolders(internal.c_str(), external.c_str(), storage.c_str(), cache.c_str());
    return true;
}

void inject(const host::HostEvent& ev) {
    switch (ev.kind) {
    case host::HostEvent::Touch:
        vek2_touch(ev.phase, ev.id, ev.x, ev.y);
        break;
    case host::HostEvent::Key:
        vek2_key(ev.key);
        break;
    case host::HostEvent::Pause:
        vek2_pause();
        break;
    case host::HostEvent::Resume:
        vek2_resume();
        break;
    case host::HostEvent::Text:
        vek2_text(ev.text.c_str());
        break;
    }
}

// One frame may be listed several times with different files. A failed save is reported and the
// run goes on.
void takeScreenshots(const host::HostOptions& options, long frame) {
    for (const host::Screenshot& shot : options.screenshots) {
        if (shot.frame != frame) continue;
        if (vek2_saveFrame(shot.file.c_str()))
            std::fprintf(stderr, "vek2-host: saved %s\n", shot.file.c_str());
        else
            std::fprintf(stderr, "vek2-host: could not save %s\n", shot.file.c_str());
    }
}

// The pointer is the FILE that main registered together with this function.
void writeStepHashes(const char* text, void* file) {
    std::fputs(text, static_cast<std::FILE*>(file));
}

} // namespace

// Exit code 2 means a bad command line, event script or package; 1 means that a folder or the hash
// file could not be made or written.
int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vek2-host: %s\n%s", error.c_str(), host::hostUsage());
        return 2;
    }
    // Answered before scripts and folders are checked, so help works without a package.
    if (options.help) {
        std::fputs(host::hostUsage(), stdout);
        return 0;
    }
    host::EventScript events;
    if (!options.eventsFile.empty() && !events.load(options.eventsFile, error)) {
        std::fprintf(stderr, "vek2-host: %s: %s\n", options.eventsFile.c_str(), error.c_str());
        return 2;
    }
    if (!host::resolveHostPaths(options, defaultAssets(), error)) {
        std::fprintf(stderr, "vek2-host: %s\n", error.c_str());
        return 2;
    }
    if (!setUpFolders(options.dataDir)) return 1;
    std::FILE* stepHashes = nullptr;
    if (!options.stepHashFile.empty()) {
        // Opened before the library starts, so a path that cannot be written ends the run early.
        stepHashes = std::fopen(options.stepHashFile.c_str(), "w");
        if (!stepHashes) {
            std::fprintf(stderr, "vek2-host: cannot write %s\n", options.stepHashFile.c_str());
            return 1;
        }
        vek2_setStepHashSink(writeStepHashes, stepHashes);
    }
    // The log sink, package path and clocks are set before vek2_rendererInit, so that start-up
    // already runs with them.
    showPlatformLog();
    vek2_setPackagePath(options.assetsDir.c_str());
    vek2_useVirtualClock(0);
    if (options.startTime >= 0) vek2_setVirtualWallClock(options.startTime);
    vek2_rendererInit(options.width, options.height);

    // With --frames 0 the loop body never runs: the library starts and exits without drawing.
    const long limit = options.frames >= 0 ? options.frames : host::kMaxFrames;
    for (long frame = 1; frame <= limit; ++frame) {
        // Events go in before the clock moves and the frame is drawn. A touch at frame 12 is thus
        // in place when frame 12 renders, with the clock at 12/60 = 0.2 seconds by default.
        for (const host::HostEvent& ev : events.eventsAt(frame))
            inject(ev);
        vek2_advanceVirtualClock(options.dt);
        vek2_renderFrame();
        takeScreenshots(options, frame);
        // A given --frames count is run to its end even when the game asks to exit, which keeps
        // the length of the run fixed.
        if (options.frames < 0 && vek2_wantsExit()) break;
    }
    vek2_exit();
    if (stepHashes) {
        // The sink stays set through vek2_exit and is removed before fclose, so that nothing
        // writes to a closed file.
        vek2_setStepHashSink(nullptr, nullptr);
        // fclose flushes buffered text, so a full disk may show up only here.
        if (std::fclose(stepHashes) != 0) {
            std::fprintf(stderr, "vek2-host: could not write %s\n", options.stepHashFile.c_str());
            return 1;
        }
    }
    return 0;
}
