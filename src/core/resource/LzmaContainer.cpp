/*
 * Packs bytes into a compressed container and unpacks them again, in memory or between files. Both
 * writers meet in compressToFile, which pads short input, compresses it, fills the header and
 * replaces the target file. The unpacking functions lead to lzma_uncompress_buffer_to_buffer,
 * which allocates nothing until parseHeader has accepted the header. The digest covers the
 * compressed payload and is compared in lzma_verify_buffer, so a caller who wants that check has
 * to ask for it separately.
 */
#include "src/core/resource/LzmaContainer.h"

#include "src/core/resource/LzmaOneCall.h"

#include "engine/platform/AtomicFile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The zero is part of the magic: text that merely begins with these four letters is not taken for
// a container.
constexpr unsigned char kMagic[5] = {'Z', 'R', 'N', 'C', 0};
// The fields take bytes 8 to 12, 16 to 31, 32 to 35 and 36 to 39. The gaps and the rest up to 68
// are written as zero and not looked at when reading.
constexpr size_t kPropsOffset = 8;
constexpr size_t kDigestOffset = 16;
constexpr size_t kDigestSize = 16;
constexpr size_t kDecodedSizeOffset = 32;
constexpr size_t kDataLengthOffset = 36;

// Encoder settings of every container.
constexpr int kLevel = 5;
constexpr unsigned kDictSize = 0x80000;
constexpr int kLc = 3, kLp = 0, kPb = 2, kFb = 32, kThreads = 1;

// A view of a parsed header: props and digest point into the container's bytes, so it must not
// outlive them.
struct Header {
    const unsigned char* props;
    const unsigned char* digest;
    uint32_t decodedSize;
    uint32_t dataLength;
};

// Assembles the value byte by byte, so neither host byte order nor alignment matters: 100, 0, 0, 0
// gives 100. The casts come before the shifts to keep the top byte out of a signed int.
uint32_t readLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void writeLE32(unsigned char* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool hasMagic(const unsigned char* bytes, size_t length) {
    return bytes && length >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

// The header of a container, checked against what a reader can trust: a
// whole header, a bounded decoded size and a data length within it.
bool parseHeader(const unsigned char* bytes, size_t length, Header& header) {
    if (length < kLzmaContainerHeaderSize || !hasMagic(bytes, length)) return false;
    header.props = bytes + kPropsOffset;
    header.digest = bytes + kDigestOffset;
    header.decodedSize = readLE32(bytes + kDecodedSizeOffset);
    header.dataLength = readLE32(bytes + kDataLengthOffset);
    // The decoded size decides the allocation and the data length is reported as the buffer's
    // length, so a data length above the decoded size would send a caller past the end.
    return header.decodedSize <= kLzmaContainerMaxDecodedSize && header.dataLength <= header.decodedSize;
}

void md5(const unsigned char* bytes, size_t length, unsigned char* digest) {
    unsigned int size = 0;
    EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr);
}

bool readWholeFile(const char* path, std::vector<unsigned char>& out) {
    if (!path) return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // A failed seek becomes size -1, which the next test turns into a failure, so the file is
    // still closed below.
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        // An empty file succeeds with an empty vector; a short read fails although out has already
        // been resized.
        ok = out.empty() || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return ok;
}

// Replaces the file as a whole: a failure leaves the old file in place.
bool writeWholeFile(const char* path, const unsigned char* a, size_t aLength, const unsigned char* b,
                    size_t bLength) {
    if (!path) return false;
    engine::AtomicFile file(path);
    if (!file.write(a, aLength)) return false;
    // The second part may be null when its length is 0, as lzma_uncompress_file passes it.
    if (bLength > 0 && !file.write(b, bLength)) return false;
    return file.commit();
}

// Compresses into a container with the given stream capacity and writes it.
bool compressToFile(const unsigned char* bytes, size_t length, size_t capacity, const char* destinationPath) {
    if (!bytes && length > 0) return false;
    // Both sizes are stored in the header as 32-bit values.
    if (length > UINT32_MAX) return false;
    unsigned char header[kLzmaContainerHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    // An input of 30 bytes gives a decoded size of 100, with 70 zeros behind the data, and a data
    // length of 30, by which a reader leaves the padding out again.
    const size_t decodedSize = std::max<size_t>(length, kLzmaContainerMinDecodedSize);
    std::vector<unsigned char> decoded(decodedSize, 0);
    if (length > 0) std::memcpy(decoded.data(), bytes, length);

    std::vector<unsigned char> stream(capacity);
    // Goes in as the capacity and comes back as the real stream size. A stream that does not fit
    // makes the call fail before anything is written.
    size_t streamLength = stream.size();
    size_t propsSize = kLzmaPropsSize;
    if (LzmaCompress(stream.data(), &streamLength, decoded.data(), decoded.size(), header + kPropsOffset,
                     &propsSize, kLevel, kDictSize, kLc, kLp, kPb, kFb, kThreads) != 0)
        return false;
    // Has to follow the compression, and hashes just the bytes produced, not the whole capacity of
    // the vector.
    md5(stream.data(), streamLength, header + kDigestOffset);
    writeLE32(header + kDecodedSizeOffset, static_cast<uint32_t>(decodedSize));
    writeLE32(header + kDataLengthOffset, static_cast<uint32_t>(length));
    return writeWholeFile(destinationPath, header, sizeof header, stream.data(), streamLength);
}

} // namespace

bool lzma_compress_buffer_to_file(const unsigned char* bytes, size_t length, const char* destinationPath) {
    // Leaves room for data that grows when compressed: 1000 bytes get 16000 + 1100 = 17100.
    const size_t capacity = static_cast<size_t>(16000.0 + 1.1 * static_cast<double>(length));
    return compressToFile(bytes, length, capacity, destinationPath);
}

bool lzma_compress_file(const char* sourcePath, const char* destinationPath) {
    std::vector<unsigned char> source;
    if (!readWholeFile(sourcePath, source)) return false;
    // The room equals the padded input: 100 bytes for a source of 40, 5000 for one of 5000.
    const size_t capacity = std::max<size_t>(source.size(), kLzmaContainerMinDecodedSize);
    return compressToFile(source.data(), source.size(), capacity, destinationPath);
}

bool lzma_uncompress_buffer_to_buffer(const unsigned char* bytes, size_t length, unsigned char** outBuffer,
                                      size_t* outLength) {
    // The outputs are reset before the first check, so an early failure leaves null and 0 behind.
    if (outBuffer) *outBuffer = nullptr;
    if (outLength) *outLength = 0;
    Header header;
    if (!outBuffer || !parseHeader(bytes, length, header)) return false;
    // One byte more for the terminating zero that text readers rely on.
    auto* decoded = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(header.decodedSize) + 1));
    if (!decoded) return false;
    size_t decodedLength = header.decodedSize;
    // Can not wrap around: parseHeader has refused lengths below the header size.
    size_t payloadLength = length - kLzmaContainerHeaderSize;
    const int result = LzmaUncompress(decoded, &decodedLength, bytes + kLzmaContainerHeaderSize,
                                      &payloadLength, header.props, kLzmaPropsSize);
    // A stream that ends before the decoded size would leave bytes unset.
    if (result != 0 || decodedLength != header.decodedSize) {
        std::free(decoded);
        return false;
    }
    decoded[header.decodedSize] = 0;
    *outBuffer = decoded;
    // With 30 bytes of data padded to 100 this reports 30; a stored data length of 0 reports the
    // full 100.
    if (outLength) *outLength = header.dataLength != 0 ? header.dataLength : header.decodedSize;
    return true;
}

bool lzma_uncompress_file_to_buffer(const char* path, unsigned char** outBuffer, size_t* outLength) {
    // Reset here as well, since a failed read returns before the buffer version gets to do it.
    if (outBuffer) *outBuffer = nullptr;
    if (outLength) *outLength = 0;
    std::vector<unsigned char> container;
    if (!readWholeFile(path, container)) return false;
    return lzma_uncompress_buffer_to_buffer(container.data(), container.size(), outBuffer, outLength);
}

bool lzma_uncompress_file(const char* sourcePath, const char* destinationPath) {
    unsigned char* decoded = nullptr;
    size_t length = 0;
    if (!lzma_uncompress_file_to_buffer(sourcePath, &decoded, &length)) return false;
    // The length is the data length, so padding zeros do not reach the file.
    const bool ok = writeWholeFile(destinationPath, decoded, length, nullptr, 0);
    std::free(decoded);
    return ok;
}

bool lzma_is_lzma_buffer(const unsigned char* bytes, size_t length) {
    return hasMagic(bytes, length);
}

bool lzma_is_lzma_file(const char* path) {
    if (!path) return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char head[sizeof kMagic];
    const size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // A file shorter than the magic gives a small n, which hasMagic refuses without comparing.
    return hasMagic(head, n);
}

bool lzma_verify_buffer(const unsigned char* bytes, size_t length) {
    if (!bytes || length < kLzmaContainerHeaderSize || !hasMagic(bytes, length)) return false;
    unsigned char digest[kDigestSize];
    // Hashes everything behind the header, so bytes missing or appended at the end change the
    // digest too.
    md5(bytes + kLzmaContainerHeaderSize, length - kLzmaContainerHeaderSize, digest);
    return std::memcmp(digest, bytes + kDigestOffset, kDigestSize) == 0;
}

bool lzma_verify_file(const char* path) {
    std::vector<unsigned char> container;
    return readWholeFile(path, container) && lzma_verify_buffer(container.data(), container.size());
}
