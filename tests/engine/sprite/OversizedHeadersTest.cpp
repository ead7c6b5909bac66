// Pictures and compressed textures whose headers ask for more than the
// limits on outside input are refused from the header.

#include "SheetFixture.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/TexturePVR.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

void putBE32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// A PNG signature and IHDR chunk (8-bit RGBA) of the given size, nothing more.
std::string pngHeader(uint32_t width, uint32_t height) {
    std::string chunk = "IHDR";
    putBE32(chunk, width);
    putBE32(chunk, height);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    putBE32(png, 13);
    png += chunk;
    putBE32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
    return png;
}

// A real 8 x 8 JPEG whose frame header is changed to claim width x height.
std::string jpegClaiming(const std::string& dir, uint16_t width, uint16_t height) {
    std::vector<unsigned char> rgb(8 * 8 * 3, 128);
    Image small;
    small.initWithRawData(rgb.data(), 8, 8, 3);
    const std::string path = dir + "/small.jpg";
    EXPECT_TRUE(small.saveToFile(path));
    std::ifstream in(path, std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && static_cast<unsigned char>(jpeg[i + 1]) == 0xC0) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// A CCZ container ("CCZ!", zlib, the stated length) around a zlib stream.
std::string ccz(uint32_t statedLength, const std::string& plain) {
    uLongf packedSize = compressBound(plain.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    packed.resize(packedSize);
    std::string out = "CCZ!";
    out += std::string(8, '\0');
    putBE32(out, statedLength);
    return out + packed;
}

TEST(OversizedHeadersTest, PicturesBeyondThePixelLimitAreRefused) {
    const std::string dir = test::makeTempDir("oversized");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"square png", pngHeader(8192, 8192)},
        {"long png", pngHeader(limits::kMaxImageSide + 1, 1)},
        {"square jpeg", jpegClaiming(dir, 8192, 8192)},
        {"long jpeg", jpegClaiming(dir, 60000, 16)},
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                             c.bytes.size(), Image::Format::Unknown, c.name))
            << c.name;
        EXPECT_TRUE(image.getData().empty()) << c.name;
    }
    // Within the limits the same kind of file decodes.
    Image fine;
    const std::string jpeg = jpegClaiming(dir, 8, 8);
    EXPECT_TRUE(fine.initWithImageData(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size()));
}

TEST(OversizedHeadersTest, CompressedTexturesBeyondTheLimitAreRefusedUnread) {
    std::string lines;
    LogHook old = setLogHook([&lines](const char* line) { lines += line; });
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // 1 GiB claimed by a stream of a few bytes.
        {"claims more than its stream holds", ccz(1u << 30, "tiny")},
        // A stream that would really give more than the limit.
        {"beyond the limit", ccz(limits::kMaxFileBytes + 1, std::string(limits::kMaxFileBytes + 1, '\0'))},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out;
        EXPECT_FALSE(TexturePVR::inflateCCZ(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                            c.bytes.size(), out))
            << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    setLogHook(old);
    EXPECT_NE(lines.find("refused a compressed texture"), std::string::npos);
    std::vector<unsigned char> out;
    const std::string fine = ccz(5, "hello");
    EXPECT_TRUE(
        TexturePVR::inflateCCZ(reinterpret_cast<const unsigned char*>(fine.data()), fine.size(), out));
}

} // namespace
} // namespace engine
