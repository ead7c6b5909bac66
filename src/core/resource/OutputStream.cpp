/*
 * Breaks writes of buffers and ranges down into calls of the single-byte write that a subclass
 * supplies, lowest index first.
 */
#include "src/core/resource/OutputStream.h"

void OutputStream::write(const DynArray& buffer) {
    write(buffer, 0, buffer.length());
}

void OutputStream::write(const DynArray& buffer, int offset, int length) {
    // Subtracting avoids an overflow of offset + length: in a buffer of 10, offset 8 with length 3
    // is refused because 3 > 2.
    if (offset < 0 || offset > buffer.length() || length <= 0 || length > buffer.length() - offset) return;
    for (int i = 0; i < length; ++i)
        write(static_cast<int>(buffer[offset + i]));
}

void OutputStream::write(const unsigned char* buffer, int offset, int length) {
    if (!buffer || offset < 0) return;
    for (int i = 0; i < length; ++i)
        write(static_cast<int>(buffer[offset + i]));
}
