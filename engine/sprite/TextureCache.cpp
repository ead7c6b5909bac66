/*
 * Maps keys to textures, with m_keysOf as the reverse map, and each key owns one reference to its
 * texture. Synchronous loads decode, upload and insert in one go. Asynchronous ones pass through
 * startAsync to the loader's queue, and addImageAsyncCallBack later uploads the decoded pictures
 * and balances the references taken for the request. Removal first takes the key out of both maps
 * and then releases, so the removal hook still receives a live texture.
 */
#include "engine/sprite/TextureCache.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/TextureAsyncLoader.h"
#include "engine/sprite/TextureHooks.h"
#include "engine/sprite/TexturePVR.h"

#include <algorithm>

namespace engine {

namespace {

TextureCache* s_shared = nullptr;

// Forgets a full-resolution size remembered for a texture that was not made.
void dropScaleRecord() {
    // The popped size is discarded; left in place, it could be applied to the next texture
    // initialised.
    Size unused;
    TextureHooks::popScale(unused);
}

} // namespace

TextureCache* TextureCache::sharedTextureCache() {
    if (!s_shared) s_shared = new TextureCache();
    return s_shared;
}

void TextureCache::purgeSharedTextureCache() {
    delete s_shared;
    s_shared = nullptr;
}

TextureCache::~TextureCache() {
    // The loader goes first because it holds a pointer to this cache, whose maps must still exist
    // while it shuts down.
    m_async.reset();
    if (TextureHooks::get().allTexturesRemoved) TextureHooks::get().allTexturesRemoved();
    for (auto& [key, texture] : m_textures)
        texture->release();
}

std::string TextureCache::fullPath(const std::string& path) {
    return TextureHooks::resolve(path);
}

Texture2D* TextureCache::find(const std::string& key) const {
    Texture2D* const* texture = m_textures.find(key);
    return texture ? *texture : nullptr;
}

// The cache takes over one reference of the texture; the key is new.
void TextureCache::insert(const std::string& key, Texture2D* texture) {
    m_textures.assign(key, texture);
    m_keysOf[texture].push_back(key);
}

// Removes the key from its texture's keys; the texture leaves the cache
// with its last key.
void TextureCache::dropKey(const std::string& key) {
    Texture2D* texture = find(key);
    if (!texture) return;
    m_textures.erase(key);
    auto keys = m_keysOf.find(texture);
    // The reverse entry stays, with the remaining keys, until forget finds its list empty.
    if (keys != m_keysOf.end()) std::erase(keys->second, key);
    forget(texture);
}

// Does not release anything: the caller still holds the dropped key's reference and must release
// it afterwards.
void TextureCache::forget(Texture2D* texture) {
    auto it = m_keysOf.find(texture);
    if (it != m_keysOf.end() && it->second.empty()) {
        m_keysOf.erase(it);
        TextureHooks::reportRemoved(texture);
    }
}

// A failed path is not cached, so the next call tries the file again. The default texture handed
// out instead is not entered under the key either.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty image path");
        return nullptr;
    }
    const std::string key = fullPath(path);
    Texture2D* texture = find(key);
    if (!texture) texture = loadSync(key);
    if (texture) {
        TextureHooks::reportUsed(texture);
        return texture;
    }
    log("TextureCache: cannot load the image %s", key.c_str());
    return TextureHooks::defaultTextureOrNull();
}

Texture2D* TextureCache::loadSync(const std::string& key) {
    DecodedPicture picture = decodePictureFile(key);
    Texture2D* texture = nullptr;
    if (picture.pvr)
        texture = qelAddPVRImage(key, picture.pvr);
    else if (picture.image)
        texture = qelAddImage(key, picture.image);
    // Runs on success and failure alike, as the decoded data is not needed once the upload has
    // been tried.
    picture.release();
    return texture;
}

Texture2D* TextureCache::addUIImage(Image* image, const std::string& key) {
    if (!key.empty())
        if (Texture2D* t = textureForKey(key)) return t;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        log("TextureCache: cannot create a texture for %s", key.c_str());
        texture->release();
        return nullptr;
    }
    // Without a key nothing in the cache would own the new reference, so it goes to the
    // autorelease pool; with one, insert takes it over.
    if (key.empty())
        texture->autorelease();
    else
        insert(key, texture);
    return texture;
}

Texture2D* TextureCache::qelAddImage(const std::string& path, Image* image) {
    if (Texture2D* t = find(path)) return t;
    // Must come right before the initialisation, which picks up the remembered full-resolution
    // size. Returning a cached texture above it leaves no stray record.
    TextureHooks::pushScale(path);
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        log("TextureCache: cannot create a texture for %s", path.c_str());
        texture->release();
        return nullptr;
    }
    insert(path, texture);
    TextureHooks::reportUsed(texture);
    return texture;
}

Texture2D* TextureCache::qelAddPVRImage(const std::string& path, TexturePVR* pvr) {
    if (path.empty()) {
        ENGINE_ASSERT(false, "TextureCache: fileimage MUST not be nil");
        return nullptr;
    }
    if (Texture2D* t = find(path)) return t;
    TextureHooks::pushScale(path);
    auto* texture = new Texture2D();
    if (!texture->qelInitWithPVRFile(pvr)) {
        log("TextureCache: couldn't add PVRImage:%s in TextureCache", path.c_str());
        texture->release();
        return nullptr;
    }
    insert(path, texture);
    TextureHooks::reportUsed(texture);
    return texture;
}

// For a cached image the completion runs inside this call, so the caller must be ready for it
// before calling.
void TextureCache::addImageAsync(const std::string& path, Object* requester, SelTextureLoaded completion) {
    if (path.empty()) {
        ENGINE_ASSERT(false, "TextureCache: fileimage MUST not be NULL");
        return;
    }
    const std::string key = fullPath(path);
    if (Texture2D* texture = find(key)) {
        if (requester && completion) (requester->*completion)(texture);
        return;
    }
    startAsync(key, requester, completion, nullptr);
}

void TextureCache::qelAddImageAsync(const std::string& path, Texture2D* placeholder) {
    if (path.empty()) {
        ENGINE_ASSERT(false, "TextureCache: fileimage MUST not be NULL");
        return;
    }
    const std::string key = fullPath(path);
    if (find(key)) return;
    if (placeholder) {
        // This reference belongs to the cache entry; startAsync takes a second one for the
        // request, so removing the key during the load cannot free the placeholder.
        placeholder->retain();
        insert(key, placeholder);
    }
    startAsync(key, nullptr, nullptr, placeholder);
}

void TextureCache::startAsync(const std::string& key, Object* requester, SelTextureLoaded completion,
                              Texture2D* placeholder) {
    if (!m_async) m_async = std::make_unique<AsyncLoader>(this);
    // The per-frame callback is scheduled only when the count leaves 0; it is unscheduled when the
    // count returns there.
    if (m_async->pending == 0) m_async->schedule();
    ++m_async->pending;
    // Both references are taken before the push, after which the loading thread may already be
    // working on the request.
    if (requester) requester->retain();
    if (placeholder) placeholder->retain();
    m_async->push({key, requester, completion, placeholder});
}

int TextureCache::pendingAsyncCount() const {
    return m_async ? m_async->pending : 0;
}

void TextureCache::addImageAsyncCallBack(float) {
    if (!m_async || !m_async->hasDecoded()) return;
    // With a capacity of 2 and five pictures decoded, two are uploaded now and three wait for
    // later calls; -1 takes them all.
    for (AsyncLoader::Decoded& entry : m_async->take(m_asyncCapacity)) {
        AsyncLoader::Request& request = entry.request;
        DecodedPicture& picture = entry.picture;
        Texture2D* texture = nullptr;
        if (!picture.ok()) {
            // The requester hears of the failure, so nothing waits for ever.
            ENGINE_ASSERT(false, ("error(async load fail): " + request.path).c_str());
        } else if (!request.placeholder) {
            // Another load may have entered the path meanwhile; the cached texture is then
            // answered and this picture is not uploaded.
            texture = picture.pvr ? qelAddPVRImage(request.path, picture.pvr)
                                  : qelAddImage(request.path, picture.image);
        } else {
            // The placeholder is initialised in place, so everyone already holding it sees the
            // loaded picture without fetching a new pointer.
            TextureHooks::pushScale(request.path);
            Texture2D* placeholder = request.placeholder;
            const bool filled = picture.pvr ? placeholder->qelInitWithPVRFile(picture.pvr)
                                            : placeholder->initWithImage(picture.image);
            if (filled) placeholder->setIsQelTexture(false);
            texture = placeholder;
        }
        // Called before releaseRequest, whose reference may be the last one keeping the requester
        // alive.
        if (request.requester && request.completion) (request.requester->*request.completion)(texture);
        picture.release();
        AsyncLoader::releaseRequest(request);
        // Counted down after the completion, so a new load started there keeps the callback
        // scheduled: 1 becomes 2, then 1, and never touches 0.
        if (--m_async->pending == 0) m_async->unschedule();
    }
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    // The literal key is tried first because addUIImage stores keys exactly as given, without
    // resolving them to a path.
    if (Texture2D* t = find(key)) return t;
    const std::string full = fullPath(key);
    return full != key ? find(full) : nullptr;
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    auto keys = m_keysOf.find(texture);
    return keys == m_keysOf.end() || keys->second.empty() ? std::string() : keys->second.front();
}

bool TextureCache::qelTextureIsInCache(const Texture2D* texture) const {
    return texture && m_keysOf.count(texture) != 0;
}

std::string TextureCache::getNameByTexture(const Texture2D* texture) const {
    if (!qelTextureIsInCache(texture)) return "not find";
    return keyForTexture(texture);
}

void TextureCache::qelUnLoadTexture(Texture2D* texture) {
    if (texture) texture->qelUnLoadTextureName();
}

void TextureCache::qelReLoadTexture(Texture2D* texture) {
    // Only a texture without a GL name is reloaded, so calling this on a loaded one does nothing.
    // It must also be cached, since its first key is the file to read.
    if (!texture || texture->getName() != 0 || !qelTextureIsInCache(texture)) return;
    const std::string key = keyForTexture(texture);
    // Read before the initialisation below, which can change it; mipmaps are generated again only
    // if the file did not bring its own.
    const bool hadMipmaps = texture->hasMipmaps();
    DecodedPicture picture = decodePictureFile(key);
    // The texture keeps the full-resolution size it was created with.
    TextureHooks::pushScale(key);
    bool ok = false;
    if (picture.pvr)
        ok = texture->qelInitWithPVRFile(picture.pvr);
    else if (picture.image)
        ok = texture->initWithImage(picture.image);
    else
        dropScaleRecord();
    if (ok && hadMipmaps && !texture->hasMipmaps()) texture->generateMipmap();
    if (!ok) log("TextureCache: cannot reload %s", key.c_str());
    picture.release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    auto keys = m_keysOf.find(texture);
    if (keys == m_keysOf.end()) return;
    // A copy, because dropKey erases from the original list and finally destroys it. Each key
    // gives back its own reference.
    const std::vector<std::string> names = keys->second;
    for (const std::string& key : names) {
        dropKey(key);
        texture->release();
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    const std::string full = find(key) ? key : fullPath(key);
    Texture2D* t = find(full);
    if (!t) return;
    dropKey(full);
    t->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        Texture2D* texture = it->second;
        if (texture->retainCount() != 1) {
            ++it;
            continue;
        }
        // The key is copied and the iterator moved on before dropKey erases the entry they refer
        // to.
        const std::string key = it->first;
        ++it;
        dropKey(key);
        texture->release();
    }
}

void TextureCache::removeAllTextures() {
    // The maps are emptied before the hook and the releases run, so code called from them finds an
    // empty cache.
    auto textures = m_textures.take();
    m_keysOf.clear();
    if (TextureHooks::get().allTexturesRemoved) TextureHooks::get().allTexturesRemoved();
    for (auto& [key, texture] : textures)
        texture->release();
}

void TextureCache::dumpCachedTextureInfo() const {
    double totalBytes = 0;
    for (const auto& [key, t] : m_textures) {
        // Counts the base level only: 1024 x 1024 at 32 bits is 4096 KB, mipmaps not included.
        // Doubles keep the product from overflowing an int.
        const double bytes = double(t->getPixelsWide()) * t->getPixelsHigh() *
                             bitsPerPixelForFormat(static_cast<int>(t->getPixelFormat())) / 8;
        totalBytes += bytes;
        log("\"%s\" rc=%u id=%u %d x %d @ %d bpp => %.0f KB", key.c_str(), t->retainCount(), t->getName(),
            t->getPixelsWide(), t->getPixelsHigh(),
            bitsPerPixelForFormat(static_cast<int>(t->getPixelFormat())), bytes / 1024);
    }
    log("TextureCache dumpDebugInfo: %zu textures, for %.2f KB (%.2f MB)", m_textures.size(),
        totalBytes / 1024, totalBytes / (1024 * 1024));
}

} // namespace engine
