/*
 * Appends bytes to a DynArray whose length is the capacity, while m_nCount says how many are
 * written. Both writes call grow before they store, and the results are cut to the count.
 */
#include "src/core/resource/ByteArrayOutputStream.h"

#include <algorithm>
#include <cstring>

ByteArrayOutputStream::ByteArrayOutputStream() : ByteArrayOutputStream(32) {}

ByteArrayOutputStream::ByteArrayOutputStream(int size) : m_array(size), m_nCount(0), m_bClosed(false) {}

void ByteArrayOutputStream::grow(int needed) {
    const int capacity = m_array.length();
    if (needed <= capacity) return;
    // From a capacity of 32, 33 needed bytes give 64 and 100 give 100. Taking the larger also gets
    // a capacity of 0 off the ground.
    DynArray larger(std::max(capacity * 2, needed));
    if (m_nCount > 0) std::memcpy(larger.data(), m_array.data(), static_cast<size_t>(m_nCount));
    m_array = larger;
}

void ByteArrayOutputStream::write(int byte) {
    grow(m_nCount + 1);
    m_array[m_nCount++] = static_cast<unsigned char>(byte & 0xFF);
}

void ByteArrayOutputStream::write(const DynArray& buffer, int offset, int length) {
    if (offset < 0 || offset > buffer.length() || length <= 0 || length > buffer.length() - offset) return;
    // The buffer may be this stream's own array: keep it alive while growing.
    const DynArray source = buffer;
    grow(m_nCount + length);
    std::memmove(m_array.data() + m_nCount, source.data() + offset, static_cast<size_t>(length));
    m_nCount += length;
}

int ByteArrayOutputStream::close() {
    m_bClosed = true;
    return 0;
}

DynArray ByteArrayOutputStream::toByteArray() const {
    // A full array can be shared because the next append must grow into a new one; only a reset
    // lets later writes reach the shared bytes.
    if (m_bClosed && m_nCount == m_array.length()) return m_array;
    DynArray copy(m_nCount);
    if (m_nCount > 0) std::memcpy(copy.data(), m_array.data(), static_cast<size_t>(m_nCount));
    return copy;
}

std::string ByteArrayOutputStream::toString() const {
    return std::string(reinterpret_cast<const char*>(m_array.data()), static_cast<size_t>(m_nCount));
}
