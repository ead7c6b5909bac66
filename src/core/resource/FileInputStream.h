#pragma once

#include "src/core/resource/InputStream.h"

#include <cstdio>
#include <memory>

class DataInputStream;

// Reads a file. The path form reads the whole file at once through the
// file utilities and serves it from memory; the stdio form reads an open
// file directly.
class FileInputStream : public InputStream {
public:
    explicit FileInputStream(const char* path);
    // Wraps an open file without opening anything; close closes it.
    explicit FileInputStream(FILE* file);
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    // Whether the stream has a file or bytes to read.
    bool hasData() const { return m_pFile || m_pInner; }

    int available() override;
    void close() override;
    void mark(int readLimit) override;
    bool markSupported() override { return true; }
    using InputStream::read;
    int read() override;
    int read(DynArray& buffer, int offset, int length) override;
    int read(unsigned char* buffer, int offset, int length) override;
    void reset() override;
    int64_t skip(int64_t n) override;

private:
    FILE* m_pFile = nullptr;
    long m_nMarkPosition = 0;
    long m_nFileSize = 0;
    std::unique_ptr<DataInputStream> m_pInner;
};
