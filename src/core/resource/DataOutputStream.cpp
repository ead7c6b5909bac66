/*
 * Splits values into bytes, highest first, and sends each to the inner stream through write(int),
 * in the order DataInputStream reads them back. Without an inner stream, writes vanish and close
 * answers 0.
 */
#include "src/core/resource/DataOutputStream.h"

#include <cstring>

int DataOutputStream::close() {
    return m_pInner ? m_pInner->close() : 0;
}
void DataOutputStream::flush() {
    if (m_pInner) m_pInner->flush();
}
void DataOutputStream::write(const DynArray& buffer) {
    if (m_pInner) m_pInner->write(buffer);
}
void DataOutputStream::write(const DynArray& buffer, int offset, int length) {
    if (m_pInner) m_pInner->write(buffer, offset, length);
}
void DataOutputStream::write(const unsigned char* buffer, int offset, int length) {
    if (m_pInner) m_pInner->write(buffer, offset, length);
}
void DataOutputStream::write(int byte) {
    if (m_pInner) m_pInner->write(byte);
}

void DataOutputStream::writeBoolean(bool value) {
    write(value ? 1 : 0);
}
void DataOutputStream::writeByte(int value) {
    write(value);
}

void DataOutputStream::writeShort(int value) {
    // Only the low 16 bits go out: -2 is written as 0xFF, 0xFE, which readShort turns back into
    // -2.
    write((value >> 8) & 0xFF);
    write(value & 0xFF);
}

void DataOutputStream::writeChar(int value) {
    writeShort(value);
}

void DataOutputStream::writeInt(int value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // The shifts 24, 16, 8 and 0 write 258 as 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8)
        write(static_cast<int>((bits >> shift) & 0xFF));
}

void DataOutputStream::writeFloat(float value) {
    uint32_t bits;
    // Writes the bits, not a rounded number: 1.0 goes out as 0x3F, 0x80, 0, 0.
    std::memcpy(&bits, &value, sizeof bits);
    writeInt(static_cast<int>(bits));
}

void DataOutputStream::writeLong(int64_t value) {
    const uint64_t bits = static_cast<uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8)
        write(static_cast<int>((bits >> shift) & 0xFF));
}
