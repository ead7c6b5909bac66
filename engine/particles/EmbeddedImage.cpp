/*
 * Unpacks an image carried as text in three steps, each feeding the next: base64 to packed bytes,
 * packed bytes to an image file, and that file into the caller's Image.
 */
#include "engine/particles/EmbeddedImage.h"

#include "engine/base/ByteDecode.h"
#include "engine/base/Log.h"
#include "engine/sprite/Image.h"

#include <vector>

namespace engine {

namespace {
// The largest packed image file a plist may carry once unpacked.
constexpr std::size_t kMaxImageFileBytes = 8u << 20;
} // namespace

bool decodeEmbeddedImage(const std::string& text, Image& image, const std::string& name) {
    std::vector<unsigned char> packed, file;
    if (!base64Decode(text, packed)) {
        log("ParticleSystem %s: the embedded image is no base64", name.c_str());
        return false;
    }
    // The limit of 8388608 bytes keeps a small packed text from unpacking into unbounded memory.
    if (!inflate(packed, kMaxImageFileBytes, file)) {
        log("ParticleSystem %s: the embedded image does not unpack", name.c_str());
        return false;
    }
    return image.initWithImageData(file.data(), file.size(), Image::Format::Unknown, name);
}

} // namespace engine
