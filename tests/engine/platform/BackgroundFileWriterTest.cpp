#include "engine/platform/BackgroundFileWriter.h"

#include "tests/support/InterruptedWrites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// n bytes that differ from those of every other seed.
std::vector<unsigned char> bytesOf(unsigned seed, std::size_t n) {
    std::vector<unsigned char> bytes(n);
    for (unsigned char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    return bytes;
}

std::string text(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

class BackgroundFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(::testing::TempDir()) / ("vek2_background_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string pathOf(int i) const { return (m_dir / ("f" + std::to_string(i))).string(); }

    fs::path m_dir;
};

// Sets of files up to several times the waiting room and the threads'
// batches; each file, an empty one and one replacing a longer file
// included, holds exactly its bytes once finish has answered.
TEST_F(BackgroundFileWriterTest, EveryFileHandedOverIsWrittenWhole) {
    struct Case {
        const char* what;
        int files;
        std::size_t bytes; // of the first file; each next one 37 more
    };
    const Case cases[] = {
        {"one empty file", 1, 0},
        {"a few small files", 3, 10},
        {"more files than may wait", 3 * static_cast<int>(engine::BackgroundFileWriter::kMaxWaitingFiles),
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.files; ++i)
            std::ofstream(pathOf(i), std::ios::binary) << std::string(100000, 'o');
        std::vector<std::vector<unsigned char>> expected;
        engine::BackgroundFileWriter writer;
        for (int i = 0; i < c.files; ++i) {
            expected.push_back(bytesOf(i + 1, c.bytes + 37 * i));
            writer.write(pathOf(i), expected.back());
        }
        EXPECT_TRUE(writer.finish());
        EXPECT_FALSE(writer.hasFailed());
        for (int i = 0; i < c.files; ++i)
            ASSERT_EQ(readAll(pathOf(i)), text(expected[i])) << "file " << i;
    }
}

// Files made ahead of their bytes, many at once so that the threads make
// some while they write others: each ends with exactly its bytes, or empty
// when none came; a file already there keeps its bytes until written.
TEST_F(BackgroundFileWriterTest, FilesMadeAheadHoldTheirBytesOnceWritten) {
    struct Case {
        const char* what;
        bool existing; // an older, longer file is there first
        bool written;
    };
    const Case cases[] = {
        {"made ahead, never written", false, false},
        {"made ahead, then written", false, true},
        {"over an older file, never written", true, false},
        {"over an older file, then written", true, true},
    };
    const int files = 2 * static_cast<int>(engine::BackgroundFileWriter::kMaxWaitingFiles);
    const std::string older(100000, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        for (int i = 0; c.existing && i < files; ++i)
            std::ofstream(pathOf(i), std::ios::binary) << older;
        engine::BackgroundFileWriter writer;
        for (int i = 0; i < files; ++i)
            writer.create(pathOf(i));
        for (int i = 0; c.written && i < files; ++i)
            writer.write(pathOf(i), bytesOf(i + 1, 10 + i));
        EXPECT_TRUE(writer.finish());
        for (int i = 0; i < files; ++i) {
            const std::string expected = c.written ? text(bytesOf(i + 1, 10 + i)) : c.existing ? older : "";
            ASSERT_TRUE(fs::exists(pathOf(i))) << "file " << i;
            ASSERT_EQ(readAll(pathOf(i)), expected) << "file " << i;
        }
    }
}

TEST_F(BackgroundFileWriterTest, AFailedFileFailsItsFinishAndTheNextFilesGoOn) {
    engine::BackgroundFileWriter writer;
    writer.write(pathOf(1), bytesOf(1, 10));
    writer.write((m_dir / "missing" / "f2").string(), bytesOf(2, 10));
    writer.write(pathOf(3), bytesOf(3, 10));
    EXPECT_FALSE(writer.finish());
    writer.create((m_dir / "missing" / "f5").string());
    EXPECT_FALSE(writer.finish());
    writer.syncFolder((m_dir / "missing").string());
    EXPECT_FALSE(writer.finish());
    writer.syncFolder(m_dir.string());
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(readAll(pathOf(1)), text(bytesOf(1, 10)));
    EXPECT_EQ(readAll(pathOf(3)), text(bytesOf(3, 10)));
    EXPECT_FALSE(writer.hasFailed());
    writer.write(pathOf(4), bytesOf(4, 10));
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(readAll(pathOf(4)), text(bytesOf(4, 10)));
}

TEST_F(BackgroundFileWriterTest, AFullDiskFails) {
    const int answer = interrupted::withFullDisk(16 * 1024, [&] {
        engine::BackgroundFileWriter writer;
        writer.write(pathOf(1), bytesOf(1, 64 * 1024));
        return writer.finish() ? 1 : 0;
    });
    EXPECT_EQ(answer, 0);
}

// Files dropped when the writer goes away are not written at all; those it
// had begun are written whole.
TEST_F(BackgroundFileWriterTest, GoingAwayLeavesNoFileHalfWritten) {
    const int files = 300;
    {
        engine::BackgroundFileWriter writer;
        for (int i = 0; i < files; ++i)
            writer.write(pathOf(i), bytesOf(i + 1, 64 * 1024));
    }
    for (int i = 0; i < files; ++i) {
        if (!fs::exists(pathOf(i))) continue;
        ASSERT_EQ(readAll(pathOf(i)), text(bytesOf(i + 1, 64 * 1024))) << "file " << i;
    }
}

} // namespace
