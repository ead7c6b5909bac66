#pragma once

#include "src/core/resource/Nullable.h"

// A reference-counted byte array: copies share the bytes. The null array
// has length -1 and no bytes.
class DynArray : public Nullable {
public:
    // The null array.
    DynArray();
    // size bytes (none for a size of 0 or less), zeroed, count 1.
    explicit DynArray(int size);
    DynArray(const DynArray& other);
    DynArray& operator=(const DynArray& other);
    ~DynArray() override;

    bool isNull() const override { return m_nLength < 0; }
    using Nullable::operator==;
    using Nullable::operator!=;
    void createNull() override;

    int length() const { return m_nLength; }
    unsigned char* data() { return m_pData; }
    const unsigned char* data() const { return m_pData; }
    unsigned char& operator[](int index) { return m_pData[index]; }
    unsigned char operator[](int index) const { return m_pData[index]; }
    // Whether both share the same bytes.
    bool sharesWith(const DynArray& other) const { return m_pData != nullptr && m_pData == other.m_pData; }

    // Copies n bytes; overlapping ranges of one array are copied as if
    // through a temporary. Ranges outside either array copy nothing.
    static void arraycopy(const DynArray& source, int sourceIndex, DynArray& target, int targetIndex, int n);

private:
    void releaseBytes();

    int m_nLength;
    unsigned char* m_pData;
    int* m_pRefCount;
};
