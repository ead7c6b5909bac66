#include "src/core/resource/FileOutputStream.h"

FileOutputStream::FileOutputStream(const char* path) : m_pFile(path ? std::fopen(path, "wb") : nullptr) {}

FileOutputStream::~FileOutputStream() {
    close();
}

int FileOutputStream::close() {
    if (!m_pFile) return 0;
    const int result = std::fclose(m_pFile);
    m_pFile = nullptr;
    return result;
}

void FileOutputStream::flush() {
    if (m_pFile) std::fflush(m_pFile);
}

void FileOutputStream::write(const DynArray& buffer, int offset, int length) {
    if (buffer.isNull() || offset < 0 || length <= 0 || length > buffer.length() - offset) return;
    write(buffer.data(), offset, length);
}

void FileOutputStream::write(const unsigned char* buffer, int offset, int length) {
    if (!m_pFile || !buffer || offset < 0 || length <= 0) return;
    std::fwrite(buffer + offset, 1, static_cast<size_t>(length), m_pFile);
}

void FileOutputStream::write(int byte) {
    if (m_pFile) std::fputc(byte & 0xFF, m_pFile);
}
