/*
 * Sends bytes either to an AtomicFile, for a path, or straight to an open stdio file. The array
 * and single-byte writes end in the pointer form, which picks the target, and close settles the
 * result.
 */
#include "src/core/resource/FileOutputStream.h"

FileOutputStream::FileOutputStream(const char* path) {
    if (path) m_pReplacement = std::make_unique<engine::AtomicFile>(path);
}

FileOutputStream::~FileOutputStream() {
    close();
}

int FileOutputStream::close() {
    if (m_pReplacement) {
        // Taken before commit and reset, since the answer needs it: a replacement that is not open
        // gives 0, a failed commit EOF.
        const bool wasOpen = m_pReplacement->isOpen();
        const bool committed = wasOpen && m_pReplacement->commit();
        m_pReplacement.reset();
        return !wasOpen || committed ? 0 : EOF;
    }
    if (!m_pFile) return 0;
    const int result = std::fclose(m_pFile);
    // Keeps the destructor's close from closing the file twice.
    m_pFile = nullptr;
    return result;
}

void FileOutputStream::flush() {
    // A replacement is left alone here; close commits it.
    if (m_pFile) std::fflush(m_pFile);
}

void FileOutputStream::write(const DynArray& buffer, int offset, int length) {
    if (buffer.isNull() || offset < 0 || length <= 0 || length > buffer.length() - offset) return;
    write(buffer.data(), offset, length);
}

void FileOutputStream::write(const unsigned char* buffer, int offset, int length) {
    if (!buffer || offset < 0 || length <= 0) return;
    if (m_pReplacement)
        m_pReplacement->write(buffer + offset, static_cast<size_t>(length));
    else if (m_pFile)
        std::fwrite(buffer + offset, 1, static_cast<size_t>(length), m_pFile);
}

void FileOutputStream::write(int byte) {
    const unsigned char value = static_cast<unsigned char>(byte & 0xFF);
    write(&value, 0, 1);
}
