#pragma once

namespace google::protobuf::rpc {

// Formats printf-style and writes the line to the engine log.
void Logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace google::protobuf::rpc
