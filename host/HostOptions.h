#pragma once

#include <string>
#include <vector>

namespace host {

struct Screenshot {
    std::string file;
    long frame = 0;
};

// The desktop host's command line.
struct HostOptions {
    std::string dataDir = ".vek2-data";
    std::string assetsDir; // empty: the default package
    int width = 1366;
    int height = 768;
    double dt = 1.0 / 60.0;
    std::string eventsFile;
    long frames = -1; // -1: until the game asks to exit
    std::vector<Screenshot> screenshots;
    // Where the battle's step hashes go; empty: nowhere.
    std::string stepHashFile;
    // Unix time (seconds) at which the virtual wall clock starts; -1: the
    // real time at launch.
    double startTime = -1;
    bool help = false;
};

// The most frames a run without --frames lasts.
constexpr long kMaxFrames = 36000;

// Parses argv; on a bad option answers false with a message in `error`.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);

const char* hostUsage();

// Makes the package and data folders absolute (an empty package is the
// default one) and checks that a package folder holds its main script
// ("sc/game.sc" or "sc/game.lua"); false with a message in `error`.
bool resolveHostPaths(HostOptions& options, const std::string& defaultAssets, std::string& error);

} // namespace host
