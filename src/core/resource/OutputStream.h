#pragma once

#include "src/core/resource/DynArray.h"

// A sink of bytes. Bad arguments make a write do nothing.
class OutputStream {
public:
    virtual ~OutputStream() = default;

    // Answers 0, or the result of closing what the stream writes to.
    virtual int close() { return 0; }
    virtual void flush() {}
    virtual void write(const DynArray& buffer);
    // Nothing for a negative offset or length, a length of 0 or a range
    // that passes the end of the buffer.
    virtual void write(const DynArray& buffer, int offset, int length);
    // Nothing for a null pointer or a negative offset.
    virtual void write(const unsigned char* buffer, int offset, int length);
    // Writes the low 8 bits.
    virtual void write(int byte) = 0;
};
