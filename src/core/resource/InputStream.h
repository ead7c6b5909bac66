#pragma once

#include "src/core/resource/DynArray.h"

#include <cstdint>

// A source of bytes. The end of data and bad arguments are answered by -1.
class InputStream {
public:
    virtual ~InputStream() = default;

    virtual int available() { return 0; }
    virtual void close() {}
    virtual void mark(int readLimit) {}
    virtual bool markSupported() { return false; }
    // The next byte (0 to 255), or -1 at the end.
    virtual int read() = 0;
    virtual int read(DynArray& buffer);
    // Up to length bytes into buffer from offset on: the number stored, 0
    // for a length of 0, -1 at the end or for a range outside the buffer.
    virtual int read(DynArray& buffer, int offset, int length);
    virtual int read(unsigned char* buffer, int offset, int length);
    virtual void reset() {}
    // Skips up to n bytes; answers the number skipped.
    virtual int64_t skip(int64_t n);

protected:
    // The byte-by-byte block read behind both block reads.
    int readBytes(unsigned char* target, int length);
};
