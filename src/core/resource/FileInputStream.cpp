/*
 * Reads either from memory, through m_pInner, or straight from a stdio file, through m_pFile; a
 * constructor sets at most one, and methods that read or move test m_pInner first. If neither is
 * set, after a failed load or a close, reads answer -1 while available and skip answer 0.
 */
#include "src/core/resource/FileInputStream.h"

#include "src/core/resource/ByteArrayInputStream.h"
#include "src/core/resource/DataInputStream.h"
#include "src/core/resource/ResourceFile.h"

#include <algorithm>
#include <vector>

FileInputStream::FileInputStream(const char* path) {
    std::vector<unsigned char> bytes;
    // The streams count in int, so a larger file is refused and the stream stays without data.
    if (!readResourceFile(path, bytes) || bytes.size() > static_cast<size_t>(INT32_MAX)) return;
    m_nFileSize = static_cast<long>(bytes.size());
    // The byte stream copies the vector, which ends with this constructor, and true makes the
    // DataInputStream delete that byte stream. An empty file still gets an inner stream, so
    // hasData is true.
    m_pInner = std::make_unique<DataInputStream>(
        new ByteArrayInputStream(bytes.data(), 0, static_cast<int>(bytes.size())), true);
}

FileInputStream::FileInputStream(FILE* file) : m_pFile(file) {
    if (!m_pFile) return;
    // Measures the file by going to its end, then returns to where the caller had left it.
    const long here = std::ftell(m_pFile);
    std::fseek(m_pFile, 0, SEEK_END);
    m_nFileSize = std::ftell(m_pFile);
    std::fseek(m_pFile, here, SEEK_SET);
}

FileInputStream::~FileInputStream() {
    close();
}

int FileInputStream::available() {
    if (m_pInner) return m_pInner->available();
    if (!m_pFile) return 0;
    return static_cast<int>(std::max(0L, m_nFileSize - std::ftell(m_pFile)));
}

void FileInputStream::close() {
    if (m_pFile) {
        std::fclose(m_pFile);
        // Cleared so that the destructor's close does not close the file again.
        m_pFile = nullptr;
    }
    m_pInner.reset();
}

void FileInputStream::mark(int readLimit) {
    if (m_pInner)
        m_pInner->mark(readLimit);
    else if (m_pFile)
        m_nMarkPosition = std::ftell(m_pFile);
}

// Without an earlier mark, the stdio form returns to the start of the file, wherever it stood when
// wrapped.
void FileInputStream::reset() {
    if (m_pInner)
        m_pInner->reset();
    else if (m_pFile)
        std::fseek(m_pFile, m_nMarkPosition, SEEK_SET);
}

int FileInputStream::read() {
    if (m_pInner) return m_pInner->read();
    if (!m_pFile) return -1;
    const int c = std::fgetc(m_pFile);
    return c == EOF ? -1 : c;
}

int FileInputStream::read(DynArray& buffer, int offset, int length) {
    if (offset < 0 || length < 0 || offset > buffer.length() - length) return -1;
    return read(buffer.data(), offset, length);
}

int FileInputStream::read(unsigned char* buffer, int offset, int length) {
    if (m_pInner) return m_pInner->read(buffer, offset, length);
    if (!m_pFile || !buffer || offset < 0 || length < 0) return -1;
    if (length == 0) return 0;
    const size_t n = std::fread(buffer + offset, 1, static_cast<size_t>(length), m_pFile);
    // End of file and a read error both give -1 when nothing was read; a short read answers its
    // count.
    return n == 0 ? -1 : static_cast<int>(n);
}

int64_t FileInputStream::skip(int64_t n) {
    if (m_pInner) return m_pInner->skip(n);
    if (!m_pFile || n <= 0) return 0;
    // fseek can go past the end, so the move is cut first: 100 asked with 30 left moves 30.
    const int64_t moved = std::min<int64_t>(n, available());
    std::fseek(m_pFile, static_cast<long>(moved), SEEK_CUR);
    return moved;
}
