/*
 * Builds block reads and skipping on the single-byte read, the one method a subclass has to
 * supply. The block reads check their range and then share readBytes.
 */
#include "src/core/resource/InputStream.h"

int InputStream::read(DynArray& buffer) {
    return read(buffer, 0, buffer.length());
}

int InputStream::read(DynArray& buffer, int offset, int length) {
    if (offset < 0 || length < 0 || offset > buffer.length() - length) return -1;
    return readBytes(buffer.data() + offset, length);
}

int InputStream::read(unsigned char* buffer, int offset, int length) {
    if (!buffer || offset < 0 || length < 0) return -1;
    return readBytes(buffer + offset, length);
}

// With 3 bytes left, a length of 8 stores 3 and the next call answers -1.
int InputStream::readBytes(unsigned char* target, int length) {
    if (length == 0) return 0;
    int c = read();
    if (c == -1) return -1;
    target[0] = static_cast<unsigned char>(c);
    int stored = 1;
    while (stored < length) {
        c = read();
        if (c == -1) break;
        target[stored++] = static_cast<unsigned char>(c);
    }
    return stored;
}

int64_t InputStream::skip(int64_t n) {
    int64_t skipped = 0;
    // The count is tested first, so no byte beyond n is consumed.
    while (skipped < n && read() != -1)
        ++skipped;
    return skipped;
}
