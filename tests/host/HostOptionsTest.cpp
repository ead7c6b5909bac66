#include "host/HostOptions.h"

#include <gtest/gtest.h>
#include <vector>

using host::HostOptions;

namespace {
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
    ASSERT_TRUE(
        parse({"--size", "128x96", "--dt", "0.02", "--frames", "120", "--data", "/tmp/d", "--assets", "pkg",
               "--events", "ev.txt", "--screenshot", "a.png@1", "--screenshot", "dir@x/b.png@60"},
              o, error))
        << error;
    EXPECT_EQ(o.width, 128);
    EXPECT_EQ(o.height, 96);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "pkg");
    EXPECT_EQ(o.eventsFile, "ev.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].file, "dir@x/b.png"); // the last '@' separates the frame
    EXPECT_EQ(o.screenshots[1].frame, 60);
}

TEST(HostOptions, RefusesBadValues) {
    const std::vector<std::vector<const char*>> bad = {
        {"--size", "100"},       {"--size", "0x10"}, {"--size", "10x-3"}, {"--dt", "0"},
        {"--dt", "abc"},         {"--frames", "-2"}, {"--frames", "1e3"}, {"--screenshot", "a.png"},
        {"--screenshot", "a@0"}, {"--bogus", "1"},   {"--frames"},
    };
    for (const auto& args : bad) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
