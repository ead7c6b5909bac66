#pragma once

#include "src/core/resource/OutputStream.h"

#include <string>

// Collects written bytes in an array that doubles when full.
class ByteArrayOutputStream : public OutputStream {
public:
    ByteArrayOutputStream();
    explicit ByteArrayOutputStream(int size);

    using OutputStream::write;
    void write(int byte) override;
    void write(const DynArray& buffer, int offset, int length) override;
    // Marks the stream closed; writing stays possible.
    int close() override;

    void reset() { m_nCount = 0; }
    int size() const { return m_nCount; }
    int capacity() const { return m_array.length(); }
    // The stream's own array when closed and full, else a copy of the
    // bytes written.
    DynArray toByteArray() const;
    std::string toString() const;

private:
    void grow(int needed);

    DynArray m_array;
    int m_nCount;
    bool m_bClosed;
};
