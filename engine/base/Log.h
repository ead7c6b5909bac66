#pragma once

#include <functional>

namespace engine {

// Largest formatted engine-log line, in bytes (without the terminator).
constexpr int kMaxLogLength = 16 * 1024;

// The engine log: formats, writes to the platform log at debug priority
// under the tag "engine", then hands the text and "\n" to the log hook.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogHook = std::function<void(const char* text)>;
// Installs the hook that receives every engine-log line; returns the previous.
LogHook setLogHook(LogHook hook);

} // namespace engine
