#pragma once

#include "engine/base/OrderedHashMap.h"
#include "engine/sprite/Texture2D.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Image;
class TexturePVR;

// Called on the rendering thread when an asynchronous load ends: with the
// texture, or with null when the file could not be decoded.
using SelTextureLoaded = void (Object::*)(Object*);

// The loaded textures by key (an image's full path), in insertion order,
// with hashed lookups by key and by texture.
// Images may also be decoded on a loading thread and turned into textures
// on the rendering thread, a few per frame.
class TextureCache {
public:
    static TextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture of the image, or a new one loaded from the file
    // (PNG, JPEG, or PVR / ".pvr.ccz" by the name). When it cannot be read:
    // a log line naming the file and the default texture of TextureHooks
    // (null without one).
    Texture2D* addImage(const std::string& path);
    // A texture from a decoded image, cached under key (replaces nothing:
    // an existing key answers its texture).
    Texture2D* addUIImage(Image* image, const std::string& key);
    Texture2D* textureForKey(const std::string& key) const;
    // The key a texture is cached under (empty when it is not cached).
    std::string keyForTexture(const Texture2D* texture) const;

    // Decodes the image on the loading thread and calls the requester's
    // completion on the rendering thread (at once when already cached).
    // The requester is retained until then.
    void addImageAsync(const std::string& path, Object* requester, SelTextureLoaded completion);
    // As addImageAsync without a requester: the placeholder is cached under
    // the path at once and filled in when the image arrives.
    void qelAddImageAsync(const std::string& path, Texture2D* placeholder);
    // The per-frame upload of decoded images (scheduled while loads are
    // pending; may be called directly).
    void addImageAsyncCallBack(float delta);
    int pendingAsyncCount() const;

    // Enter decoded data under a path (the cached texture when present).
    Texture2D* qelAddImage(const std::string& path, Image* image);
    Texture2D* qelAddPVRImage(const std::string& path, TexturePVR* pvr);

    bool qelTextureIsInCache(const Texture2D* texture) const;
    // The first key of the texture, or "not find".
    std::string getNameByTexture(const Texture2D* texture) const;
    // Releases a texture's GL memory / re-creates it from its file.
    void qelUnLoadTexture(Texture2D* texture);
    void qelReLoadTexture(Texture2D* texture);

    int getAsyncProcCapacity() const { return m_asyncCapacity; }
    void setAsyncProcCapacity(int capacity) { m_asyncCapacity = capacity; }
    static void setAsyncProcSleepTime(float milliseconds);
    static float getAsyncProcSleepTime();

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return m_textures.size(); }
    // Logs one line per texture and a total.
    void dumpCachedTextureInfo() const;

    struct AsyncLoader;

private:
    static std::string fullPath(const std::string& path);
    Texture2D* find(const std::string& key) const;
    void insert(const std::string& key, Texture2D* texture);
    void forget(Texture2D* texture);
    Texture2D* loadSync(const std::string& key);
    void startAsync(const std::string& key, Object* requester, SelTextureLoaded completion,
                    Texture2D* placeholder);

    void dropKey(const std::string& key);

    OrderedHashMap<std::string, Texture2D*> m_textures;
    // Each cached texture's keys, in the order they were entered.
    std::unordered_map<const Texture2D*, std::vector<std::string>> m_keysOf;
    int m_asyncCapacity = -1;
    std::unique_ptr<AsyncLoader> m_async;
};

} // namespace engine
