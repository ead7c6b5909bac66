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
    bool help = false;
};

// The most frames a run without --frames lasts.
constexpr long kMaxFrames = 36000;

// Parses argv; on a bad option answers false with a message in `error`.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);

const char* hostUsage();

} // namespace host
