#include "engine/sprite/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/TextureHooks.h"

namespace engine {

namespace {
TextureCache* s_shared = nullptr;
}

TextureCache* TextureCache::sharedTextureCache() {
    if (!s_shared)
        s_shared = new TextureCache();
    return s_shared;
}

void TextureCache::purgeSharedTextureCache() {
    delete s_shared;
    s_shared = nullptr;
}

TextureCache::~TextureCache() {
    for (auto& [key, texture] : m_textures)
        texture->release();
}

std::string TextureCache::fullPath(const std::string& path) {
    if (const auto& resolve = TextureHooks::get().fullPath)
        return resolve(path);
    return path;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty image path");
        return nullptr;
    }
    const std::string key = fullPath(path);
    if (Texture2D* t = textureForKey(key))
        return t;
    Image image;
    bool decoded = false;
    if (const auto& read = TextureHooks::get().readFile) {
        std::vector<unsigned char> bytes;
        if (read(key, bytes))
            decoded = image.initWithImageData(bytes.data(), bytes.size(), Image::Format::Unknown, key);
        else
            log("TextureCache: cannot read %s", key.c_str());
    } else {
        decoded = image.initWithImageFile(key);
    }
    if (!decoded) {
        log("TextureCache: cannot load the image %s", key.c_str());
        return nullptr;
    }
    return addUIImage(&image, key);
}

Texture2D* TextureCache::addUIImage(Image* image, const std::string& key) {
    if (!key.empty())
        if (Texture2D* t = textureForKey(key))
            return t;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        log("TextureCache: cannot create a texture for %s", key.c_str());
        texture->release();
        return nullptr;
    }
    if (key.empty()) {
        texture->autorelease();
        return texture;
    }
    m_textures.emplace_back(key, texture);
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    for (const auto& [k, texture] : m_textures)
        if (k == key)
            return texture;
    const std::string full = fullPath(key);
    if (full != key)
        for (const auto& [k, texture] : m_textures)
            if (k == full)
                return texture;
    return nullptr;
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    for (const auto& [k, t] : m_textures)
        if (t == texture)
            return k;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == texture) {
            Texture2D* t = it->second;
            m_textures.erase(it);
            t->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (Texture2D* t = textureForKey(key))
        removeTexture(t);
}

void TextureCache::removeUnusedTextures() {
    std::vector<std::pair<std::string, Texture2D*>> kept;
    for (auto& entry : m_textures) {
        if (entry.second->retainCount() == 1)
            entry.second->release();
        else
            kept.push_back(entry);
    }
    m_textures.swap(kept);
}

void TextureCache::removeAllTextures() {
    auto textures = std::move(m_textures);
    m_textures.clear();
    for (auto& [key, texture] : textures)
        texture->release();
}

void TextureCache::dumpCachedTextureInfo() const {
    double totalBytes = 0;
    for (const auto& [key, t] : m_textures) {
        const double bytes = double(t->getPixelsWide()) * t->getPixelsHigh() *
                             bitsPerPixelForFormat(static_cast<int>(t->getPixelFormat())) / 8;
        totalBytes += bytes;
        log("\"%s\" rc=%u id=%u %d x %d @ %d bpp => %.0f KB", key.c_str(), t->retainCount(), t->getName(),
            t->getPixelsWide(), t->getPixelsHigh(), bitsPerPixelForFormat(static_cast<int>(t->getPixelFormat())),
            bytes / 1024);
    }
    log("TextureCache dumpDebugInfo: %zu textures, for %.2f KB (%.2f MB)", m_textures.size(), totalBytes / 1024,
        totalBytes / (1024 * 1024));
}

} // namespace engine
