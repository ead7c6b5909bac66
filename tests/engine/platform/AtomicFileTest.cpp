/*
 * Checks that a file replaced through engine::AtomicFile or engine::writeFileAtomically reads back
 * either with its old bytes or with all of its new ones. Two tests interrupt the replacement at
 * step 0, 1, 2 and so on until a run gets through, reading the target after each round. The others
 * fill the disk, discard or drop an uncommitted file, or name a folder that does not exist.
 * Pending bytes are looked for under the target's name plus ".tmp".
 */
#include "engine/platform/AtomicFile.h"

#include "tests/support/InterruptedWrites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writePlain(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Text of n bytes that differs from every other call's.
std::string contents(char seed, size_t n) {
    // Offsets that are multiples of 97 get a letter computed from the offset: 0 holds 'a', 97
    // holds 't' (97 % 26 = 19), 194 holds 'm'. The rest keep the seed.
    std::string text(n, seed);
    for (size_t i = 0; i < n; i += 97)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(::testing::TempDir()) / ("vek2_atomic_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_path = m_dir / "settings.bin";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir, m_path;
};

TEST_F(AtomicFileTest, AKillAtAnyStepLeavesTheOldOrTheNewFile) {
    const std::string before = contents('o', 80 * 1024);
    const std::string after = contents('n', 100 * 1024);
    int step = 0;
    for (bool killed = true; killed; ++step) {
        // A late kill may already have put the new file in place, so the old contents are restored
        // each round.
        writePlain(m_path, before);
        killed = interrupted::killedAtStep(
            step, [&] { engine::writeFileAtomically(m_path.string(), after.data(), after.size()); });
        const std::string now = readAll(m_path);
        EXPECT_TRUE(now == before || now == after)
            << "killed at step " << step << ": " << now.size() << " bytes";
        if (!killed) EXPECT_EQ(now, after);
    }
    // step ends one past the number of the run that was not killed, so a value above 5 means at
    // least five runs were killed.
    EXPECT_GT(step, 5); // several writes, the sync and the rename were interrupted
}

// Synced bytes stay beside the old file until the commit; a kill at any
// step of writing, syncing, writing more and committing leaves the old or
// the whole new contents.
TEST_F(AtomicFileTest, ASyncBeforeTheCommitShowsNothingUntilTheCommit) {
    const std::string before = contents('o', 40 * 1024);
    const std::string first = contents('f', 20 * 1024);
    const std::string rest = contents('r', 30 * 1024);
    int step = 0;
    for (bool killed = true; killed; ++step) {
        writePlain(m_path, before);
        killed = interrupted::killedAtStep(step, [&] {
            engine::AtomicFile file(m_path.string());
            file.write(first.data(), first.size());
            file.sync();
            file.write(rest.data(), rest.size());
            file.commit();
        });
        const std::string now = readAll(m_path);
        // The 20 KB of first alone would be wrong here: it would mean that the sync had already
        // replaced the target.
        EXPECT_TRUE(now == before || now == first + rest)
            << "killed at step " << step << ": " << now.size() << " bytes";
        if (!killed) EXPECT_EQ(now, first + rest);
    }
    EXPECT_GT(step, 6);
    writePlain(m_path, before);
    engine::AtomicFile file(m_path.string());
    ASSERT_TRUE(file.write(first.data(), first.size()));
    EXPECT_TRUE(file.sync());
    EXPECT_EQ(readAll(m_path), before);
    EXPECT_EQ(readAll(m_path.string() + ".tmp"), first);
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(readAll(m_path), first);
    engine::AtomicFile dropped(m_path.string());
    dropped.discard();
    EXPECT_FALSE(dropped.sync());
    EXPECT_FALSE(dropped.commit());
    EXPECT_EQ(readAll(m_path), first);
}

TEST_F(AtomicFileTest, AFullDiskFailsAndKeepsTheOldFile) {
    const std::string before = contents('o', 4 * 1024);
    writePlain(m_path, before);
    const std::string after = contents('n', 100 * 1024);
    // 100 KB cannot fit in the 32 KB allowed, so the write has to fail partway; the bool is passed
    // out as 1 or 0.
    const int answer = interrupted::withFullDisk(32 * 1024, [&] {
        return engine::writeFileAtomically(m_path.string(), after.data(), after.size()) ? 1 : 0;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readAll(m_path), before);
    EXPECT_FALSE(fs::exists(m_path.string() + ".tmp"));
}

TEST_F(AtomicFileTest, WritesReplaceAtCommitAndDiscardLeavesTheOldFile) {
    writePlain(m_path, "old");
    {
        engine::AtomicFile file(m_path.string());
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(file.write("new", 3));
        EXPECT_EQ(readAll(m_path), "old");
        file.discard();
        EXPECT_FALSE(file.write("x", 1));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(readAll(m_path), "old");
    {
        engine::AtomicFile file(m_path.string());
        EXPECT_TRUE(file.write("new", 3));
    } // dropped without commit
    EXPECT_EQ(readAll(m_path), "old");
    // Zero bytes are a valid file, so this replaces "old" with an empty one and reports success.
    EXPECT_TRUE(engine::writeFileAtomically(m_path.string(), "", 0));
    EXPECT_EQ(readAll(m_path), "");
    // The parent folders are not created on demand; the write reports failure instead.
    EXPECT_FALSE(engine::writeFileAtomically((m_dir / "no" / "such" / "folder").string(), "x", 1));
    EXPECT_FALSE(fs::exists(m_path.string() + ".tmp"));
}

} // namespace
