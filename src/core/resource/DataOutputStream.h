/*
 * Declares an output stream that turns numbers into bytes and hands them on at once, holding no
 * buffer of its own.
 */
#pragma once

#include "src/core/resource/OutputStream.h"

#include <cstdint>

// Writes big-endian values through an inner stream it does not own.
class DataOutputStream : public OutputStream {
public:
    explicit DataOutputStream(OutputStream* inner) : m_pInner(inner) {}

    // Closes the inner stream too, although it does not delete it.
    int close() override;
    void flush() override;
    void write(const DynArray& buffer) override;
    void write(const DynArray& buffer, int offset, int length) override;
    void write(const unsigned char* buffer, int offset, int length) override;
    void write(int byte) override;

    void writeBoolean(bool value);
    void writeByte(int value);
    void writeShort(int value);
    void writeChar(int value);
    void writeInt(int value);
    void writeFloat(float value);
    void writeLong(int64_t value);

private:
    // Must outlive this object; may be null.
    OutputStream* m_pInner;
};
