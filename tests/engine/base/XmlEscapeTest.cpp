/*
 * Checks, from a table of inputs and results, the escaping of text for use in XML.
 */
#include "engine/base/XmlEscape.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace engine {

TEST(XmlEscapeTest, MarkupQuotesAndLineBreaksBecomeReferences) {
    // Text that already holds a reference has its ampersand escaped again. UTF-8 bytes pass
    // unchanged, and the explicit length keeps the zero byte inside the string.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain text 123", "plain text 123"},
        {"a & b", "a &amp; b"},
        {"<tag>", "&lt;tag&gt;"},
        {"say \"hi\" 'there'", "say &quot;hi&quot; &apos;there&apos;"},
        {"one\ntwo\r\tthree", "one&#10;two&#13;&#9;three"},
        {"&amp;", "&amp;amp;"},
        {"\xe5\x88\x98\xe5\xa4\x87", "\xe5\x88\x98\xe5\xa4\x87"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(xmlEscape(text), escaped) << text;
}

} // namespace engine
