#pragma once

#include "engine/base/Object.h"
#include "engine/sprite/Texture2D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A PVR texture container (versions 2 and 3) with an uncompressed pixel
// format, read as is or from its zlib-compressed ".ccz" form ("CCZ!"
// header). Parsing touches no GL and may run on any thread; the GL texture
// is created later, on the rendering thread, by createGLTexture.
// GPU-compressed formats are refused with a log line naming the file.
class TexturePVR : public Object {
public:
    TexturePVR() = default;
    ~TexturePVR() override;

    // Reads and parses the file (through TextureHooks::readBytes).
    bool initWithContentsOfFile(const std::string& path);
    // Parses bytes of a container (".ccz" or plain); name is for logs.
    bool initWithData(const unsigned char* data, size_t size, const std::string& name);

    // Whether bytes begin with the compressed container's magic "CCZ!".
    static bool isCCZ(const unsigned char* data, size_t size);
    // Inflates a ".ccz" container; false when it is damaged.
    static bool inflateCCZ(const unsigned char* data, size_t size, std::vector<unsigned char>& out);

    // Uploads every level; false (logged) when GL refuses.
    bool createGLTexture();
    // Hands the GL name over: the container no longer deletes it.
    unsigned takeName();
    // Frees the pixel data once uploaded.
    void releaseData();

    unsigned getName() const { return m_name; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    PixelFormat getFormat() const { return m_format; }
    bool hasAlpha() const { return m_hasAlpha; }
    // True when the file says its colours are premultiplied (version 3).
    bool isPremultiplied() const { return m_premultiplied; }
    size_t levelCount() const { return m_levels.size(); }

private:
    struct Level {
        size_t offset;
        size_t length;
    };
    bool parseV2(const unsigned char* data, size_t size, const std::string& name);
    bool parseV3(const unsigned char* data, size_t size, const std::string& name);
    bool takeLevels(const unsigned char* pixels, size_t available, int levels, const std::string& name);

    std::vector<unsigned char> m_data;
    std::vector<Level> m_levels;
    int m_width = 0;
    int m_height = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
    bool m_swapRedBlue = false;
    unsigned m_name = 0;
};

} // namespace engine
