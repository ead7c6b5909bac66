/*
 * Checks the byte streams, in memory and on file, against literal byte sequences. Input cases wrap
 * an array in a ByteArrayInputStream and decode it through a DataInputStream; output cases encode
 * into a ByteArrayOutputStream and compare the collected bytes, and one test joins both
 * directions. The streams build on DynArray, whose copies share one buffer, so several tests
 * depend on who shares storage with whom. Bad ranges and the end of data are reported by return
 * values or ignored, and the tests pin down which.
 */
#include "src/core/resource/ByteArrayInputStream.h"
#include "src/core/resource/ByteArrayOutputStream.h"
#include "src/core/resource/DataInputStream.h"
#include "src/core/resource/DataOutputStream.h"
#include "src/core/resource/FileOutputStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

DynArray arrayOf(const std::vector<unsigned char>& bytes) {
    DynArray array(static_cast<int>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        array[static_cast<int>(i)] = bytes[i];
    return array;
}

// The local array keeps the bytes alive while they are copied. Calling toByteArray() once for each
// pointer could give two unrelated buffers, as an open stream hands out a new copy per call.
std::vector<unsigned char> bytesOf(const ByteArrayOutputStream& out) {
    const DynArray array = out.toByteArray();
    return std::vector<unsigned char>(array.data(), array.data() + array.length());
}

// Results are widened to 64 bits, so signed and unsigned readers of the same bytes stay
// distinguishable: FF FE is -2 as a short and 65534 as an unsigned short.
struct ReadCase {
    const char* name;
    std::vector<unsigned char> bytes;
    std::function<int64_t(DataInputStream&)> read;
    int64_t expected;
};

TEST(DataInputStreamTest, ReadsBigEndianValues) {
    // The short cases show that bytes are added, not or-ed, with a missing byte counting as -1: 00
    // 00 01 gives 0x100 - 1 = 255, and an empty unsigned short gives -256 - 1 = -257. In readLong
    // the low half counts as unsigned: 1 and 0x80000000 make 0x180000000, where a sign-extended
    // low half would give 0x80000000.
    const std::vector<ReadCase> cases = {
        {"readInt", {0x12, 0x34, 0x56, 0x78}, [](DataInputStream& s) { return s.readInt(); }, 0x12345678},
        {"readShort negative", {0xFF, 0xFE}, [](DataInputStream& s) { return s.readShort(); }, -2},
        {"readUnsignedShort", {0xFF, 0xFE}, [](DataInputStream& s) { return s.readUnsignedShort(); }, 65534},
        {"readChar", {0x80, 0x00}, [](DataInputStream& s) { return s.readChar(); }, -32768},
        {"readLong",
         {0, 0, 0, 1, 0x80, 0, 0, 0},
         [](DataInputStream& s) { return s.readLong(); },
         0x180000000LL},
        {"readLong negative low half",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
         [](DataInputStream& s) { return s.readLong(); },
         -2},
        {"readBoolean", {2}, [](DataInputStream& s) { return s.readBoolean() ? 1 : 0; }, 1},
        {"readByte", {0xF0}, [](DataInputStream& s) { return s.readByte(); }, 0xF0},
        // At the end of data the readers take the missing byte as -1.
        {"readByte at the end", {}, [](DataInputStream& s) { return s.readByte(); }, 255},
        {"readUnsignedByte at the end", {}, [](DataInputStream& s) { return s.readUnsignedByte(); }, -1},
        {"readInt with one byte missing",
         {0x00, 0x00, 0x01},
         [](DataInputStream& s) { return s.readInt(); },
         0x100 - 1},
        {"readUnsignedShort at the end", {}, [](DataInputStream& s) { return s.readUnsignedShort(); }, -257},
    };
    for (const auto& c : cases) {
        // Passing true hands the inner stream to the reader, which deletes it, so each case starts
        // on a fresh one.
        DataInputStream in(new ByteArrayInputStream(arrayOf(c.bytes)), true);
        EXPECT_EQ(c.read(in), c.expected) << c.name;
    }
}

TEST(DataInputStreamTest, ReadFloatTakesTheBitPattern) {
    DataInputStream in(new ByteArrayInputStream(arrayOf({0x3F, 0xC0, 0x00, 0x00})), true);
    // 0x3FC00000 has exponent 127, which means a factor of 1, and the top fraction bit set, which
    // adds a half. 1.5 is exact in binary, so plain equality is enough.
    EXPECT_EQ(in.readFloat(), 1.5f);
}

TEST(DataInputStreamTest, ReadFullyStopsAtTheEnd) {
    DataInputStream in(new ByteArrayInputStream(arrayOf({1, 2, 3})), true);
    unsigned char buffer[8] = {};
    EXPECT_EQ(in.readFully(buffer, 1, 2), 2);
    EXPECT_EQ(buffer[1], 1);
    EXPECT_EQ(buffer[2], 2);
    // One byte is left but two are asked for, so the answer is -1 and not a partial count. A
    // negative length reads nothing and answers 0.
    EXPECT_EQ(in.readFully(buffer, 0, 2), -1);
    EXPECT_EQ(in.readFully(buffer, 0, -1), 0);
}

TEST(DataInputStreamTest, SkipBytesAnswersWhatWasSkipped) {
    DataInputStream in(new ByteArrayInputStream(arrayOf({1, 2, 3, 4})), true);
    EXPECT_EQ(in.skipBytes(3), 3);
    EXPECT_EQ(in.skipBytes(3), 1);
    EXPECT_EQ(in.read(), -1);
}

// The inner block destroys the outer stream first. The read after it yields 8, not 7, because the
// outer one advanced the position of the inner stream itself.
TEST(DataInputStreamTest, NotOwningLeavesTheInnerStreamAlive) {
    ByteArrayInputStream inner(arrayOf({7, 8}));
    {
        DataInputStream outer(&inner, false);
        EXPECT_EQ(outer.read(), 7);
    }
    EXPECT_EQ(inner.read(), 8);
}

// After 2 of 5 bytes, a skip of 10 is cut to the 3 that remain. A negative count moves nothing, so
// skip cannot go backwards.
TEST(ByteArrayInputStreamTest, SkipStopsAtTheCount) {
    ByteArrayInputStream in(arrayOf({1, 2, 3, 4, 5}));
    ASSERT_EQ(in.skip(2), 2);
    EXPECT_EQ(in.skip(10), 3);
    EXPECT_EQ(in.available(), 0);
    EXPECT_EQ(in.skip(10), 0);
    EXPECT_EQ(in.skip(-4), 0);
}

// The target holds 6 bytes. Offset 2 with count 5 would end at 7 and is refused, as is offset 7
// even with count 0, while offset 6 with count 0 is still allowed. Refused reads consume nothing,
// hence 8 still available. Later, 6 bytes asked with 4 left give 4, and then -1.
TEST(ByteArrayInputStreamTest, BlockReadChecksTheTargetRange) {
    ByteArrayInputStream in(arrayOf({1, 2, 3, 4, 5, 6, 7, 8}));
    DynArray target(6);
    EXPECT_EQ(in.read(target, 2, 5), -1);
    EXPECT_EQ(in.read(target, -1, 1), -1);
    EXPECT_EQ(in.read(target, 7, 0), -1);
    EXPECT_EQ(in.available(), 8);
    EXPECT_EQ(in.read(target, 6, 0), 0);
    EXPECT_EQ(in.read(target, 2, 4), 4);
    EXPECT_EQ(target[2], 1);
    EXPECT_EQ(target[5], 4);
    EXPECT_EQ(in.read(target, 0, 6), 4);
    EXPECT_EQ(in.read(target, 0, 6), -1);
}

// The stream shares the buffer of array, so this read moves bytes within one block: positions 1 to
// 4 go to 0 to 3, turning 1 2 3 4 5 into 2 3 4 5 5. The copy has to cope with that overlap.
TEST(ByteArrayInputStreamTest, ReadsIntoItsOwnArray) {
    DynArray array = arrayOf({1, 2, 3, 4, 5});
    ByteArrayInputStream in(array);
    ASSERT_EQ(in.skip(1), 1);
    EXPECT_EQ(in.read(array, 0, 4), 4);
    EXPECT_EQ(array[0], 2);
    EXPECT_EQ(array[3], 5);
}

// Arguments are offset and count. A count of 100 from offset 2 is cut to the 2 bytes left, an
// offset past the end gives an empty stream, and a negative offset starts at the first byte.
TEST(ByteArrayInputStreamTest, SubRangeIsPinnedToTheArray) {
    const DynArray array = arrayOf({1, 2, 3, 4});
    ByteArrayInputStream middle(array, 1, 2);
    EXPECT_EQ(middle.available(), 2);
    EXPECT_EQ(middle.read(), 2);
    ByteArrayInputStream longer(array, 2, 100);
    EXPECT_EQ(longer.available(), 2);
    ByteArrayInputStream outside(array, 9, 3);
    EXPECT_EQ(outside.available(), 0);
    EXPECT_EQ(outside.read(), -1);
    ByteArrayInputStream negative(array, -3, 2);
    EXPECT_EQ(negative.read(), 1);
}

TEST(ByteArrayInputStreamTest, MarkAndReset) {
    const unsigned char raw[] = {9, 1, 2, 3};
    ByteArrayInputStream in(raw, 1, 3);
    EXPECT_TRUE(in.markSupported());
    EXPECT_EQ(in.read(), 1);
    // The 0 does not limit how far reading may go on: one more byte is read and reset still
    // returns to the mark.
    in.mark(0);
    EXPECT_EQ(in.read(), 2);
    in.reset();
    EXPECT_EQ(in.read(), 2);
}

TEST(DataOutputStreamTest, WritesBigEndianValues) {
    ByteArrayOutputStream bytes;
    DataOutputStream out(&bytes);
    out.writeLong(1);
    out.writeShort(-2);
    out.writeInt(0x12345678);
    out.writeFloat(1.5f);
    out.writeBoolean(true);
    // Writes just the low 8 bits, so 0x1FF becomes the final FF of the expected bytes.
    out.writeByte(0x1FF);
    const std::vector<unsigned char> expected = {0,    0,    0,    0,    0,    0,    0, 1, 0xFF, 0xFE,
                                                 0x12, 0x34, 0x56, 0x78, 0x3F, 0xC0, 0, 0, 1,    0xFF};
    EXPECT_EQ(bytesOf(bytes), expected);
}

TEST(DataOutputStreamTest, RoundTripsThroughTheInputStream) {
    ByteArrayOutputStream bytes;
    DataOutputStream out(&bytes);
    out.writeLong(-1234567890123LL);
    out.writeInt(-7);
    DataInputStream in(new ByteArrayInputStream(bytes.toByteArray()), true);
    EXPECT_EQ(in.readLong(), -1234567890123LL);
    EXPECT_EQ(in.readInt(), -7);
    // The end comes right after the 8 and 4 bytes of the two values, so nothing extra was written.
    EXPECT_EQ(in.read(), -1);
}

// The first 32 bytes fit without growth, and the next doubles the capacity to 64. Adding 100 to
// the 33 held needs 133, more than twice 64, so the capacity becomes exactly that. The last write
// asks for bytes 50 to 100 of an array of 100 and is ignored, leaving the size as it was.
TEST(ByteArrayOutputStreamTest, GrowsByDoubling) {
    ByteArrayOutputStream out;
    for (int i = 0; i < 32; ++i)
        out.write(i);
    EXPECT_EQ(out.capacity(), 32);
    out.write(32);
    EXPECT_EQ(out.capacity(), 64);
    EXPECT_EQ(out.size(), 33);
    DynArray big(100);
    out.write(big, 0, 100);
    EXPECT_EQ(out.capacity(), 133);
    out.write(big, 50, 51);
    EXPECT_EQ(out.size(), 133);
}

// Sharing the buffer avoids a copy but needs both conditions. At capacity 2 with 2 bytes the
// stream is full but still open, so each call copies. After growing to 4 with 4 bytes and closing,
// calls share. A later write is still accepted; it grows the buffer to 8 for 5 bytes, so calls
// copy again.
TEST(ByteArrayOutputStreamTest, ToByteArraySharesOnlyWhenClosedAndFull) {
    ByteArrayOutputStream out(2);
    out.write(1);
    out.write(2);
    DynArray open = out.toByteArray();
    EXPECT_FALSE(open.sharesWith(out.toByteArray()));
    out.write(open, 0, 2);
    EXPECT_EQ(out.capacity(), 4);
    out.close();
    const DynArray first = out.toByteArray();
    EXPECT_TRUE(first.sharesWith(out.toByteArray()));
    out.write(3);
    EXPECT_EQ(out.capacity(), 8);
    EXPECT_FALSE(first.sharesWith(out.toByteArray()));
    EXPECT_EQ(out.toString(), std::string("\x01\x02\x01\x02\x03", 5));
    out.reset();
    EXPECT_EQ(out.size(), 0);
}

// Length -1 sets a null array apart from one of length 0. createNull lets go of the shared buffer
// through b alone, so a keeps its bytes, and assigning a null array to itself must leave it null.
TEST(DynArrayTest, CopiesShareAndNullHasNoBytes) {
    DynArray a(4);
    a[0] = 5;
    DynArray b;
    EXPECT_TRUE(b == Null);
    EXPECT_EQ(b.length(), -1);
    b = a;
    EXPECT_TRUE(b != Null);
    EXPECT_TRUE(a.sharesWith(b));
    b.createNull();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(a[0], 5);
    b = b;
    EXPECT_TRUE(b.isNull());
}

// The first copy moves bytes up within one array; copying in plain ascending order would overwrite
// the source and give 1 1 1 1 1. The second moves them down. The last two, a source range ending
// at 6 of 5 and a null source, must change nothing, so a[0] stays 2.
TEST(DynArrayTest, ArrayCopyHandlesOverlapAndBadRanges) {
    DynArray a = arrayOf({1, 2, 3, 4, 5});
    DynArray::arraycopy(a, 0, a, 1, 4);
    EXPECT_EQ(std::vector<unsigned char>(a.data(), a.data() + 5),
              (std::vector<unsigned char>{1, 1, 2, 3, 4}));
    DynArray::arraycopy(a, 2, a, 0, 3);
    EXPECT_EQ(std::vector<unsigned char>(a.data(), a.data() + 5),
              (std::vector<unsigned char>{2, 3, 4, 3, 4}));
    DynArray::arraycopy(a, 3, a, 0, 3);
    DynArray nothing;
    DynArray::arraycopy(nothing, 0, a, 0, 1);
    EXPECT_EQ(a[0], 2);
}

class FileOutputStreamTest : public ::testing::Test {
protected:
    std::filesystem::path m_path =
        std::filesystem::temp_directory_path() / ("vek2_fos_" + std::to_string(::getpid()) + ".bin");
    void TearDown() override { std::filesystem::remove(m_path); }
};

// Four bytes arrive: a, then b and c from offset 1, then e. The null pointer, the range running
// past the two-byte array and the write after close add nothing, and a refused range is dropped
// whole, not shortened. A second close answers 0 again.
TEST_F(FileOutputStreamTest, WritesBytesAndClosesOnce) {
    {
        FileOutputStream out(m_path.c_str());
        ASSERT_TRUE(out.isOpen());
        out.write('a');
        const unsigned char raw[] = {'x', 'b', 'c'};
        out.write(raw, 1, 2);
        out.write(static_cast<const unsigned char*>(nullptr), 0, 2);
        DynArray array = arrayOf({'d', 'e'});
        out.write(array, 1, 5);
        out.write(array, 1, 1);
        EXPECT_EQ(out.close(), 0);
        EXPECT_EQ(out.close(), 0);
        out.write('z');
    }
    EXPECT_EQ(std::filesystem::file_size(m_path), 4u);
}

TEST(FileOutputStreamTest2, UnopenableFileIgnoresWrites) {
    FileOutputStream out("/nonexistent-dir/for/sure/x.bin");
    EXPECT_FALSE(out.isOpen());
    out.write(1);
    EXPECT_EQ(out.close(), 0);
}

} // namespace
