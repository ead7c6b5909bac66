// The sprite-frame cache and the texture cache with 16,000 entries against
// plain hash maps holding the same entries, in the same run: adding a frame
// and looking a frame or a texture up must cost about what one hashed
// lookup costs, where a search through the entries grows with their number.
#include "bench/BenchGoals.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/render/EglContext.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace engine;

namespace {

// This count serves frames and textures alike, and lookupOrder draws its indices below it.
constexpr int kEntries = 16000;
// With 200,000 lookups over 16,000 entries, a round visits an entry 12.5 times on average.
constexpr int kLookups = 200000, kRounds = 7;

// The running number makes the names distinct, from prefix0.png to prefix15999.png, so no
// insertion into the plain maps meets a duplicate key.
std::vector<std::string> namesOf(const char* prefix) {
    std::vector<std::string> names;
    names.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        names.push_back(std::string(prefix) + std::to_string(i) + ".png");
    return names;
}

// A fixed pseudo-random walk over the entries.
std::vector<int> lookupOrder() {
    std::vector<int> order(kLookups);
    unsigned state = 12345;
    for (int& i : order) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same in every run. The
        // first state is 3554416254.
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, hence the shift. The first
        // state gives 13884438 after it and index 12438 after the remainder; the result always
        // lies in 0 to 15999.
        i = static_cast<int>((state >> 8) % static_cast<unsigned>(kEntries));
    }
    return order;
}

// Seconds per operation of the fastest round of each side; the rounds
// alternate so that both sides see the same machine load.
std::pair<double, double> perOperation(int operations, const std::function<void()>& cached,
                                       const std::function<void()>& plain) {
    // The start values are far above any real time per operation, so the first round replaces
    // them.
    double bestCached = 1e9, bestPlain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double start = Clock::current()->now();
        cached();
        bestCached = std::min(bestCached, (Clock::current()->now() - start) / operations);
        start = Clock::current()->now();
        plain();
        bestPlain = std::min(bestPlain, (Clock::current()->now() - start) / operations);
    }
    return {bestCached, bestPlain};
}

using FrameMap = std::unordered_map<std::string, SpriteFrame*>;

void fill(SpriteFrameCache& cache, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto* frame = new SpriteFrame();
        cache.addSpriteFrame(frame, name);
        // This gives up the reference that came with new; from here on the frame lives by what the
        // cache holds.
        frame->release();
    }
}

void fill(FrameMap& map, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto* frame = new SpriteFrame();
        // The count goes from 1 to 2 and back to 1 at the release below. The pair could be left
        // out, but it gives the plain side reference counting to pay for as well. The reference
        // that remains belongs to the map.
        frame->retain();
        map.emplace(name, frame);
        frame->release();
    }
}

// The map holds raw pointers, so clearing it alone would leak the frames. Each filled map has to
// pass through here before it goes out of scope.
void empty(FrameMap& map) {
    for (auto& [name, frame] : map)
        frame->release();
    map.clear();
}

// Seconds per frame added (and dropped again) and per lookup, in the cache
// and in the plain map.
std::pair<std::pair<double, double>, std::pair<double, double>>
frameTimes(BenchGoals& goals, const std::vector<std::string>& names, const std::vector<int>& order) {
    // Both containers are built and torn down inside the timed calls: the cache by its destructor,
    // the map by empty.
    const auto add = perOperation(
        kEntries,
        [&] {
            SpriteFrameCache cache;
            fill(cache, names);
        },
        [&] {
            FrameMap map;
            fill(map, names);
            empty(map);
        });
    // These two are filled once, outside the timing, so the rounds below measure lookups alone.
    SpriteFrameCache cache;
    fill(cache, names);
    FrameMap map;
    fill(map, names);
    // Counting the hits uses the result of each lookup, so the compiler cannot drop the loops, and
    // it lets the total be checked afterwards.
    std::size_t found = 0;
    const auto lookup = perOperation(
        kLookups,
        [&] {
            for (int i : order)
                found += cache.spriteFrameByName(names[i]) != nullptr;
        },
        [&] {
            for (int i : order)
                found += map.find(names[i]) != map.end();
        });
    empty(map);
    // Two sides, 200,000 lookups and 7 rounds must give 2,800,000 hits; a single miss on either
    // side fails the bench.
    if (found != 2 * order.size() * kRounds) goals.fail("frames missing from a cache");
    return {add, lookup};
}

// Seconds per lookup by key and by texture, in the cache and in two plain maps.
std::pair<double, double> textureTimes(BenchGoals& goals, const std::vector<std::string>& keys,
                                       const std::vector<int>& order) {
    TextureCache& cache = *TextureCache::sharedTextureCache();
    const unsigned char pixel[4] = {255, 255, 255, 255};
    Image image;
    image.initWithRawData(pixel, 1, 1, 4, true);
    // These pointers are borrowed: nothing here retains the textures, so they are good only until
    // removeAllTextures below.
    std::vector<Texture2D*> textures;
    std::unordered_map<std::string, Texture2D*> byKey;
    std::unordered_map<const Texture2D*, std::string> byTexture;
    for (const std::string& key : keys) {
        Texture2D* texture = cache.addUIImage(&image, key);
        textures.push_back(texture);
        byKey.emplace(key, texture);
        byTexture.emplace(texture, key);
    }
    std::size_t found = 0;
    // Each turn of the loops does two lookups, one by key and one by texture, so a round counts
    // 400,000 operations.
    const auto times = perOperation(
        2 * kLookups,
        [&] {
            for (int i : order) {
                found += cache.textureForKey(keys[i]) == textures[i];
                found += cache.keyForTexture(textures[i]).size() == keys[i].size();
            }
        },
        [&] {
            for (int i : order) {
                found += byKey.find(keys[i])->second == textures[i];
                // The key found is copied into a temporary string, so the plain side's time
                // includes making one.
                found += std::string(byTexture.find(textures[i])->second).size() == keys[i].size();
            }
        });
    // Two checks a turn on two sides over 200,000 turns and 7 rounds make 5,600,000.
    if (found != 4 * order.size() * kRounds) goals.fail("textures missing from a cache");
    cache.removeAllTextures();
    return times;
}

} // namespace

int main() {
    // Textures need a current GL context, so it comes first. Being declared before the pool, it is
    // also destroyed after it.
    auto context = EglContext::createHeadless(64, 64);
    if (!context) {
        std::printf("no headless GL ES 2.0 context\n");
        return 1;
    }
    ThreadAutoreleasePool pool;
    BenchGoals goals;
    const std::vector<int> order = lookupOrder();
    const std::vector<std::string> frameNames = namesOf("frames/unit_");
    // In each pair the first member is the cache's time and the second the plain map's.
    const auto [adds, lookups] = frameTimes(goals, frameNames, order);
    const auto [textures, plainTextures] = textureTimes(goals, namesOf("textures/sheet_"), order);
    // The shared cache is purged while the context still exists.
    TextureCache::purgeSharedTextureCache();
    std::printf("sprite-frame cache, %d frames: %.1f ns per add, %.1f ns per lookup\n", kEntries,
                adds.first * 1e9, lookups.first * 1e9);
    std::printf("plain hash map,     %d frames: %.1f ns per add, %.1f ns per lookup\n", kEntries,
                adds.second * 1e9, lookups.second * 1e9);
    std::printf("texture cache,  %d textures: %.1f ns per lookup\n", kEntries, textures * 1e9);
    std::printf("plain hash maps, %d textures: %.1f ns per lookup\n", kEntries, plainTextures * 1e9);
    // Each goal is a ratio of two times from the same run, so the machine's speed largely cancels
    // out: 400 ns against 100 ns per add would be 4, the limit.
    goals.atMost("frame_cache_add", adds.first / adds.second, 4);
    goals.atMost("frame_cache_lookup", lookups.first / lookups.second, 3);
    goals.atMost("texture_cache_lookup", textures / plainTextures, 3);
    return goals.exitCode();
}
