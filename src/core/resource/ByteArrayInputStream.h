#pragma once

#include "src/core/resource/InputStream.h"

// Reads the bytes of an array between a position and a count.
class ByteArrayInputStream : public InputStream {
public:
    // Shares the array and reads all of it.
    explicit ByteArrayInputStream(const DynArray& array);
    // Shares the array and reads from offset up to offset + length (at
    // most to its end); an offset outside the array is pinned to it.
    ByteArrayInputStream(const DynArray& array, int offset, int length);
    // Copies length bytes from data + offset and reads them.
    ByteArrayInputStream(const unsigned char* data, int offset, int length);

    using InputStream::read;
    int read() override;
    int read(DynArray& buffer, int offset, int length) override;
    int read(unsigned char* buffer, int offset, int length) override;
    int64_t skip(int64_t n) override;
    int available() override { return m_nCount - m_nPosition; }
    bool markSupported() override { return true; }
    void mark(int readLimit) override { m_nMark = m_nPosition; }
    void reset() override { m_nPosition = m_nMark; }
    void close() override {}

private:
    int copyOut(unsigned char* target, int length);

    DynArray m_array;
    int m_nPosition;
    int m_nMark;
    int m_nCount;
};
