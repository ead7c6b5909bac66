// Decoding a compressed container of a few MiB against the bare LZMA SDK
// decoder (LzmaDec_DecodeToBuf) on the same payload, in the same run.
#include "bench/BenchGoals.h"
#include "src/core/resource/LzmaContainer.h"

#include <LzmaDec.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// 4u << 20 is 4,194,304 bytes, so the report's division by 1 << 20 gives exactly 4.0 MiB.
constexpr size_t kPlainSize = 4u << 20;
constexpr int kRounds = 9;

// The SDK passes the allocator itself as the first argument. It goes unused because malloc and
// free need no state.
void* sdkAlloc(void*, size_t size) {
    return std::malloc(size);
}
void sdkFree(void*, void* address) {
    std::free(address);
}
ISzAlloc g_alloc = {sdkAlloc, sdkFree};

// Text-like data: words from a small vocabulary with numbers between.
std::vector<unsigned char> makePlain() {
    static const char* words[] = {"<unit ",    "name=\"", "soldier", "archer",  "\" nLevel=\"",
                                  "fSpeed=\"", "\"/>\n",  "<item>",  "</item>", "general",
                                  "cavalry",   "spear",   " "};
    // The fixed seed makes every run compress the same bytes, which keeps payload sizes and speeds
    // comparable.
    std::mt19937 random(42);
    std::string text;
    // One turn of the loop adds at most a 10-character word and 4 digits, so 64 spare bytes rule
    // out a reallocation.
    text.reserve(kPlainSize + 64);
    while (text.size() < kPlainSize) {
        text += words[random() % std::size(words)];
        if (random() % 3 == 0) text += std::to_string(random() % 10000);
    }
    // The last turn can overshoot by a few characters; the cut may split a word but makes the size
    // exact.
    text.resize(kPlainSize);
    return std::vector<unsigned char>(text.begin(), text.end());
}

template <typename F> double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const std::vector<unsigned char> plain = makePlain();
    const std::string path = "/tmp/vek2_bench_container_" + std::to_string(::getpid()) + ".bin";
    if (!lzma_compress_buffer_to_file(plain.data(), plain.size(), path.c_str())) {
        std::fprintf(stderr, "cannot write the container\n");
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> container((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
    in.close();
    // The container is in memory by now, so no round touches the disk.
    std::remove(path.c_str());

    // Both pointers lead into container, which must stay alive and unchanged while the rounds run.
    const unsigned char* props = container.data() + 8;
    const unsigned char* payload = container.data() + kLzmaContainerHeaderSize;
    const size_t payloadSize = container.size() - kLzmaContainerHeaderSize;
    std::vector<unsigned char> bare(plain.size());
    bool ok = true;

    auto runContainer = [&] {
        unsigned char* decoded = nullptr;
        size_t length = 0;
        // A failed round leaves ok false for good, and later rounds then skip decoding. The length
        // is compared first so that memcmp never reads past plain.
        ok = ok && lzma_uncompress_buffer_to_buffer(container.data(), container.size(), &decoded, &length) &&
             length == plain.size() && std::memcmp(decoded, plain.data(), length) == 0;
        std::free(decoded);
    };
    auto runBare = [&] {
        CLzmaDec decoder;
        LzmaDec_Construct(&decoder);
        // Tables and dictionary are allocated anew each round, so the bare side pays for its setup
        // too.
        if (LzmaDec_Allocate(&decoder, props, LZMA_PROPS_SIZE, &g_alloc) != SZ_OK) {
            ok = false;
            return;
        }
        LzmaDec_Init(&decoder);
        // Both lengths are in-out: capacity going in, bytes used coming out. They must be set
        // again for each decode.
        SizeT outLength = bare.size();
        SizeT inLength = payloadSize;
        ELzmaStatus status;
        // LZMA_FINISH_ANY lets decoding stop anywhere, so the check of outLength is what proves
        // that the output is complete.
        ok = ok &&
             LzmaDec_DecodeToBuf(&decoder, bare.data(), &outLength, payload, &inLength, LZMA_FINISH_ANY,
                                 &status) == SZ_OK &&
             outLength == plain.size();
        LzmaDec_Free(&decoder, &g_alloc);
    };

    // Rounds alternate so that both sides see the same machine load; the
    // fastest round of each counts.
    double containerTime = 1e9;
    double bareTime = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        containerTime = std::min(containerTime, seconds(runContainer));
        bareTime = std::min(bareTime, seconds(runBare));
    }
    // Each round overwrites bare, so this compares the output of the last one.
    ok = ok && std::memcmp(bare.data(), plain.data(), plain.size()) == 0;
    if (!ok) {
        std::fprintf(stderr, "decoding failed\n");
        return 1;
    }
    const double mib = static_cast<double>(plain.size()) / (1 << 20);
    std::printf("container of %.1f MiB (payload %zu bytes): %.1f MiB/s\n", mib, payloadSize,
                mib / containerTime);
    std::printf("bare LzmaDec_DecodeToBuf: %.1f MiB/s\n", mib / bareTime);
    BenchGoals goals;
    // The inverse ratio of times is the ratio of speeds: 19 ms bare against 20 ms for the
    // container gives 0.95, just at the goal.
    goals.atLeast("container_decode", bareTime / containerTime, 0.95);
    return goals.exitCode();
}
