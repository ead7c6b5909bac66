/*
 * Scrambles content by complementing all of it and XORing its start with a repeating key, and
 * recognises scrambled files by a marker at their end. The file entry checks the marker, drops it
 * from the length and hands the rest to the in-memory routine.
 */
#include "src/core/resource/qelEncrypt.h"

#include <cstring>

const unsigned char kQelFileKey[kQelFileKeyLength] = {
    0x51, 0x9e, 0x3b, 0xc4, 0x07, 0x6a, 0xd2, 0x1f, 0x88, 0x2d, 0xf5, 0x40, 0xb7, 0x63, 0x0c, 0xe9,
    0x94, 0x5e, 0x27, 0xaa, 0x71, 0x18, 0xcf, 0x36, 0xeb, 0x82, 0x4d, 0xb0, 0x15, 0x7c, 0xd9, 0x60,
};

namespace {
// Only the first bytes of the content are keyed.
constexpr size_t kKeyedLength = 256;

void applyKey(unsigned char* data, size_t length, const unsigned char* key, size_t keyLength) {
    // Without a key the XOR is skipped, which also avoids a modulo by zero; the complement still
    // applies.
    if (!key || keyLength == 0) return;
    // Of 300 bytes, 256 are keyed and the last 44 are just complemented.
    const size_t keyed = length < kKeyedLength ? length : kKeyedLength;
    for (size_t i = 0; i < keyed; ++i)
        data[i] ^= key[i % keyLength];
}

void complement(unsigned char* data, size_t length) {
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<unsigned char>(~data[i]);
}
} // namespace

bool qelIsEncryptFile(const unsigned char* data, size_t length) {
    // The length test comes first so that the subtraction cannot point before the data.
    return data && length >= kQelFileMarkerLength + 1 &&
           std::memcmp(data + length - kQelFileMarkerLength, kQelFileMarker, kQelFileMarkerLength) == 0;
}

void qelUnEncryptMemory(unsigned char* data, size_t length, const unsigned char* key, size_t keyLength) {
    if (!data) return;
    applyKey(data, length, key, keyLength);
    complement(data, length);
}

void qelEncryptMemory(unsigned char* data, size_t length, const unsigned char* key, size_t keyLength) {
    if (!data) return;
    complement(data, length);
    applyKey(data, length, key, keyLength);
}

bool qelUnEncryptFileData(unsigned char* data, size_t& length) {
    if (!qelIsEncryptFile(data, length)) return false;
    length -= kQelFileMarkerLength;
    qelUnEncryptMemory(data, length, kQelFileKey, kQelFileKeyLength);
    // Still inside the buffer, since the marker's bytes follow the content: length 8 becomes 1 and
    // byte 1 is zeroed.
    data[length] = 0;
    return true;
}
