/*
 * XORs text with one constant behind a four-byte header and undoes it in place. XOR is its own
 * inverse, so Decode needs no key or state from Encode.
 */
#include "src/core/resource/ZRNEncodeXML.h"

#include <cstring>

void ZRNEncodeXML::Encode(unsigned char** outBuffer, const char* text, size_t* outLength) {
    Encode(outBuffer, text, text ? std::strlen(text) : 0, outLength);
}

void ZRNEncodeXML::Encode(unsigned char** outBuffer, const char* text, size_t textLength, size_t* outLength) {
    if (!outBuffer) return;
    *outBuffer = nullptr;
    if (outLength) *outLength = 0;
    if (!text) return;
    auto* buffer = new unsigned char[textLength + kHeaderLength];
    std::memcpy(buffer, kHeader, kHeaderLength);
    for (size_t i = 0; i < textLength; ++i)
        buffer[kHeaderLength + i] = static_cast<unsigned char>(text[i]) ^ kScrambleByte;
    *outBuffer = buffer;
    if (outLength) *outLength = textLength + kHeaderLength;
}

bool ZRNEncodeXML::Decode(unsigned char* buffer, size_t length) {
    if (!buffer || length < kHeaderLength || std::memcmp(buffer, kHeader, kHeaderLength) != 0) return false;
    const size_t textLength = length - kHeaderLength;
    // The ranges overlap, so the loop must run forward: buffer[4] is read at i = 0 before it is
    // overwritten at i = 4.
    for (size_t i = 0; i < textLength; ++i)
        buffer[i] = buffer[kHeaderLength + i] ^ kScrambleByte;
    // A length of 10 leaves 6 text bytes and zeroes bytes 6 to 9.
    std::memset(buffer + textLength, 0, kHeaderLength);
    return true;
}

bool ZRNEncodeXML::LoadFile(const char*) {
    return true;
}
bool ZRNEncodeXML::LoadFile(FILE*) {
    return true;
}
