/*
 * Judges text by scanning it against a dictionary of forbidden words that one shared filter owns.
 * The first call of share builds the filter and loads the word list; after that words can be added
 * one at a time. A single match makes a text illegal, and each match is logged.
 */
#include "src/core/config/ZRN_FilterKeyWords.h"

#include "src/core/config/ConfigFileData.h"
#include "src/core/config/FilterKeyWordsDict.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <ctime>

namespace {
ZRN_FilterKeyWords* g_filter = nullptr;
constexpr int kBuckets = 50;

void timedLog(const char* text) {
    engine::log("%s:%ld", text, static_cast<long>(std::time(nullptr)));
}
} // namespace

ZRN_FilterKeyWords* ZRN_FilterKeyWords::share() {
    if (!g_filter) {
        g_filter = new ZRN_FilterKeyWords();
        g_filter->initDict(ConfigFileData::fullPath("conf/word.txt"));
    }
    return g_filter;
}

void ZRN_FilterKeyWords::purge() {
    delete g_filter;
    g_filter = nullptr;
}

ZRN_FilterKeyWords::~ZRN_FilterKeyWords() {
    fkw_free_dict(m_pDict);
}

bool ZRN_FilterKeyWords::initDict(const std::string& path) {
    // The old dictionary goes before the new one is built, so words added by addDictWord are lost
    // when a list is loaded again.
    fkw_free_dict(m_pDict);
    m_pDict = fkw_dict_array_init(kBuckets);
    timedLog("load dict start");
    if (!fkw_load_dict(m_pDict, path.c_str())) {
        fkw_free_dict(m_pDict);
        m_pDict = nullptr;
    }
    timedLog("load dict end");
    return true;
}

bool ZRN_FilterKeyWords::isLegal(const char* text, std::size_t length) {
    if (!text || length == 0) return false;
    std::printf("size=%d\n", static_cast<int>(length));
    timedLog("before seg");
    fkw_word_list* found = fkw_full_seg(text, length, m_pDict);
    timedLog("end seg");
    // The verdict and the logged words come from the list, so both are read before it is freed.
    const bool legal = found->count == 0;
    for (const fkw_word* word = found->first; word; word = word->next)
        engine::log("key words  = %s !", word->bytes);
    if (legal) engine::log("key words no found !");
    fkw_free_word_list(found);
    return legal;
}

void ZRN_FilterKeyWords::addDictWord(const char* bytes, std::size_t length) {
    if (!bytes || length == 0) return;
    // Without a loaded word list the first added word starts a dictionary of its own.
    if (!m_pDict) m_pDict = fkw_dict_array_init(kBuckets);
    fkw_add_dict_word(m_pDict, bytes, length);
}
