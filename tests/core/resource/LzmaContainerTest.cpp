/*
 * Checks the compressed container format by packing bytes, reading them back and damaging chosen
 * header fields. The tests rely on this layout: a five-byte magic, the coder properties from
 * offset 8, the decoded size at 32 and the data length at 36, both little-endian. Containers are
 * made through a file in the fixture's temporary folder and then handled in memory, where decode
 * wraps the library call and its buffer. Several tests repeat the check on files, since the file
 * functions have to agree with the buffer ones.
 */
#include "src/core/resource/LzmaContainer.h"

#include "tests/core/resource/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// The top byte is widened before its shift, because a value of 0x80 or more would not fit a signed
// int when moved up by 24 bits. The caller makes sure that four bytes exist at the offset.
uint32_t le32(const std::vector<unsigned char>& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Writes the lowest byte first: 200 becomes C8 00 00 00. An offset outside the vector throws
// through at instead of writing past its end.
void setLe32(std::vector<unsigned char>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<unsigned char>(value >> (8 * i));
}

// Decodes a container in memory; answers the bytes up to the reported length.
bool decode(const std::vector<unsigned char>& container, std::vector<unsigned char>& out) {
    unsigned char* buffer = nullptr;
    size_t length = 0;
    if (!lzma_uncompress_buffer_to_buffer(container.data(), container.size(), &buffer, &length)) {
        // A failed call leaves no buffer behind, so there is nothing to free on this path.
        EXPECT_EQ(buffer, nullptr);
        return false;
    }
    out.assign(buffer, buffer + length);
    // This reads one byte past the reported length, which the decoder has to provide so that text
    // can be used as a C string.
    EXPECT_EQ(buffer[length], 0) << "the decoded bytes end with a zero byte";
    // The decoder's buffer is released with free, not delete[].
    std::free(buffer);
    return true;
}

class LzmaContainerTest : public ::testing::Test {
protected:
    // EXPECT is used because an ASSERT returns without a value, which a function with a result
    // does not allow.
    std::vector<unsigned char> containerOf(const std::vector<unsigned char>& plain) {
        const std::string path = m_dir.file("c.bin");
        EXPECT_TRUE(lzma_compress_buffer_to_file(plain.data(), plain.size(), path.c_str()));
        return TempDir::read(path);
    }
    TempDir m_dir;
};

TEST_F(LzmaContainerTest, ShortInputIsPaddedAndReadBackExactly) {
    const std::vector<unsigned char> plain = {'a', 'b', 'c'};
    const std::vector<unsigned char> container = containerOf(plain);
    ASSERT_GE(container.size(), kLzmaContainerHeaderSize);
    // The literal contains zero bytes, so the comparison goes by length and not by string end.
    EXPECT_EQ(std::memcmp(container.data(), "ZRNC\0\0\0\0", 8), 0);
    // Three bytes are padded to 100 before compression. The header keeps both numbers, so the
    // reader can cut the 100 decoded bytes back to 3.
    EXPECT_EQ(le32(container, 32), 100u);
    EXPECT_EQ(le32(container, 36), 3u);
    for (size_t i = 40; i < 68; ++i)
        EXPECT_EQ(container[i], 0) << i;
    std::vector<unsigned char> out;
    ASSERT_TRUE(decode(container, out));
    EXPECT_EQ(out, plain);
    EXPECT_TRUE(lzma_verify_buffer(container.data(), container.size()));
}

TEST_F(LzmaContainerTest, EmptyInputReadsBackAsTheZeroPaddedBuffer) {
    const std::vector<unsigned char> container = containerOf({});
    EXPECT_EQ(le32(container, 36), 0u);
    std::vector<unsigned char> out;
    ASSERT_TRUE(decode(container, out));
    // A stored length of 0 makes the reader report the whole decoded size, so an empty input comes
    // back as 100 zero bytes and not as an empty one.
    EXPECT_EQ(out, std::vector<unsigned char>(100, 0));
}

TEST_F(LzmaContainerTest, LargeInputRoundTripsThroughFiles) {
    std::mt19937 random(7);
    std::vector<unsigned char> plain(300000);
    // Values below 16 use half of each byte, which leaves the coder something to save; full-range
    // noise would not fit, as the next test shows.
    for (auto& b : plain)
        b = static_cast<unsigned char>(random() % 16);
    const std::string source = m_dir.write("plain.bin", plain);
    const std::string packed = m_dir.file("packed.bin");
    const std::string unpacked = m_dir.file("unpacked.bin");
    ASSERT_TRUE(lzma_compress_file(source.c_str(), packed.c_str()));
    EXPECT_TRUE(lzma_is_lzma_file(packed.c_str()));
    EXPECT_TRUE(lzma_verify_file(packed.c_str()));
    ASSERT_TRUE(lzma_uncompress_file(packed.c_str(), unpacked.c_str()));
    EXPECT_EQ(TempDir::read(unpacked), plain);

    unsigned char* buffer = nullptr;
    size_t length = 0;
    // The buffer variant reads the same packed file, so both ways of unpacking are held to the
    // same bytes.
    ASSERT_TRUE(lzma_uncompress_file_to_buffer(packed.c_str(), &buffer, &length));
    EXPECT_EQ(length, plain.size());
    EXPECT_EQ(std::memcmp(buffer, plain.data(), length), 0);
    std::free(buffer);
}

TEST_F(LzmaContainerTest, CompressingCompressedDataDoesNotFitItsPaddedSize) {
    std::mt19937 random(11);
    std::vector<unsigned char> noise(5000);
    // Evenly spread random bytes do not compress, so the output gets larger than the input. The
    // file function refuses that and leaves no output file, while the buffer function accepts the
    // very same bytes.
    for (auto& b : noise)
        b = static_cast<unsigned char>(random());
    const std::string source = m_dir.write("noise.bin", noise);
    EXPECT_FALSE(lzma_compress_file(source.c_str(), m_dir.file("out.bin").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("out.bin")));
    EXPECT_TRUE(lzma_compress_buffer_to_file(noise.data(), noise.size(), m_dir.file("out2.bin").c_str()));
    EXPECT_FALSE(lzma_compress_file(m_dir.file("missing.bin").c_str(), m_dir.file("out3.bin").c_str()));
}

TEST_F(LzmaContainerTest, ChangedPayloadFailsVerification) {
    std::vector<unsigned char> container = containerOf({'h', 'e', 'l', 'l', 'o'});
    // The last byte belongs to the payload, so the magic and the sizes stay valid and the header
    // alone does not give the damage away.
    container.back() ^= 0x01;
    EXPECT_FALSE(lzma_verify_buffer(container.data(), container.size()));
    const std::string path = m_dir.write("bad.bin", container);
    EXPECT_FALSE(lzma_verify_file(path.c_str()));
}

TEST_F(LzmaContainerTest, MagicNeedsItsZeroByte) {
    std::vector<unsigned char> container = containerOf({'x'});
    // Offset 4 is the zero that ends the magic; the four letters before it stay correct and still
    // do not suffice.
    container[4] = '!';
    EXPECT_FALSE(lzma_is_lzma_buffer(container.data(), container.size()));
    EXPECT_FALSE(lzma_verify_buffer(container.data(), container.size()));
    std::vector<unsigned char> out;
    EXPECT_FALSE(decode(container, out));
    const std::string path = m_dir.write("nomagic.bin", container);
    EXPECT_FALSE(lzma_is_lzma_file(path.c_str()));
    EXPECT_FALSE(lzma_uncompress_file(path.c_str(), m_dir.file("o.bin").c_str()));
    // A null buffer is refused even when the length claims ten bytes.
    EXPECT_FALSE(lzma_is_lzma_buffer(nullptr, 10));
    EXPECT_FALSE(lzma_is_lzma_file(m_dir.file("missing").c_str()));
}

// Headers are outside input: each of these must fail cleanly.
TEST_F(LzmaContainerTest, RejectsHeadersItCannotTrust) {
    // The cases below start from this valid container and change one thing each, apart from the
    // two hand-written ones, so a failure can be traced to that change.
    const std::vector<unsigned char> good = containerOf({'a', 'b', 'c'});
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"three bytes", {'Z', 'R', 'N'}});
    cases.push_back({"magic only", {'Z', 'R', 'N', 'C', 0}});
    cases.push_back({"header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 67)});
    cases.push_back({"payload cut short", std::vector<unsigned char>(good.begin(), good.end() - 3)});
    auto huge = good;
    // A size close to 4 GiB has to be refused, not taken as the amount to decode.
    setLe32(huge, 32, 0xFFFFFFF0u);
    cases.push_back({"decoded size beyond the bound", huge});
    auto longer = good;
    // The padded size is 100, so 101 is the smallest data length that goes beyond it.
    setLe32(longer, 36, 101);
    cases.push_back({"data length beyond the decoded size", longer});
    auto bigger = good;
    // The stream decodes to 100 bytes. A claim of 200 is plausible by itself and agrees with the
    // data length of 3, so the mismatch is with the stream.
    setLe32(bigger, 32, 200);
    cases.push_back({"decoded size beyond the stream", bigger});
    auto props = good;
    // The first LZMA property byte packs three small parameters into a value below 225, so 255 is
    // out of range.
    props[8] = 0xFF;
    cases.push_back({"bad properties", props});
    for (const auto& c : cases) {
        std::vector<unsigned char> out;
        EXPECT_FALSE(decode(c.bytes, out)) << c.name;
        const std::string path = m_dir.write("case.bin", c.bytes);
        // The pointer starts as a non-null dummy, so the null check below proves that the function
        // resets it on failure. It must not be freed or read.
        unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
        size_t length = 1;
        EXPECT_FALSE(lzma_uncompress_file_to_buffer(path.c_str(), &buffer, &length)) << c.name;
        EXPECT_EQ(buffer, nullptr) << c.name;
    }
}

} // namespace
