#pragma once

#include "engine/sprite/Texture2D.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Image;

// The loaded textures by key (an image's full path), in insertion order.
class TextureCache {
public:
    static TextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture of the image, or a new one loaded from the file;
    // null (with a log line naming the file) when it cannot be read.
    Texture2D* addImage(const std::string& path);
    // A texture from a decoded image, cached under key (replaces nothing:
    // an existing key answers its texture).
    Texture2D* addUIImage(Image* image, const std::string& key);
    Texture2D* textureForKey(const std::string& key) const;
    // The key a texture is cached under (empty when it is not cached).
    std::string keyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return m_textures.size(); }
    // Logs one line per texture and a total.
    void dumpCachedTextureInfo() const;

private:
    static std::string fullPath(const std::string& path);

    std::vector<std::pair<std::string, Texture2D*>> m_textures;
};

} // namespace engine
