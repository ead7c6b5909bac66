/*
 * Tests the forbidden-word filter at two levels: ZRN_FilterKeyWords, which loads a word list from
 * a file and judges whole texts, and the fkw_ functions that store words by hash and search a text
 * for them. The filter is one shared object, so each test that uses it purges it at the end, which
 * also drops words added at run time. The fkw_ tests build their own dictionary and free it, along
 * with each result list.
 */
#include "src/core/config/ZRN_FilterKeyWords.h"
#include "src/core/config/FilterKeyWordsDict.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// "中" is three bytes in UTF-8.
const std::string kHan = "\xE4\xB8\xAD";

class FilterKeyWordsTest : public ::testing::Test {
protected:
    // The list mixes line shapes: a CR LF ending, an empty line, a word of three-byte characters,
    // a line of 64 bytes and a last line without a newline. The stream is closed before initDict
    // so that the buffered text is on disk when it is read.
    void SetUp() override {
        path = ::testing::TempDir() + "vek2_word_list.txt";
        std::ofstream out(path, std::ios::binary);
        out << "ab\r\n\n"
            << kHan << kHan << kHan << "\n"
            << "abcdef\n"
            << std::string(62, 'y') << "qw"
            << "\n"
            << "x";
        out.close();
        filter = ZRN_FilterKeyWords::share();
        filter->initDict(path);
    }
    void TearDown() override {
        ZRN_FilterKeyWords::purge();
        std::remove(path.c_str());
    }
    bool legal(const std::string& text) { return filter->isLegal(text.data(), text.size()); }

    LogCapture capture;
    std::string path;
    ZRN_FilterKeyWords* filter = nullptr;
};

TEST_F(FilterKeyWordsTest, WordsAreFoundAnywhere) {
    ASSERT_TRUE(filter->hasDictionary());
    // One listed word anywhere makes a text illegal, and an empty text is refused as well. Two of
    // the three Han characters are only part of a word, so they pass.
    const struct {
        std::string text;
        bool legal;
    } cases[] = {
        {"ab", false},
        {"xab", false},
        {"abx", false},
        {"a", true},
        {"", false},
        {"a b", true},
        {kHan + kHan + kHan, false},
        {"hello " + kHan + kHan + kHan + "!", false},
        {kHan + kHan, true},
        {"abcdef", false} /* holds ab */,
        {"cdef", true},
        {"x", true} /* one-character words never match */,
    };
    for (const auto& c : cases)
        EXPECT_EQ(legal(c.text), c.legal) << c.text;
}

TEST_F(FilterKeyWordsTest, LongLinesAreSplitIntoPieces) {
    EXPECT_FALSE(legal("aqwa")) << "the bytes after the first 62 form a word of their own";
    // The first piece of the long line, 62 characters, does not match even when the text equals
    // it.
    EXPECT_TRUE(legal(std::string(62, 'y')));
}

TEST_F(FilterKeyWordsTest, MatchesAreLogged) {
    legal("xab");
    EXPECT_EQ(capture.countLines("key words  = ab !"), 1);
    legal("q");
    EXPECT_EQ(capture.countLines("key words no found !"), 1);
}

TEST_F(FilterKeyWordsTest, WordsAddedAtRunTime) {
    EXPECT_TRUE(legal("qq"));
    filter->addDictWord("qq", 2);
    EXPECT_FALSE(legal("aqqa"));
}

// The pairs sit on the edges of the UTF-8 lead byte ranges, such as 223 for two bytes and 224 for
// three. Bytes that can't lead a character, such as 191 and 254, count as one, so a scan still
// moves forward.
TEST(FilterKeyWordsDict, CharacterLengthsByFirstByte) {
    const struct {
        int first;
        int length;
    } cases[] = {{0, 1},   {191, 1}, {192, 2}, {223, 2}, {224, 3}, {239, 3}, {240, 4},
                 {247, 4}, {248, 5}, {251, 5}, {252, 6}, {253, 6}, {254, 1}, {255, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(get_mblen(static_cast<unsigned char>(c.first)), c.length) << c.first;
    // The size is counted in characters: the first byte 0xE4 is 228, which spans all three bytes.
    EXPECT_EQ(get_word_size(kHan.data(), kHan.size()), 1);
    EXPECT_EQ(create_hash_key("ab", 2), 97u * 31u + 98u);
}

TEST(FilterKeyWordsDict, SameHashWordsAreBothFound) {
    // "Aa" and "BB" share the hash 2112.
    ASSERT_EQ(create_hash_key("Aa", 2), create_hash_key("BB", 2));
    fkw_dict* dict = fkw_dict_array_init(50);
    fkw_add_dict_word(dict, "Aa", 2);
    fkw_add_dict_word(dict, "BB", 2);
    EXPECT_TRUE(fkw_dict_search_word(dict, "Aa", 2));
    EXPECT_TRUE(fkw_dict_search_word(dict, "BB", 2));
    EXPECT_FALSE(fkw_dict_search_word(dict, "AB", 2));
    // The matches come in text order: "Aa" at offset 1 and "BB" at offset 3.
    fkw_word_list* found = fkw_full_seg("xAaBB", 5, dict);
    ASSERT_EQ(found->count, 2u);
    EXPECT_STREQ(found->first->bytes, "Aa");
    EXPECT_STREQ(found->first->next->bytes, "BB");
    fkw_free_word_list(found);
    fkw_free_dict(dict);
}

TEST(FilterKeyWordsDict, SixCharacterWordsNeverMatchAndCutCharactersStayInside) {
    fkw_dict* dict = fkw_dict_array_init(50);
    fkw_add_dict_word(dict, "abcdef", 6);
    fkw_add_dict_word(dict, "a\xE4", 2);
    fkw_word_list* found = fkw_full_seg("abcdef", 6, dict);
    EXPECT_EQ(found->count, 0u);
    fkw_free_word_list(found);
    // The last character claims three bytes but the text ends after one.
    found = fkw_full_seg("a\xE4", 2, dict);
    EXPECT_EQ(found->count, 1u);
    fkw_free_word_list(found);
    fkw_free_dict(dict);
}

// Without a dictionary any text passes except the empty one, which is refused regardless.
TEST(FilterKeyWords, MissingListLeavesNoDictionary) {
    ZRN_FilterKeyWords* filter = ZRN_FilterKeyWords::share();
    filter->initDict("/nonexistent/word.txt");
    EXPECT_FALSE(filter->hasDictionary());
    EXPECT_TRUE(filter->isLegal("anything", 8));
    EXPECT_FALSE(filter->isLegal("", 0));
    ZRN_FilterKeyWords::purge();
}

} // namespace
