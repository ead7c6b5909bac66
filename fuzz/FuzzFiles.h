#pragma once

// A file of the fuzz input for readers that take a path: one per target
// and process, rewritten for every input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

inline std::string fuzzInputFile(const char* name, const std::uint8_t* data, std::size_t size) {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("vek2_fuzz_" + std::to_string(::getpid()) + "_")).string();
    const std::string path = folder + name;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// Drops engine log lines and failed checks, so runs stay quiet.
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/PlatformLog.h"

inline void quietEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogHook([](const char*) {});
    engine::PlatformLog::setSink([](int, const char*, const char*) {});
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [](const char*, const char*, const char*, int) { return true; });
}
