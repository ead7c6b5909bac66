// Arbitrary bytes as the keyword list ("conf/word.txt"): the first half is
// loaded as the list, the second half checked against it.
#include "src/core/config/ZRN_FilterKeyWords.h"

#include "../FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const size_t half = size / 2;
    const std::string path = fuzzInputFile("word.txt", data, half);
    ZRN_FilterKeyWords* filter = ZRN_FilterKeyWords::share();
    filter->initDict(path);
    filter->isLegal(reinterpret_cast<const char*>(data + half), size - half);
    ZRN_FilterKeyWords::purge();
    return 0;
}
