// The settings merge of "updateSettingFile" on settings of 5,000 and of
// 40,000 elements, each missing one default: time per element of the large
// merge against the small one, in the same run.
#include "bench/BenchGoals.h"
#include "src/core/config/lua_updateSettingFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string elements(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<k" + std::to_string(i) + ">" + std::to_string(i) + "</k" + std::to_string(i) + ">";
    return text;
}

// Best of three merges of `count` elements, in seconds.
double mergeSeconds(int count, const std::string& dir, BenchGoals& goals) {
    const std::string defaults = dir + "defaults.xml", settings = dir + "settings.xml";
    std::ofstream(defaults) << "<default version=\"2\"><user>" << elements(count)
                            << "<extra>1</extra></user></default>";
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        std::ofstream(settings) << "<set><common version=\"1\"/><user>" << elements(count) << "</user></set>";
        const auto start = std::chrono::steady_clock::now();
        if (!lua_updateSettingFile::update(defaults, settings))
            std::fprintf(stderr, "the merge wrote nothing\n");
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::remove(defaults.c_str());
    std::remove(settings.c_str());
    return best;
}

} // namespace

int main() {
    const std::string dir = "/tmp/vek2_bench_settings_" + std::to_string(::getpid()) + "_";
    const int small = 5000, large = 40000;
    BenchGoals goals;
    const double smallSeconds = mergeSeconds(small, dir, goals);
    const double largeSeconds = mergeSeconds(large, dir, goals);
    std::printf("merge of %d elements: %.4f s; of %d elements: %.4f s\n", small, smallSeconds, large,
                largeSeconds);
    // Linear time keeps the time per element about the same.
    const double ratio = (largeSeconds / large) / (smallSeconds / small);
    goals.atMost("settings_merge_time_per_element_large_vs_small", ratio, 2.0);
    return goals.exitCode();
}
