#pragma once

#include "src/core/resource/OutputStream.h"

#include "engine/platform/AtomicFile.h"

#include <cstdio>
#include <memory>

// Writes to a file; a stream without a file ignores writes.
class FileOutputStream : public OutputStream {
public:
    // Creates or replaces the file at close: until then the old file stays
    // as it was, and a failed write or close keeps it (close answers EOF).
    explicit FileOutputStream(const char* path);
    // Takes an open file; close and the destructor close it.
    explicit FileOutputStream(FILE* file) : m_pFile(file) {}
    ~FileOutputStream() override;
    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    bool isOpen() const { return m_pFile != nullptr || (m_pReplacement && m_pReplacement->isOpen()); }
    // Closes the file once: the close result, 0 when already closed.
    int close() override;
    void flush() override;
    using OutputStream::write;
    void write(const DynArray& buffer, int offset, int length) override;
    void write(const unsigned char* buffer, int offset, int length) override;
    void write(int byte) override;

private:
    FILE* m_pFile = nullptr;
    std::unique_ptr<engine::AtomicFile> m_pReplacement;
};
