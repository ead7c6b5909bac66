#pragma once

#include "src/core/resource/InputStream.h"

// Reads big-endian values through an inner stream. The value readers do
// not check for the end: a missing byte enters the value as -1.
class DataInputStream : public InputStream {
public:
    // ownsInner: whether this stream deletes the inner stream.
    DataInputStream(InputStream* inner, bool ownsInner);
    ~DataInputStream() override;
    DataInputStream(const DataInputStream&) = delete;
    DataInputStream& operator=(const DataInputStream&) = delete;

    int available() override;
    void close() override;
    void mark(int readLimit) override;
    bool markSupported() override;
    int read() override;
    int read(DynArray& buffer) override;
    int read(DynArray& buffer, int offset, int length) override;
    int read(unsigned char* buffer, int offset, int length) override;
    void reset() override;
    int64_t skip(int64_t n) override;

    // Reads exactly length bytes: answers length, 0 for a negative length,
    // or -1 as soon as the data ends.
    int readFully(unsigned char* buffer, int offset, int length);
    int readFully(DynArray& buffer, int offset, int length);
    int readFully(DynArray& buffer);
    int skipBytes(int n);

    bool readBoolean();
    int readByte();
    int readUnsignedByte();
    int readUnsignedShort();
    int readShort();
    int readChar();
    int readInt();
    int64_t readLong();
    float readFloat();

private:
    InputStream* m_pInner;
    bool m_bOwnsInner;
};
