#pragma once

#include <tinyxml2.h>

#include <cstddef>

// XML text scrambled behind the header "ZRN#": every byte of the text
// XORed with one constant. The scrambling operations are static; the
// document itself loads nothing.
class ZRNEncodeXML : public tinyxml2::XMLDocument {
public:
    static constexpr char kHeader[] = "ZRN#";
    static constexpr size_t kHeaderLength = 4;
    static constexpr unsigned char kScrambleByte = 0xA7;

    // For a non-null text of length n: a new buffer (delete[]) of n + 4
    // bytes, the header and the scrambled text; *outLength = n + 4.
    static void Encode(unsigned char** outBuffer, const char* text, size_t* outLength);
    static void Encode(unsigned char** outBuffer, const char* text, size_t textLength, size_t* outLength);
    // When the buffer starts with the header: unscrambles the text in place,
    // moves it to the start and zeroes the last four bytes, which end the
    // text. Anything else is left unchanged. Answers whether it decoded.
    static bool Decode(unsigned char* buffer, size_t length);

    // Loading files is not this document's business; both report success.
    bool LoadFile(const char* fileName);
    bool LoadFile(FILE* file);
};
