// Runs a fuzz target's entry over its committed seed corpus and a bounded
// number of deterministic mutations of each seed, so that every test run
// (release and sanitizer builds) smoke-tests the target. `./run fuzz` runs
// the same entry under libFuzzer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<unsigned char>;

Bytes mutate(Bytes input, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const size_t at = input.empty() ? 0 : random() % input.size();
        switch (random() % 4) {
        case 0:
            if (!input.empty()) input[at] = static_cast<unsigned char>(random());
            break;
        case 1:
            input.resize(at);
            break;
        case 2:
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<unsigned char>(random()));
            break;
        default:
            // A run of the input repeated in place.
            if (!input.empty()) {
                const size_t n = std::min<size_t>(input.size() - at, 1 + random() % 64);
                const Bytes run(input.begin() + static_cast<std::ptrdiff_t>(at),
                                input.begin() + static_cast<std::ptrdiff_t>(at + n));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            }
            break;
        }
    }
    return input;
}

void runInput(const Bytes& input) {
    // An exact-size copy, so reads past the end are caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[input.size() + (input.empty() ? 1 : 0)]);
    std::copy(input.begin(), input.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

// The suite is named after the target.
TEST(VEK2_FUZZ_SUITE, SeedsAndTheirMutations) {
    const std::filesystem::path corpus =
        std::filesystem::path(VEK2_SOURCE_DIR) / "fuzz" / "corpus" / VEK2_FUZZ_TARGET;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << "every fuzz target has a seed corpus: " << corpus;
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty()) << corpus;
    runInput({});
    std::mt19937 random(20240101);
    for (const auto& path : seeds) {
        std::ifstream in(path, std::ios::binary);
        const Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(path.filename().string());
        runInput(seed);
        for (int i = 0; i < 64; ++i)
            runInput(mutate(seed, random));
    }
}

} // namespace
