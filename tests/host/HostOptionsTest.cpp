/*
 * Turns command-line arguments into a HostOptions and checks how its folders are then resolved.
 * The parsing cases go through a wrapper that supplies the program name, so each lists only its
 * own arguments. The resolving cases build real folders in a scratch directory and fill in the
 * options by hand. Both steps answer with a bool and an error text, and a refusal has to come with
 * a text.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

using host::HostOptions;

namespace {
// The list is taken by value, so adding the program name at index 0 leaves the caller's list
// alone. The array has no closing null pointer as main's argv has: the count is its only bound.
bool parse(std::vector<const char*> args, HostOptions& out, std::string& error) {
    args.insert(args.begin(), "vek2-host");
    return host::parseHostOptions(static_cast<int>(args.size()), args.data(), out, error);
}
} // namespace

TEST(HostOptions, DefaultsMatchTheShell) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.width, 1366);
    EXPECT_EQ(o.height, 768);
    EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
    EXPECT_EQ(o.frames, -1);
    EXPECT_EQ(o.dataDir, ".vek2-data");
}

TEST(HostOptions, ReadsEveryOption) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--size",       "128x96",     "--dt",          "0.02",
                       "--frames",     "120",        "--data",        "/tmp/d",
                       "--assets",     "pkg",        "--events",      "ev.txt",
                       "--screenshot", "a.png@1",    "--screenshot",  "dir@x/b.png@60",
                       "--start-time", "1425200707", "--step-hashes", "steps.txt"},
                      o, error))
        << error;
    EXPECT_EQ(o.width, 128);
    EXPECT_EQ(o.height, 96);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "pkg");
    EXPECT_EQ(o.eventsFile, "ev.txt");
    // A repeated option adds to the list in command-line order, so index 1 below is the second
    // screenshot. This check must stop the test on failure because the next lines index the
    // vector.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].file, "dir@x/b.png"); // the last '@' separates the frame
    EXPECT_EQ(o.screenshots[1].frame, 60);
    EXPECT_DOUBLE_EQ(o.startTime, 1425200707);
    EXPECT_EQ(o.stepHashFile, "steps.txt");
}

TEST(HostOptions, RefusesBadValues) {
    // Each row breaks one rule. "100" has no height, "0x10" reads as a width of 0, a time step of
    // 0 is refused, and "1e3" is not a plain whole number. "a@0" is refused while "a.png@1" above
    // is accepted, and the lone "--frames" lacks its value.
    const std::vector<std::vector<const char*>> bad = {
        {"--size", "100"},       {"--size", "0x10"},    {"--size", "10x-3"}, {"--dt", "0"},
        {"--dt", "abc"},         {"--frames", "-2"},    {"--frames", "1e3"}, {"--screenshot", "a.png"},
        {"--screenshot", "a@0"}, {"--bogus", "1"},      {"--frames"},        {"--start-time", "-1"},
        {"--start-time", "x"},   {"--step-hashes", ""},
    };
    for (const auto& args : bad) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

namespace {

// A scratch folder that leaves with the test.
struct ScratchFolder {
    std::filesystem::path path;
    // Process id and test name keep runs side by side apart. The test name exists only while a
    // test runs, so create this object inside a test body.
    ScratchFolder()
        : path(std::filesystem::temp_directory_path() /
               ("vek2_host_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // A run that was cut short may have left a folder of the same name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    // The name may contain subfolders. The content is one byte, as these cases depend only on
    // which files exist.
    void write(const std::string& name) {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream(path / name) << "x";
    }
};

} // namespace

TEST(HostOptions, PackageAndDataFoldersBecomeAbsolute) {
    ScratchFolder scratch;
    scratch.write("mygame/sc/game.lua");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path);
    HostOptions o;
    o.assetsDir = "mygame";
    o.dataDir = "./data";
    std::string error;
    const bool resolved = host::resolveHostPaths(o, "unused", error);
    // The current folder belongs to the whole process. It is put back before an ASSERT can leave
    // the test and before the scratch folder is deleted.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(resolved) << error;
    EXPECT_EQ(o.assetsDir, (scratch.path / "mygame").string());
    // The "./" is gone from the result, so the path is normalized and not merely appended to the
    // current folder.
    EXPECT_EQ(o.dataDir, (scratch.path / "data").string());
}

TEST(HostOptions, APackageWithoutItsMainScriptIsRefused) {
    ScratchFolder scratch;
    scratch.write("compiled/sc/game.sc");
    scratch.write("scripted/sc/game.lua");
    scratch.write("empty/map/global_config.xml");
    // A plain file holding the single byte "x" is accepted below, so resolving does not depend on
    // a readable archive.
    scratch.write("package.zip");
    const struct {
        const char* package;
        bool accepted;
    } cases[] = {
        {"compiled", true}, {"scripted", true}, {"package.zip", true}, {"empty", false}, {"missing", false}};
    for (const auto& c : cases) {
        HostOptions o;
        o.assetsDir = (scratch.path / c.package).string();
        std::string error;
        EXPECT_EQ(host::resolveHostPaths(o, "unused", error), c.accepted) << c.package;
        // The error text is empty exactly when the package is accepted.
        EXPECT_EQ(error.empty(), c.accepted) << c.package << ": " << error;
    }
    HostOptions o;
    std::string error;
    // These options name no package, so the second argument is the one resolved and refused.
    EXPECT_FALSE(host::resolveHostPaths(o, (scratch.path / "empty").string(), error));
    EXPECT_NE(error.find("has no main script (sc/game.sc or sc/game.lua)"), std::string::npos) << error;
}
