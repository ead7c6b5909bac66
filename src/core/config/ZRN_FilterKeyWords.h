#pragma once

#include <cstddef>
#include <string>

struct fkw_dict;

// Checks player-typed text against the forbidden words of "conf/word.txt".
class ZRN_FilterKeyWords {
public:
    // The filter; built from "conf/word.txt" on first use.
    static ZRN_FilterKeyWords* share();
    static void purge();

    // Builds the dictionary from the word list at a full path; a list that
    // cannot be opened leaves the filter without a dictionary. Answers true.
    bool initDict(const std::string& path);
    // True when the text holds no forbidden word; false for an empty text.
    bool isLegal(const char* text, std::size_t length);
    // Adds one word until the filter is purged; an empty word is ignored.
    void addDictWord(const char* bytes, std::size_t length);

    bool hasDictionary() const { return m_pDict != nullptr; }

    ~ZRN_FilterKeyWords();

private:
    ZRN_FilterKeyWords() = default;

    fkw_dict* m_pDict = nullptr;
};
