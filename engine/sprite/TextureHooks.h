#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Services the texture classes reach through functions that the platform
// or the system installs: resolving and reading files, being told which
// texture a draw used, the texture memory budget, the placeholder texture
// and the full-resolution size table. Every hook may be left unset.
struct TextureHooks {
    // A name → its full path (unset: the name itself).
    std::function<std::string(const std::string&)> fullPath;
    // Reads a whole file; false when it cannot (unset: read from disk).
    // Called from the texture loading thread too, so it must be thread-safe.
    std::function<bool(const std::string&, std::vector<unsigned char>&)> readFile;
    // Whether a file (by full path) exists (unset: look on disk).
    std::function<bool(const std::string&)> fileExists;
    // Called with the texture of every draw that binds one, and by the
    // texture cache when it loads a texture or finds one by name.
    std::function<void(Texture2D*)> textureUsed;
    // The cache dropped a texture / all its textures.
    std::function<void(Texture2D*)> textureRemoved;
    std::function<void()> allTexturesRemoved;
    // The texture handed out when an image cannot be loaded (null: none).
    std::function<Texture2D*()> defaultTexture;
    // Remembers the path of the texture about to be created, and hands the
    // remembered full-resolution size to the texture's initialisation
    // (false when there is none).
    std::function<void(const std::string&)> pushScaleInfo;
    std::function<bool(Size&)> popScaleInfo;

    static TextureHooks& get();
    // The hooks with their fallbacks: the full path, a whole file's bytes
    // and whether a file exists.
    static std::string resolve(const std::string& path);
    static bool readBytes(const std::string& fullPath, std::vector<unsigned char>& out);
    static bool exists(const std::string& fullPath);
    static void reportUsed(Texture2D* texture) {
        if (get().textureUsed && texture) get().textureUsed(texture);
    }
    static void reportRemoved(Texture2D* texture) {
        if (get().textureRemoved && texture) get().textureRemoved(texture);
    }
    static Texture2D* defaultTextureOrNull() {
        return get().defaultTexture ? get().defaultTexture() : nullptr;
    }
    static void pushScale(const std::string& path) {
        if (get().pushScaleInfo) get().pushScaleInfo(path);
    }
    static bool popScale(Size& size) { return get().popScaleInfo && get().popScaleInfo(size); }
};

} // namespace engine
