#pragma once

namespace google::protobuf::io {

// Reads a whole file: (path, mode, size out) -> a new[] buffer the caller
// frees with delete[], or null when the file cannot be read.
using qelGetFileDataBufFunc = unsigned char* (*)(const char* path, const char* mode, unsigned long* size);

// Installs the process-wide hook through which proto files are read (null
// removes it).
void qelProtoBufSetGetFileDataBufFuc(qelGetFileDataBufFunc hook);
// The installed hook, or null.
qelGetFileDataBufFunc qelProtoBufGetGetFileDataBufFuc();

} // namespace google::protobuf::io
