#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <string>

namespace engine {

class Image;
class TexturePVR;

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

    // A placeholder shows the shared default texture's GL name (never
    // deleted through it) until its own pixels are uploaded.
    virtual bool getIsQelTexture() const { return m_isQelTexture; }
    virtual void setIsQelTexture(bool placeholder) { m_isQelTexture = placeholder; }
    // A new autoreleased placeholder of the given size over the default
    // texture (TextureHooks::defaultTexture; GL name 0 without one).
    static Texture2D* qelCreate(const Size& size);

    // Uploads pixels (RGBA8888: 4 bytes, RGB888: 3 bytes per pixel; other
    // formats are not uploaded from raw data). contentSize is in points.
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Takes the full-resolution size remembered by the cache
    // (TextureHooks::popScale) as content and pixel size when there is one.
    bool initWithImage(Image* image);
    // Takes the GL texture of a parsed PVR (creating it when needed).
    bool qelInitWithPVRFile(TexturePVR* pvr);
    bool initWithPVRFile(const std::string& path);
    // Releases the GL texture unless this is a placeholder (the object
    // keeps its sizes so it can be reloaded).
    void qelUnLoadTextureName();

    // Whether PVR version 2 files hold premultiplied colours (default false).
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool PVRImagesHavePremultipliedAlpha();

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
    // A placeholder only forgets the default texture's name.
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
    bool m_isQelTexture = false;
    TexParams m_params{0x2601, 0x2601, 0x812F, 0x812F};
};

} // namespace engine
