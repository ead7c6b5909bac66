/*
 * Checks scans that judge from raw XML or JSON text whether its nesting stays within a limit,
 * without building a tree. Fixed tables cover brackets that count and brackets hidden in strings,
 * comments and the like. A random run then holds the XML scan against rapidxml, taking the depth
 * of the tree it builds as the truth.
 */
#include "engine/base/NestingDepth.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <random>
#include <string>
#include <vector>

namespace {

// With an empty close string and a self-closing open string this makes siblings instead of a nest,
// which the table below uses for its wide but shallow case.
std::string nested(int levels, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

bool xmlWithin(const std::string& text, int limit) {
    return engine::xmlNestingWithin(text.data(), text.size(), limit);
}

TEST(NestingDepthTest, XmlCases) {
    struct Case {
        std::string text;
        int limit;
        bool within;
    };
    // A self-closing element counts as a level of its own: a, b and c make 3, so a limit of 3
    // passes and 2 fails.
    const Case cases[] = {
        {"<a><b><c/></b></a>", 3, true},
        {"<a><b><c/></b></a>", 2, false},
        {nested(50000, "<a>", "</a>"), engine::limits::kMaxNesting, false},
        {nested(engine::limits::kMaxNesting, "<a>", "</a>"), engine::limits::kMaxNesting, true},
        // Siblings do not add up.
        {"<r>" + nested(1000, "<a/>", "") + "</r>", 2, true},
        // Markup inside comments, CDATA, declarations and attribute values is not markup.
        {"<?xml version=\"1.0\"?><!-- <a><a><a> --><r><![CDATA[<a><a><a>]]></r>", 1, true},
        {"<r x=\"<a><a>\" y='<a>'/>", 1, true},
        {"<!DOCTYPE r [ <!ELEMENT r ANY> ]><r/>", 1, true},
        // Closings hidden where the parser does not look for them count for nothing.
        {"<a><?></a>?><a><?></a>?><a>", 2, false},
        {"<a x=\"/>\"><a x=\"/>\"><a>", 2, false},
        {"<a><!-- </a> --><a><!-- </a> --><a>", 2, false},
        {"<a><![CDATA[</a>]]><a><![CDATA[</a>]]><a>", 2, false},
        {"<!DOCTYPE r ] [ > </a> ]><a><a><a>", 2, false},
        // The scan stops at a zero byte, as the parser does.
        {std::string("<a>\0<a><a>", 10), 1, true},
    };
    // The message is cut to 80 characters because the deepest text runs to 350000.
    for (const Case& c : cases)
        EXPECT_EQ(xmlWithin(c.text, c.limit), c.within) << c.text.substr(0, 80);
}

// The depth of a parsed document's element tree.
int treeDepth(const rapidxml::xml_node<char>* node) {
    // The document node is not counted and text children are skipped: an a holding a b gives 2, a
    // document without elements 0.
    int deepest = 0;
    for (const rapidxml::xml_node<char>* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) deepest = std::max(deepest, 1 + treeDepth(child));
    return deepest;
}

// Random texts of XML fragments: wherever the parser accepts one, the scan
// must not find it shallower than the parser builds it.
TEST(NestingDepthTest, XmlScanNeverUnderCountsWhatTheParserAccepts) {
    const std::vector<std::string> pieces = {"<a>",        "</a>",      "<a/>", "<b x='1'>", "<c y=\"</a>\">",
                                             "</b>",       "</c>",      "<!--", "-->",       "<?p",
                                             "?>",         "<![CDATA[", "]]>",  "text",      " ",
                                             "<!DOCTYPE ", "[",         "]",    ">",         "<",
                                             "/>",         "'",         "\"",   "<!x>"};
    // The fixed seed and the plain modulo make the run repeat the same texts, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int n = 1 + static_cast<int>(random() % 16);
        for (int i = 0; i < n; ++i)
            text += pieces[random() % pieces.size()];
        // The parser writes into its buffer and expects a closing zero, so it gets a copy and the
        // text stays whole for the scans.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<char> document;
        try {
            document.parse<0>(buffer.data());
        } catch (const rapidxml::parse_error&) {
            continue;
        }
        ++accepted;
        const int depth = treeDepth(&document);
        // The two limits together pin the scan to the tree's exact depth: for depth 2, limit 1
        // must fail and limit 2 must pass. Depth 0 has no smaller limit to try.
        if (depth > 0) EXPECT_FALSE(xmlWithin(text, depth - 1)) << text;
        EXPECT_TRUE(xmlWithin(text, depth)) << text;
    }
    // Rejected texts are skipped, so without this the test could pass having compared nothing.
    EXPECT_GT(accepted, 100);
}

TEST(NestingDepthTest, JsonCases) {
    struct Case {
        std::string text;
        int limit;
        bool within;
    };
    // Objects and arrays count alike: the first text opens four in a row. Brackets inside strings
    // do not count, even after an escaped quote.
    const Case cases[] = {
        {"{\"a\":[1,{\"b\":[]}]}", 4, true},
        {"{\"a\":[1,{\"b\":[]}]}", 3, false},
        {nested(200000, "[", "]"), engine::limits::kMaxNesting, false},
        {"{\"Track\":{\"x\":{\"1\":2}}}", 3, true},
        {"[\"[[[[\", \"\\\"[[[[\"]", 1, true},
        {"[[]][[]][[]]", 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::jsonNestingWithin(c.text.data(), c.text.size(), c.limit), c.within)
            << c.text.substr(0, 80);
}

} // namespace
