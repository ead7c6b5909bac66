/*
 * Pins down the text format that EventScript reads: one event per line, led by its frame number.
 * Each case parses into a fresh script, then looks events up by frame through eventsAt, or checks
 * the error text when parse must fail.
 */
#include "host/EventScript.h"

#include <gtest/gtest.h>

using host::EventScript;
using host::HostEvent;

// Ten lines give eight events, since the comment and the blank line yield none; the last line also
// shows that a CRLF ending is accepted.
TEST(EventScript, ReadsEventsByFrameInFileOrder) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# a swipe\n"
                             "3 touch began 0 100 200\n"
                             "3 touch moved 0 150.5 200\n"
                             "\n"
                             "4 touch ended 0 300 200\n"
                             "5 key back\n"
                             "6 key menu\n"
                             "7 pause\n"
                             "8 resume\n"
                             "9 touch cancelled 2 1 1\r\n",
                             error))
        << error;
    EXPECT_EQ(script.size(), 8u);
    const auto& f3 = script.eventsAt(3);
    ASSERT_EQ(f3.size(), 2u);
    EXPECT_EQ(f3[0].phase, 0);
    EXPECT_EQ(f3[1].phase, 1);
    EXPECT_FLOAT_EQ(f3[1].x, 150.5f);
    EXPECT_EQ(script.eventsAt(5)[0].key, 0);
    EXPECT_EQ(script.eventsAt(6)[0].key, 1);
    EXPECT_EQ(script.eventsAt(7)[0].kind, HostEvent::Pause);
    EXPECT_EQ(script.eventsAt(8)[0].kind, HostEvent::Resume);
    EXPECT_EQ(script.eventsAt(9)[0].id, 2);
    // A frame without events gives an empty list.
    EXPECT_TRUE(script.eventsAt(1).empty());
}

// Just one space after the keyword is the separator, so a second space and trailing spaces stay in
// the text, while the line ending is dropped.
TEST(EventScript, TextIsTheRestOfTheLine) {
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"4 text Liu Bei\n", "Liu Bei"},
        {"4 text  two spaces \r\n", " two spaces "},
        {"4 text \xE5\x88\x98\xE5\xA4\x87\n", "\xE5\x88\x98\xE5\xA4\x87"},
        {"4 text\n", ""},
        {"4 text 12 touch began 0 1 1\n", "12 touch began 0 1 1"},
    };
    for (const Case& c : cases) {
        EventScript script;
        std::string error;
        ASSERT_TRUE(script.parse(c.line, error)) << c.line << error;
        ASSERT_EQ(script.eventsAt(4).size(), 1u) << c.line;
        EXPECT_EQ(script.eventsAt(4)[0].kind, HostEvent::Text) << c.line;
        EXPECT_EQ(script.eventsAt(4)[0].text, c.text) << c.line;
    }
    EventScript script;
    std::string error;
    // The keyword must match as a whole word, not as a prefix.
    EXPECT_FALSE(script.parse("4 textual\n", error));
}

TEST(EventScript, NamesTheFirstBadLine) {
    const char* bad[] = {"0 pause",    "x pause", "3 touch began 0 1", "3 touch pressed 0 1 1",
                         "3 key home", "3 jump",  "3 pause now",       "3 touch began a 1 1"};
    for (const char* line : bad) {
        EventScript script;
        std::string error;
        EXPECT_FALSE(script.parse(std::string("1 pause\n") + line + "\n", error)) << line;
        // rfind from position 0 tests for a prefix; the bad line follows a valid one, so lines
        // count from 1.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}
