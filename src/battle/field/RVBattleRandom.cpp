/*
 * Draws the battle's pseudo-random numbers and the choices built on them: weighted picks, cycling
 * picks and values parsed from configuration text. The draws all advance one seed per generator,
 * so two runs agree when they start from the same seed and make the same calls in the same order.
 * The free functions forward to a shared generator, which is a built-in one until another is
 * installed.
 */
#include "src/battle/field/RVBattleRandom.h"

#include "engine/base/Assert.h"

#include <cmath>
#include <cstdlib>

namespace {

RVBattleRandom g_defaultRandom;
RVBattleRandom* g_sharedRandom = nullptr;

std::vector<std::string> splitSkippingEmpty(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        // Drops empty pieces, so "1,,5" gives two items; an end at text.size() moves start past it
        // and ends the loop.
        if (end > start) items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

} // namespace

int RVBattleRandom::BF_rand() {
    // Unsigned arithmetic wraps modulo 2^32; from seed 0 the new seed is 2531011 and the answer is
    // 38.
    m_uSeed = m_uSeed * 214013u + 2531011u;
    return static_cast<int>((m_uSeed >> 16) & 0x7FFF);
}

int RVBattleRandom::randInSection(const std::vector<int32_t>& weights) {
    if (weights.empty()) return -1;
    // Weights act as percentages: {30, 50} gives index 0 for 0..29 and index 1 for 30..79, and
    // 80..99 falls through to the last index. Empty weights return before this draw and leave the
    // seed alone.
    const int r = BF_rand() % 100;
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (r < sum) return static_cast<int>(i);
    }
    return static_cast<int>(weights.size()) - 1;
}

int RVBattleRandom::ResidueRand(int32_t state[2], int n) {
    if (n < 1) return 0;
    int32_t& counter = state[0];
    int32_t& base = state[1];
    // Draws once per cycle, when the counter is back at 0; with n = 3 and base 7 the answers are
    // 1, 2, 0.
    if (counter == 0) base = BF_rand();
    // (base + counter * (n + 1)) mod n is (base + counter) mod n.
    const int result = static_cast<int>((static_cast<int64_t>(base) + counter) % n);
    counter = (counter + 1) % n;
    return result;
}

int RVBattleRandom::getRandIntFromString(const std::string& text) {
    if (text.find(',') == std::string::npos) return std::atoi(text.c_str());
    std::vector<std::string> items = splitSkippingEmpty(text, ',');
    if (items.empty()) return 0;
    return std::atoi(items[static_cast<std::size_t>(BF_rand()) % items.size()].c_str());
}

float RVBattleRandom::getRandFloatFromString(const std::string& text) {
    if (text.find('-') == std::string::npos) return static_cast<float>(std::atof(text.c_str()));
    std::vector<std::string> items = splitSkippingEmpty(text, '-');
    ENGINE_ASSERT(items.size() == 2, "");
    if (items.empty()) return 0.0f;
    const float lo = static_cast<float>(std::atof(items[0].c_str()));
    if (items.size() < 2) return lo;
    const float hi = static_cast<float>(std::atof(items[1].c_str()));
    // Counts steps of 0.001: "1.5-2" gives 500, so the remainder 0..499 reaches 1.999 at most.
    const int width = static_cast<int>(std::trunc((hi - lo) * 1000.0f));
    if (width == 0) return lo;
    // The remainder takes the dividend's sign, so a reversed range draws
    // from lo upward all the same.
    return lo + static_cast<float>(BF_rand() % width) / 1000.0f;
}

RVBattleRandom* RVBattleRandom::shared() {
    return g_sharedRandom ? g_sharedRandom : &g_defaultRandom;
}

void RVBattleRandom::setShared(RVBattleRandom* random) {
    // Keeps the bare pointer without owning it; null brings the built-in generator back.
    g_sharedRandom = random;
}

int BF_rand() {
    return RVBattleRandom::shared()->BF_rand();
}

float BF_rand_0_1() {
    return RVBattleRandom::shared()->BF_rand_0_1_member();
}
