#pragma once

#include "engine/base/InputLimits.h"

#include <cstddef>
#include <cstdint>

// The compressed container: a 68-byte header (magic "ZRNC" and a zero
// byte, LZMA properties, MD5 of the payload, decoded size, data length)
// followed by a raw LZMA stream. Inputs shorter than 100 bytes are padded
// with zeros to 100 before compression. Buffers handed out are allocated
// with malloc (free them with free) and carry one zero byte after the
// decoded bytes. Nothing here logs; failures answer false.

constexpr size_t kLzmaContainerHeaderSize = 68;
constexpr uint32_t kLzmaContainerMinDecodedSize = 100;
// Largest decoded size a reader accepts from a header.
constexpr uint32_t kLzmaContainerMaxDecodedSize = engine::limits::kMaxFileBytes;

bool lzma_compress_buffer_to_file(const unsigned char* bytes, size_t length, const char* destinationPath);
// Fails when the stream would not fit in the padded size of the file.
bool lzma_compress_file(const char* sourcePath, const char* destinationPath);
bool lzma_uncompress_file(const char* sourcePath, const char* destinationPath);

// Decodes a container in memory into a new buffer; *outLength is the data
// length (the decoded size when the header stores 0). On failure *outBuffer
// is null. The payload digest is not checked here.
bool lzma_uncompress_buffer_to_buffer(const unsigned char* bytes, size_t length, unsigned char** outBuffer,
                                      size_t* outLength);
bool lzma_uncompress_file_to_buffer(const char* path, unsigned char** outBuffer, size_t* outLength);

// Whether the data starts with the magic and its zero byte.
bool lzma_is_lzma_file(const char* path);
bool lzma_is_lzma_buffer(const unsigned char* bytes, size_t length);

// Whether the data is a container whose payload digest matches its header.
bool lzma_verify_file(const char* path);
bool lzma_verify_buffer(const unsigned char* bytes, size_t length);
