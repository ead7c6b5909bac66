/*
 * Formats into a 1024-byte stack buffer, cutting text past 1023 characters, then logs it.
 */
#include "src/online/protorpc/Logf.h"

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace google::protobuf::rpc {

void Logf(const char* fmt, ...) {
    char line[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    // Passed as an argument so that percent signs in the line are not formatted again.
    engine::log("%s", line);
}

} // namespace google::protobuf::rpc
