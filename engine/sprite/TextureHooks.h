#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Services the texture classes reach through functions that the platform
// or the system installs: resolving and reading files, and being told
// which texture a draw used.
struct TextureHooks {
    // A name → its full path (unset: the name itself).
    std::function<std::string(const std::string&)> fullPath;
    // Reads a whole file; false when it cannot (unset: read from disk).
    std::function<bool(const std::string&, std::vector<unsigned char>&)> readFile;
    // Called with the texture of every draw that binds one.
    std::function<void(Texture2D*)> textureUsed;

    static TextureHooks& get();
    static void reportUsed(Texture2D* texture) {
        if (get().textureUsed && texture)
            get().textureUsed(texture);
    }
};

} // namespace engine
