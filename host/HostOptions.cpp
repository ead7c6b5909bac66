/*
 * Turns the command line into a HostOptions and then settles its folders. parseHostOptions walks
 * argv in pairs of option and value and passes numbers, sizes and screenshots to small parsers
 * that write their output only after the text has passed their checks. resolveHostPaths is a
 * separate, later step, and the only one here that looks at the disk. Both answer false with a
 * message in `error` at the first problem, and by then earlier options may already be stored.
 */
#include "host/HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace host {

namespace {

bool parseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    // strtol reports overflow through errno but does not reset it, so an old value would look like
    // a failure. The check of end refuses trailing text such as "12x".
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    // "1366x768" splits into "1366" and "768". In "10x20x30" the second part is "20x30", which
    // parseLong refuses.
    std::size_t x = text.find('x');
    long a = 0, b = 0;
    if (x == std::string::npos || !parseLong(text.substr(0, x), a) || !parseLong(text.substr(x + 1), b))
        return false;
    if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Writing !(v > 0) also refuses NaN, which v <= 0 would let through. A fraction such as "1/60"
    // stops at the slash and fails, so the value must be a decimal.
    if (*end != '\0' || !(v > 0) || v > 10) return false;
    out = v;
    return true;
}

bool parseStartTime(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Zero is a valid start, unlike for a frame step. Negative values are refused, which keeps -1
    // free to mean that no time was given.
    if (*end != '\0' || !(v >= 0) || v > 1e11) return false;
    out = v;
    return true;
}

bool parseScreenshot(const std::string& text, Screenshot& out) {
    std::size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0) return false;
    long frame = 0;
    if (!parseLong(text.substr(at + 1), frame) || frame < 1) return false;
    out.file = text.substr(0, at);
    out.frame = frame;
    return true;
}

} // namespace

bool parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        // Help is the one option without a value. Parsing goes on after it, so a later bad option
        // still fails.
        if (opt == "-h" || opt == "--help") {
            out.help = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "missing value for " + opt;
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--data --size" names a
        // folder "--size".
        std::string value = argv[++i];
        bool ok = true;
        if (opt == "--data") {
            out.dataDir = value;
            ok = !value.empty();
        } else if (opt == "--assets") {
            out.assetsDir = value;
            ok = !value.empty();
        } else if (opt == "--size") {
            ok = parseSize(value, out.width, out.height);
        } else if (opt == "--dt") {
            ok = parseSeconds(value, out.dt);
        } else if (opt == "--events") {
            out.eventsFile = value;
        } else if (opt == "--frames") {
            // A negative count is refused, since -1 in the defaults means that no count was given.
            ok = parseLong(value, out.frames) && out.frames >= 0;
        } else if (opt == "--step-hashes") {
            out.stepHashFile = value;
            ok = !value.empty();
        } else if (opt == "--start-time") {
            ok = parseStartTime(value, out.startTime);
        } else if (opt == "--screenshot") {
            Screenshot shot;
            ok = parseScreenshot(value, shot);
            // Screenshots add up, while a repeated option of another kind replaces the earlier
            // value.
            if (ok) out.screenshots.push_back(shot);
        } else {
            error = "unknown option " + opt;
            return false;
        }
        if (!ok) {
            error = "bad value for " + opt + ": " + value;
            return false;
        }
    }
    return true;
}

const char* hostUsage() {
    return "usage: vek2-host [options]\n"
           "  --assets DIR             the package to run (default content/demo)\n"
           "  --data DIR               the shell's folders live here (default .vek2-data)\n"
           "  --size WxH               surface size in pixels (default 1366x768)\n"
           "  --dt SECONDS             virtual time per frame (default 1/60)\n"
           "  --frames N               run N frames, then exit (default: until the game ends, at most "
           "36000)\n"
           "  --events FILE            inject input by frame number\n"
           "  --screenshot FILE@FRAME  save that frame as a PNG (repeatable)\n"
           "  --start-time SECONDS     Unix time the virtual wall clock starts at (default: the real\n"
           "                           time at launch), for runs that repeat exactly\n"
           "  --step-hashes FILE       write the hash of every battle step, with each unit's position,\n"
           "                           HP and statuses, to FILE\n";
}

bool resolveHostPaths(HostOptions& options, const std::string& defaultAssets, std::string& error) {
    std::error_code ec;
    const fs::path assets = fs::absolute(options.assetsDir.empty() ? defaultAssets : options.assetsDir, ec);
    // The second call is skipped after a failure, because it would reset ec and lose the first
    // error.
    const fs::path data = ec ? fs::path() : fs::absolute(options.dataDir, ec);
    if (ec) {
        error = "cannot resolve the package or data folder: " + ec.message();
        return false;
    }
    // Normalizing works on the text alone: "/a/./b/../c" becomes "/a/c" without asking the disk.
    options.assetsDir = assets.lexically_normal().string();
    options.dataDir = data.lexically_normal().string();
    // A folder must hold a main script, but a regular file is accepted as a package without a look
    // inside.
    if (fs::is_directory(assets, ec)) {
        if (!fs::is_regular_file(assets / "sc" / "game.sc", ec) &&
            !fs::is_regular_file(assets / "sc" / "game.lua", ec)) {
            error = "the package " + options.assetsDir + " has no main script (sc/game.sc or sc/game.lua)";
            return false;
        }
    } else if (!fs::is_regular_file(assets, ec)) {
        error = "no package at " + options.assetsDir;
        return false;
    }
    return true;
}

} // namespace host
