#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <string>

namespace engine {

class Image;

// Pixel formats, numbered as the texture budget counts them.
enum class PixelFormat : int {
    RGBA8888 = 0,
    RGB888 = 1,
    RGB565 = 2,
    A8 = 3,
    I8 = 4,
    AI88 = 5,
    RGBA4444 = 6,
    RGB5A1 = 7,
    PVRTC4 = 8,
    PVRTC2 = 9,
};

// Bits per pixel of a format (-1 for an unknown number).
int bitsPerPixelForFormat(int format);

// GL texture parameters (GL enum values).
struct TexParams {
    unsigned minFilter;
    unsigned magFilter;
    unsigned wrapS;
    unsigned wrapT;
};

// A GL texture and what is known about its pixels.
class Texture2D : public Object {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Uploads pixels (RGBA8888: 4 bytes, RGB888: 3 bytes per pixel; other
    // formats are not uploaded from raw data). contentSize is in points.
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, const Size& contentSize);
    bool initWithImage(Image* image);

    unsigned getName() const { return m_name; }
    PixelFormat getPixelFormat() const { return m_format; }
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    const Size& getContentSize() const { return m_contentSize; }
    Size getContentSizeInPixels() const { return m_contentSize; }
    float getMaxS() const { return m_maxS; }
    float getMaxT() const { return m_maxT; }
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }
    bool hasMipmaps() const { return m_hasMipmaps; }
    const TexParams& getTexParameters() const { return m_params; }

    void setTexParameters(const TexParams& params);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    // Releases the GL texture (the object stays); a later draw binds 0.
    void releaseGLTexture();

    std::string description() const;

private:
    unsigned m_name = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    Size m_contentSize;
    float m_maxS = 0;
    float m_maxT = 0;
    bool m_premultipliedAlpha = false;
    bool m_hasMipmaps = false;
    TexParams m_params{0x2601, 0x2601, 0x812F, 0x812F};
};

} // namespace engine
