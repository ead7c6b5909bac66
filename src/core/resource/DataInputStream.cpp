/*
 * Passes stream calls to an inner stream and builds typed values from single-byte reads, highest
 * byte first. Without an inner stream, reads answer -1 and the other calls answer 0, false or do
 * nothing. readFully and skipBytes loop because one inner call may deliver less than was asked.
 */
#include "src/core/resource/DataInputStream.h"

#include <cstring>

DataInputStream::DataInputStream(InputStream* inner, bool ownsInner)
    : m_pInner(inner), m_bOwnsInner(ownsInner) {}

DataInputStream::~DataInputStream() {
    if (m_bOwnsInner) delete m_pInner;
}

int DataInputStream::available() {
    return m_pInner ? m_pInner->available() : 0;
}
void DataInputStream::close() {
    if (m_pInner) m_pInner->close();
}
void DataInputStream::mark(int readLimit) {
    if (m_pInner) m_pInner->mark(readLimit);
}
bool DataInputStream::markSupported() {
    return m_pInner && m_pInner->markSupported();
}
int DataInputStream::read() {
    return m_pInner ? m_pInner->read() : -1;
}
int DataInputStream::read(DynArray& buffer) {
    return read(buffer, 0, buffer.length());
}
int DataInputStream::read(DynArray& buffer, int offset, int length) {
    return m_pInner ? m_pInner->read(buffer, offset, length) : -1;
}
int DataInputStream::read(unsigned char* buffer, int offset, int length) {
    return m_pInner ? m_pInner->read(buffer, offset, length) : -1;
}
void DataInputStream::reset() {
    if (m_pInner) m_pInner->reset();
}
int64_t DataInputStream::skip(int64_t n) {
    return m_pInner ? m_pInner->skip(n) : 0;
}

// If 10 bytes are asked and 4 arrive, the next read asks for 6 at offset + 4. After an answer of
// -1, bytes already stored stay in the buffer and are consumed.
int DataInputStream::readFully(unsigned char* buffer, int offset, int length) {
    if (length < 0) return 0;
    int stored = 0;
    while (stored < length) {
        const int n = read(buffer, offset + stored, length - stored);
        if (n < 0) return -1;
        // A stream that stores nothing would never finish.
        if (n == 0) return -1;
        stored += n;
    }
    return length;
}

int DataInputStream::readFully(DynArray& buffer, int offset, int length) {
    if (length < 0) return 0;
    int stored = 0;
    while (stored < length) {
        const int n = read(buffer, offset + stored, length - stored);
        if (n <= 0) return -1;
        stored += n;
    }
    return length;
}

int DataInputStream::readFully(DynArray& buffer) {
    return readFully(buffer, 0, buffer.length());
}

int DataInputStream::skipBytes(int n) {
    int total = 0;
    while (total < n) {
        const int64_t skipped = skip(n - total);
        // Stops when nothing moves, which would otherwise loop forever; the answer is then less
        // than n.
        if (skipped <= 0) break;
        total += static_cast<int>(skipped);
    }
    return total;
}

bool DataInputStream::readBoolean() {
    // A missing byte is -1 and so counts as true.
    return read() != 0;
}
int DataInputStream::readByte() {
    // The mask turns the -1 of a missing byte into 255, while readUnsignedByte passes it on.
    return read() & 0xFF;
}
int DataInputStream::readUnsignedByte() {
    return read();
}

int DataInputStream::readUnsignedShort() {
    // Separate statements fix the order of the reads, which one expression would not. Bytes 0x12
    // and 0x34 give 18 * 256 + 52 = 4660.
    const int high = read();
    const int low = read();
    return high * 256 + low;
}

int DataInputStream::readShort() {
    // Narrowing to 16 bits brings the sign back: 0xFFFE is 65534 unsigned and becomes -2.
    return static_cast<int16_t>(static_cast<uint16_t>(readUnsignedShort()));
}
int DataInputStream::readChar() {
    return readShort();
}

int DataInputStream::readInt() {
    // Unsigned arithmetic: a missing byte (-1) wraps as it would in int.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) + static_cast<uint32_t>(read());
    return static_cast<int32_t>(value);
}

int64_t DataInputStream::readLong() {
    // Each half goes through uint32_t so that a negative low half does not spread its sign over
    // the high one.
    const uint64_t high = static_cast<uint32_t>(readInt());
    const uint64_t low = static_cast<uint32_t>(readInt());
    return static_cast<int64_t>((high << 32) | low);
}

float DataInputStream::readFloat() {
    const uint32_t bits = static_cast<uint32_t>(readInt());
    float value;
    // Copies the bit pattern without converting the number: 0x3F800000 becomes 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
