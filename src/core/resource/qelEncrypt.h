#pragma once

#include <cstddef>

// Files scrambled for the package end with the seven-byte marker
// "qelFile"; the bytes before it are the scrambled content.
constexpr char kQelFileMarker[] = "qelFile";
constexpr size_t kQelFileMarkerLength = sizeof kQelFileMarker - 1;
// The 32-byte key shared with the tools that prepare files.
constexpr size_t kQelFileKeyLength = 32;
extern const unsigned char kQelFileKey[kQelFileKeyLength];

// Whether the data is at least 8 bytes long and ends with the marker.
bool qelIsEncryptFile(const unsigned char* data, size_t length);
// In place: the first 256 bytes XORed with the key (index modulo the key
// length), then every byte complemented.
void qelUnEncryptMemory(unsigned char* data, size_t length, const unsigned char* key, size_t keyLength);
// The inverse of qelUnEncryptMemory, for preparing files.
void qelEncryptMemory(unsigned char* data, size_t length, const unsigned char* key, size_t keyLength);

// Unscrambles marked data in place: the length loses the marker and a zero
// byte takes the marker's first place. Plain data is left alone. Answers
// whether the data was scrambled.
bool qelUnEncryptFileData(unsigned char* data, size_t& length);
