#pragma once

#include <cstddef>

// The LZMA SDK's one-call interface over its encoder and decoder.
constexpr size_t kLzmaPropsSize = 5;

// Encodes src into dest (capacity *destLen, set to the stream's size) and
// writes the property bytes to outProps. Answers the SDK's result, 0 on
// success.
int LzmaCompress(unsigned char* dest, size_t* destLen, const unsigned char* src, size_t srcLen,
                 unsigned char* outProps, size_t* outPropsSize, int level, unsigned dictSize, int lc, int lp,
                 int pb, int fb, int numThreads);

// Decodes *srcLen bytes of src into dest (capacity *destLen); both sizes are
// set to what was used. Answers the SDK's result, 0 on success.
int LzmaUncompress(unsigned char* dest, size_t* destLen, const unsigned char* src, size_t* srcLen,
                   const unsigned char* props, size_t propsSize);
