/*
 * Shares one FontAtlas among all requests for the same path, size and outline. The map owns one
 * reference to each atlas, and callers who keep one must retain it and hand it back through
 * releaseFontAtlas, which drops the atlas once the map's reference is the last.
 */
#include "engine/label/FontAtlasCache.h"

#include "engine/director/Director.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/LabelRuns.h"

#include <cstdio>
#include <map>

namespace engine {

namespace {

std::map<std::string, FontAtlas*>& atlases() {
    static std::map<std::string, FontAtlas*> cache;
    return cache;
}

std::string keyOf(const std::string& path, float size, float outline) {
    char numbers[64];
    // Two decimals decide equality: 24 with outline 1.5 gives "|24.00|1.50", and 24.001 shares
    // that entry.
    std::snprintf(numbers, sizeof numbers, "|%.2f|%.2f", size, outline);
    return path + numbers;
}

} // namespace

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    return getFontAtlas(config.fontFilePath, config.fontSize,
                        float(config.outlineSize > 0 ? config.outlineSize : 0));
}

FontAtlas* FontAtlasCache::getFontAtlas(const std::string& fontPath, float size, float outline) {
    hookDirector();
    const std::string key = keyOf(fontPath, size, outline);
    auto& cache = atlases();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto* atlas = new FontAtlas(fontPath, size, outline);
    if (!atlas->init()) {
        // A font that failed to open is not stored, so a later request tries again.
        atlas->release();
        return nullptr;
    }
    cache.emplace(key, atlas);
    return atlas;
}

void FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (!atlas) return;
    auto& cache = atlases();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->second != atlas) continue;
        atlas->release();
        // A count of one means that just the map's reference is left.
        if (atlas->retainCount() == 1) {
            atlas->release();
            cache.erase(it);
        }
        return;
    }
    // The atlas is not in the map, for instance after purgeCachedData, so the caller's reference
    // is simply dropped.
    atlas->release();
}

void FontAtlasCache::updataDirtyAtlas() {
    LabelRuns::reset();
    for (auto& entry : atlases())
        entry.second->updateTextures();
}

void FontAtlasCache::hookDirector() {
    Director::setDrawPrologue(&FontAtlasCache::updataDirtyAtlas);
}

size_t FontAtlasCache::count() {
    return atlases().size();
}

// Gives up the map's references; atlases that labels have retained live on outside the cache.
void FontAtlasCache::purgeCachedData() {
    auto& cache = atlases();
    for (auto& entry : cache)
        entry.second->release();
    cache.clear();
}

} // namespace engine
