// Runs a fuzz target's entry over seeds and a bounded number of
// deterministic mutations of them, so every test run smoke-tests it under
// the sanitizers. The fuzz build runs the same entry under libFuzzer.
#include "src/core/resource/LzmaContainer.h"
#include "src/core/resource/ZRNEncodeXML.h"
#include "tests/core/resource/PackBuilder.h"
#include "tests/core/resource/TempDir.h"

#include <gtest/gtest.h>

#include <random>

// C linkage keeps the name unmangled, so the call below binds to the same symbol that a fuzz
// target defines for libFuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<unsigned char>> seeds() {
    TempDir dir;
    const std::string text = "<cfg v=\"1\">a<x k='&lt;'/><![CDATA[c]]><!-- n --></cfg>";
    const std::string path = dir.file("c.bin");
    // The compressor used here writes to a file, so the container takes a detour through the
    // temporary folder and is read back.
    lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                 path.c_str());
    std::vector<unsigned char> container = TempDir::read(path);
    unsigned char* scrambled = nullptr;
    size_t scrambledLength = 0;
    ZRNEncodeXML::Encode(&scrambled, text.c_str(), &scrambledLength);
    std::vector<std::vector<unsigned char>> out = {
        std::vector<unsigned char>(text.begin(), text.end()),
        container,
        PackBuilder().add("a", "A").add("ab", "AB").add("ba", "BA").add("map/x.png", "X").build(),
        std::vector<unsigned char>(scrambled, scrambled + scrambledLength),
        {},
    };
    // The seed above holds its own copy, so the encoder's new[] buffer can go now.
    delete[] scrambled;
    // Mode bytes of the container target in front of the container.
    for (unsigned char mode = 0; mode < 3; ++mode) {
        std::vector<unsigned char> withMode{mode};
        withMode.insert(withMode.end(), container.begin(), container.end());
        out.push_back(withMode);
    }
    return out;
}

std::vector<unsigned char> mutate(std::vector<unsigned char> input, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        switch (random() % 4) {
        case 0:
            // The empty check also keeps the modulo from dividing by zero; the cases below guard
            // themselves in the same way.
            if (!input.empty()) input[random() % input.size()] = static_cast<unsigned char>(random());
            break;
        case 1:
            // The new length is below the old one, so at least one byte goes; a one-byte input
            // becomes empty.
            if (!input.empty()) input.resize(random() % input.size());
            break;
        case 2:
            // The position is that of an existing byte, so a non-empty input grows in front of or
            // inside its data and keeps its last byte last.
            input.insert(input.begin() + (input.empty() ? 0 : random() % input.size()),
                         static_cast<unsigned char>(random()));
            break;
        default:
            // Offsets 32 to 39 hold a container's decoded size and data length, which a random hit
            // on a long input would seldom reach. The size check keeps index 39 in range.
            if (input.size() > 40) input[32 + random() % 8] = static_cast<unsigned char>(random());
            break;
        }
    }
    return input;
}

TEST(FuzzSmoke, SeedsAndMutationsRunCleanly) {
    const auto base = seeds();
    // A fixed seed gives the same sequence in each run, so a failing input comes back on the next
    // run.
    std::mt19937 random(1234);
    for (const auto& seed : base)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    for (int i = 0; i < 3000; ++i) {
        // mutate takes its input by value, so edits do not pile up in the seeds.
        const auto input = mutate(base[random() % base.size()], random);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}

} // namespace
