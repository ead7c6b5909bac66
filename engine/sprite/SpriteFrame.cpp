/*
 * Holds a texture region with its placement data, and shares ownership of the texture by retain
 * and release. A frame starts either with a texture or with a file name; in the second case
 * getTexture() fetches the texture through the texture cache on demand. Texture changes go through
 * setTexture(), which keeps the reference count balanced.
 */
#include "engine/sprite/SpriteFrame.h"

#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // A plain rectangle counts as untrimmed: no turn, no offset, and an original size equal to the
    // rectangle's.
    return create(texture, rect, false, PointZero, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->initWithTexture(texture, rect, rotated, offset, originalSize);
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& textureFilename, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->initWithTextureFilename(textureFilename, rect, rotated, offset, originalSize);
    f->autorelease();
    return f;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize) {
    setTexture(texture);
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Point& offset, const Size& originalSize) {
    // Dropping any earlier texture makes the next getTexture() load from the new file name.
    setTexture(nullptr);
    m_textureFilename = filename;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (m_pTexture) m_pTexture->release();
}

// Fills the object supplied by the zone, or a new frame if there is none; a supplied object of
// another type gives null. The texture member is read directly, so copying a frame that is not
// loaded yet does not load it.
Object* SpriteFrame::copyWithZone(CopyZone* zone) {
    auto* copy = zone && zone->object ? dynamic_cast<SpriteFrame*>(zone->object) : new SpriteFrame();
    if (!copy) return nullptr;
    copy->initWithTexture(m_pTexture, m_rect, m_rotated, m_offset, m_originalSize);
    copy->m_textureFilename = m_textureFilename;
    return copy;
}

// A failed load leaves the texture null, so each later call tries the file again.
Texture2D* SpriteFrame::getTexture() {
    if (!m_pTexture && !m_textureFilename.empty())
        setTexture(TextureCache::sharedTextureCache()->addImage(m_textureFilename));
    return m_pTexture;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == m_pTexture) return;
    // Retained before the old texture is released, in case the old one holds the last other
    // reference to the new one.
    if (texture) texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
}

} // namespace engine
