/*
 * Feeds log entries to a PrintJoiningLog and compares the lines it hands to its callback. Pieces
 * tagged "lua" are held until a piece "\n" ends the print, while entries with other tags come out
 * at once. Held text is kept per thread, and a print that reaches kMaxJoinedLength is shown
 * without its line end.
 */
#include "host/PrintJoiningLog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// These priorities appear as the letters "D" and "E" in front of the tag.
constexpr int kDebug = 3, kError = 6;

struct Entry {
    int priority;
    const char* tag;
    const char* text;
};

// The entries as the library writes them, and the lines the host shows.
struct JoinCase {
    const char* name;
    std::vector<Entry> entries;
    std::vector<std::string> lines;
};

class PrintJoiningLogTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PrintJoiningLogTest, ShowsOneLinePerPrint) {
    std::vector<std::string> shown;
    // The callback keeps a reference to the vector, so the vector is declared first and outlives
    // the view.
    host::PrintJoiningLog view([&shown](const std::string& line) { shown.push_back(line); });
    for (const Entry& e : GetParam().entries)
        view.write(e.priority, e.tag, e.text);
    EXPECT_EQ(shown, GetParam().lines);
}

// The last argument names each run after its case, so case names must be unique and made of
// letters, digits or underscores. In the last case "between" comes out first, because "a" is still
// waiting for its line end.
INSTANTIATE_TEST_SUITE_P(Entries, PrintJoiningLogTest,
                         ::testing::Values(
                             // print("[demo]", "ready"): the argument, a tab, the argument, the line end.
                             JoinCase{"TwoArguments",
                                      {{kDebug, "lua", "[demo]"},
                                       {kDebug, "lua", "\t"},
                                       {kDebug, "lua", "ready"},
                                       {kDebug, "lua", "\n"}},
                                      {"D/lua: [demo]\tready"}},
                             JoinCase{"EmptyPrint", {{kDebug, "lua", "\n"}}, {"D/lua: "}},
                             JoinCase{"OtherTagsStayOneLineEach",
                                      {{kDebug, "engine", "CallLua Begin! "},
                                       {kError, "assert", "x function:f line:3"}},
                                      {"D/engine: CallLua Begin! ", "E/assert: x function:f line:3"}},
                             JoinCase{"AnEngineLineInsideAPrintDoesNotSplitIt",
                                      {{kDebug, "lua", "a"},
                                       {kDebug, "engine", "between"},
                                       {kDebug, "lua", "\t"},
                                       {kDebug, "lua", "b"},
                                       {kDebug, "lua", "\n"}},
                                      {"D/engine: between", "D/lua: a\tb"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrintJoiningLog, PrintsOfTwoThreadsAreJoinedApart) {
    std::vector<std::string> shown;
    host::PrintJoiningLog view([&shown](const std::string& line) { shown.push_back(line); });
    view.write(kDebug, "lua", "main");
    // The thread is joined at once, so the order is fixed: "main" is still held while the worker's
    // whole print is shown, and the line end after that completes the main thread's own text.
    std::thread([&view] {
        view.write(kDebug, "lua", "worker");
        view.write(kDebug, "lua", "\n");
    }).join();
    view.write(kDebug, "lua", "\n");
    EXPECT_EQ(shown, (std::vector<std::string>{"D/lua: worker", "D/lua: main"}));
}

TEST(PrintJoiningLog, AnEndlessPrintIsShownOnceItIsLong) {
    std::vector<std::string> shown;
    host::PrintJoiningLog view([&shown](const std::string& line) { shown.push_back(line); });
    const std::string piece(1024, 'x');
    // No piece here is a line end, so reaching the limit is the only thing that can bring the line
    // out.
    for (std::size_t i = 0; i < host::PrintJoiningLog::kMaxJoinedLength / piece.size(); ++i)
        view.write(kDebug, "lua", piece.c_str());
    ASSERT_EQ(shown.size(), 1u);
    // The prefix "D/lua: " does not count towards the limit.
    EXPECT_EQ(shown[0].size(), std::string("D/lua: ").size() + host::PrintJoiningLog::kMaxJoinedLength);
}

} // namespace
