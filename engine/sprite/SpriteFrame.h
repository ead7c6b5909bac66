#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <string>

namespace engine {

class Texture2D;

// A rectangle of a texture shown by a sprite: where it is in the texture,
// whether it is stored turned 90 degrees clockwise, and how it sits in the
// untrimmed picture (offset of its centre and the original size).
// Points and pixels are the same at the content scale factor 1.
class SpriteFrame : public Object {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    // The texture is loaded from the file when first asked for.
    static SpriteFrame* create(const std::string& textureFilename, const Rect& rect, bool rotated,
                               const Point& offset, const Size& originalSize);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize);
    ~SpriteFrame() override;
    Object* copyWithZone(CopyZone* zone) override;

    // The texture (loading it through the texture cache when the frame was
    // made from a file name); null when it cannot be loaded.
    Texture2D* getTexture();
    // The texture if it is loaded already (never loads it).
    Texture2D* getLoadedTexture() const { return m_pTexture; }
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return m_textureFilename; }
    void setTextureFilename(const std::string& name) { m_textureFilename = name; }

    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    const Rect& getRectInPixels() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& offset) { m_offset = offset; }
    const Point& getOffsetInPixels() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return m_originalSize; }

private:
    Texture2D* m_pTexture = nullptr;
    std::string m_textureFilename;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

} // namespace engine
