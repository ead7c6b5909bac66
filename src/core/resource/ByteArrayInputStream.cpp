/*
 * Serves bytes from a DynArray between two absolute indexes: m_nPosition is the next byte and
 * m_nCount is one past the last, not a length. The constructors fix that range, and reads and
 * skips move the position forward until it meets the count.
 */
#include "src/core/resource/ByteArrayInputStream.h"

#include <algorithm>
#include <cstring>

namespace {
// The null array has length -1; taking it as 0 makes its stream empty.
int arrayLength(const DynArray& array) {
    return array.length() > 0 ? array.length() : 0;
}
} // namespace

ByteArrayInputStream::ByteArrayInputStream(const DynArray& array)
    : m_array(array), m_nPosition(0), m_nMark(0), m_nCount(arrayLength(array)) {}

ByteArrayInputStream::ByteArrayInputStream(const DynArray& array, int offset, int length) : m_array(array) {
    const int size = arrayLength(array);
    m_nPosition = std::clamp(offset, 0, size);
    m_nMark = m_nPosition;
    // Added in 64 bits, so a huge length cannot overflow. With 10 bytes, offset 4 and length 3 end
    // at 7, while length 20 ends at 10.
    const int64_t end = static_cast<int64_t>(m_nPosition) + std::max(length, 0);
    m_nCount = static_cast<int>(std::min<int64_t>(end, size));
}

ByteArrayInputStream::ByteArrayInputStream(const unsigned char* data, int offset, int length)
    : m_array(data && offset >= 0 && length > 0 ? length : 0), m_nPosition(0), m_nMark(0) {
    // The copy starts at index 0 of its own array, so the caller may free data afterwards.
    m_nCount = arrayLength(m_array);
    if (m_nCount > 0) std::memcpy(m_array.data(), data + offset, static_cast<size_t>(m_nCount));
}

int ByteArrayInputStream::read() {
    if (m_nPosition >= m_nCount) return -1;
    return m_array[m_nPosition++];
}

int ByteArrayInputStream::read(DynArray& buffer, int offset, int length) {
    if (offset < 0 || offset > buffer.length() || length < 0 || length > buffer.length() - offset) return -1;
    return copyOut(buffer.data() + offset, length);
}

int ByteArrayInputStream::read(unsigned char* buffer, int offset, int length) {
    if (!buffer || offset < 0 || length < 0) return -1;
    return copyOut(buffer + offset, length);
}

// At the end this answers -1 even for a length of 0. With 3 bytes left, a length of 8 copies 3.
int ByteArrayInputStream::copyOut(unsigned char* target, int length) {
    if (m_nPosition >= m_nCount) return -1;
    const int n = std::min(length, m_nCount - m_nPosition);
    if (n <= 0) return 0;
    // The target may be this stream's own array.
    std::memmove(target, m_array.data() + m_nPosition, static_cast<size_t>(n));
    m_nPosition += n;
    return n;
}

int64_t ByteArrayInputStream::skip(int64_t n) {
    if (n <= 0) return 0;
    const int64_t moved = std::min<int64_t>(n, m_nCount - m_nPosition);
    m_nPosition += static_cast<int>(moved);
    return moved;
}
