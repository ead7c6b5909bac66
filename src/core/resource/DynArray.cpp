/*
 * Lets array copies share one heap block through a counter that is allocated beside it. Copying
 * adds a holder, releaseBytes removes one, and the last holder frees both. The counter is a plain
 * int, so holders on different threads need outside locking.
 */
#include "src/core/resource/DynArray.h"

#include <cstring>

DynArray::DynArray() : m_nLength(-1), m_pData(nullptr), m_pRefCount(nullptr) {}

// A size of 0 gives a counter without bytes, which is empty but not null.
DynArray::DynArray(int size) : m_nLength(size > 0 ? size : 0), m_pData(nullptr), m_pRefCount(new int(1)) {
    if (m_nLength > 0) m_pData = new unsigned char[m_nLength]();
}

DynArray::DynArray(const DynArray& other)
    : m_nLength(other.m_nLength), m_pData(other.m_pData), m_pRefCount(other.m_pRefCount) {
    if (m_pRefCount) ++*m_pRefCount;
}

DynArray& DynArray::operator=(const DynArray& other) {
    if (this == &other) return *this;
    // Take the new share first: other may be held only through this array.
    if (other.m_pRefCount) ++*other.m_pRefCount;
    releaseBytes();
    m_nLength = other.m_nLength;
    m_pData = other.m_pData;
    m_pRefCount = other.m_pRefCount;
    return *this;
}

DynArray::~DynArray() {
    releaseBytes();
}

void DynArray::createNull() {
    releaseBytes();
    m_nLength = -1;
    m_pData = nullptr;
    m_pRefCount = nullptr;
}

// Leaves m_nLength as it was, so an array that lives on must set it next, as createNull and
// operator= do.
void DynArray::releaseBytes() {
    if (m_pRefCount && --*m_pRefCount == 0) {
        delete[] m_pData;
        delete m_pRefCount;
    }
    m_pData = nullptr;
    m_pRefCount = nullptr;
}

void DynArray::arraycopy(const DynArray& source, int sourceIndex, DynArray& target, int targetIndex, int n) {
    if (n <= 0 || sourceIndex < 0 || targetIndex < 0) return;
    // Subtracting n avoids overflow in index + n: with length 10 and n 4, the last valid index is
    // 6.
    if (sourceIndex > source.length() - n || targetIndex > target.length() - n) return;
    std::memmove(target.m_pData + targetIndex, source.m_pData + sourceIndex, static_cast<size_t>(n));
}
