/*
 * Draws one texture rectangle as a three by three grid of sprites, so that an image can grow
 * without distorting its corners. The init variants that take an image all end in initWithTexture,
 * which holds the texture and passes the insets to setCapInsets; that cuts the image and builds
 * the batch. A new content size only moves and scales the slices already cut, while a new image or
 * new insets throw the batch away and build another. Without a texture there are no slices, and
 * the layout and colour steps do nothing.
 */
#include "engine/ui/NineSliceSprite.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>

namespace engine {

namespace {

// The argument types spelled out at each call pick the overload of the init method and keep
// references as references. After a failed init the object is deleted before it reaches the
// autorelease pool.
template <class... Args> NineSliceSprite* made(bool (NineSliceSprite::*init)(Args...), Args... args) {
    auto* sprite = new NineSliceSprite();
    if (!(sprite->*init)(args...)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool isEmpty(const Rect& r) {
    return r.size.width <= 0 || r.size.height <= 0;
}

} // namespace

NineSliceSprite* NineSliceSprite::create() {
    auto* sprite = new NineSliceSprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

NineSliceSprite* NineSliceSprite::create(const std::string& file) {
    return made<const std::string&>(&NineSliceSprite::initWithFile, file);
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return made<const std::string&, const Rect&, const Rect&>(&NineSliceSprite::initWithFile, file, rect,
                                                              capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame) {
    return made<SpriteFrame*>(&NineSliceSprite::initWithSpriteFrame, frame);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return made<SpriteFrame*, const Rect&>(&NineSliceSprite::initWithSpriteFrame, frame, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name) {
    return made<const std::string&>(&NineSliceSprite::initWithSpriteFrameName, name);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return made<const std::string&, const Rect&>(&NineSliceSprite::initWithSpriteFrameName, name, capInsets);
}

NineSliceSprite::NineSliceSprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

NineSliceSprite::~NineSliceSprite() {
    if (m_pTexture) m_pTexture->release();
}

bool NineSliceSprite::init() {
    ColorNode::init();
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
    if (!texture) return false;
    const Rect whole = isEmpty(rect) ? Rect(Point(), texture->getContentSize()) : rect;
    return initWithTexture(texture, whole, false, capInsets);
}

bool NineSliceSprite::initWithFile(const std::string& file) {
    return initWithFile(file, Rect(), Rect());
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !frame->getTexture()) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame) {
    return initWithSpriteFrame(frame, Rect());
}

bool NineSliceSprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return initWithSpriteFrame(SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name),
                               capInsets);
}

bool NineSliceSprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrameName(name, Rect());
}

bool NineSliceSprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                      const Rect& capInsets) {
    if (!texture) return false;
    // Retained before the old one is released: when both are the same texture, releasing first
    // could destroy it.
    texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
    m_imageRect = rect;
    m_bImageRotated = rotated;
    m_originalSize = rect.size;
    setCapInsets(capInsets);
    return true;
}

void NineSliceSprite::clearSlices() {
    if (m_pScale9Image) {
        m_pScale9Image->removeFromParentAndCleanup(true);
        m_pScale9Image = nullptr;
    }
    // The batch held the slices, so these plain pointers are nulled along with it;
    // applyDisplayedColorToSlices skips null entries.
    std::fill(std::begin(m_slices), std::end(m_slices), nullptr);
}

// Without a texture only the stored insets change, and a later initWithTexture replaces them with
// its own argument. With one, the first image gives the node its original size, and later cuts put
// back the size it had.
void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
    if (!m_pTexture) return;
    const bool firstImage = m_pScale9Image == nullptr;
    const Size keep = getContentSize();
    clearSlices();
    const float w = m_originalSize.width, h = m_originalSize.height;
    // Zero insets: the middle third is the centre.
    m_centre = isEmpty(capInsets) ? Rect(w / 3, h / 3, w / 3, h / 3) : capInsets;
    // The origin is clamped first, so that the upper limits for the size, w minus x and h minus y,
    // cannot be negative. With w = 30, insets at x = 25 and width 10 are cut to width 5.
    m_centre.origin.x = std::clamp(m_centre.origin.x, 0.f, w);
    m_centre.origin.y = std::clamp(m_centre.origin.y, 0.f, h);
    m_centre.size.width = std::clamp(m_centre.size.width, 0.f, w - m_centre.origin.x);
    m_centre.size.height = std::clamp(m_centre.size.height, 0.f, h - m_centre.origin.y);

    m_pScale9Image = SpriteBatchNode::createWithTexture(m_pTexture, kSliceCount);
    // Slice (row, column) runs from one entry to the next. A 30 by 60 image with zero insets has
    // xs 0, 10, 20, 30 and ys 0, 20, 40, 60, row 0 being the image's top.
    const float xs[4] = {0, m_centre.origin.x, m_centre.getMaxX(), w};
    const float ys[4] = {0, m_centre.origin.y, m_centre.getMaxY(), h};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // In a turned frame of 30 by 60 the top left slice (x = 0, y = 0, 10 by 20) starts 60
            // - 0 - 20 = 40 to the right of the stored origin. Its width and height stay in
            // upright order, and the rotated flag tells the sprite about the turn.
            const float x = xs[column], y = ys[row];
            const float sw = xs[column + 1] - x, sh = ys[row + 1] - y;
            // A frame stored turned clockwise: the image's point (px, py)
            // lies at (height - py, px) of the stored rectangle.
            const Rect texRect =
                m_bImageRotated ? Rect(m_imageRect.origin.x + h - y - sh, m_imageRect.origin.y + x, sw, sh)
                                : Rect(m_imageRect.origin.x + x, m_imageRect.origin.y + y, sw, sh);
            auto* slice = new Sprite();
            slice->initWithTexture(m_pTexture, texRect, m_bImageRotated);
            slice->setAnchorPoint(Point(0, 0));
            m_pScale9Image->addChild(slice, 0, row * 3 + column);
            // The batch keeps the slice alive from here on; m_slices only points at it, in the
            // order of the Slice enum.
            slice->release();
            m_slices[row * 3 + column] = slice;
        }
    }
    addChild(m_pScale9Image, 0);
    // The new sprites know nothing of the node's colour, so they take it here. setContentSize then
    // lays them out, which is why it comes after m_pScale9Image and m_slices are filled.
    applyDisplayedColorToSlices();
    setContentSize(firstImage ? m_originalSize : keep);
}

void NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    const Size keep = getContentSize();
    const bool hadImage = m_pScale9Image != nullptr;
    initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), Rect());
    if (hadImage) setContentSize(keep);
}

void NineSliceSprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    m_preferredSize = size;
}

void NineSliceSprite::setContentSize(const Size& size) {
    ColorNode::setContentSize(size);
    layoutSlices();
}

// Node coordinates run upwards while the cut runs down from the top. A 30 by 30 image cut in
// thirds and shown at 100 by 50 has stretchW 80 and stretchH 30, so the middle column is scaled by
// 8 and the middle row by 3; columns start at 0, 10, 90 and rows at 40, 10, 0.
void NineSliceSprite::layoutSlices() {
    if (!m_pScale9Image) return;
    const Size& size = getContentSize();
    const float left = m_centre.origin.x, bottom = m_originalSize.height - m_centre.getMaxY();
    const float right = m_originalSize.width - m_centre.getMaxX(), top = m_centre.origin.y;
    // The stretch stops at zero when the borders alone fill the size: at width 15 the same image
    // keeps its 10 wide borders, and the right column ends at 20.
    const float stretchW = std::max(0.f, size.width - left - right);
    const float stretchH = std::max(0.f, size.height - top - bottom);
    const float scaleX = m_centre.size.width > 0 ? stretchW / m_centre.size.width : 0;
    const float scaleY = m_centre.size.height > 0 ? stretchH / m_centre.size.height : 0;
    const float xs[3] = {0, left, left + stretchW};
    const float ys[3] = {bottom + stretchH, bottom, 0}; // rows top, middle, bottom
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Sprite* slice = m_slices[row * 3 + column];
            slice->setPosition(Point(xs[column], ys[row]));
            slice->setScaleX(column == 1 ? scaleX : 1.f);
            slice->setScaleY(row == 1 ? scaleY : 1.f);
        }
    }
}

void NineSliceSprite::applyDisplayedColorToSlices() {
    for (Sprite* slice : m_slices) {
        if (!slice) continue;
        slice->setOpacity(getDisplayedOpacity());
        slice->setColor(getDisplayedColor());
    }
}

void NineSliceSprite::setOpacity(uint8_t opacity) {
    ColorNode::setOpacity(opacity);
}

void NineSliceSprite::setColor(const Color3B& color) {
    ColorNode::setColor(color);
}

void NineSliceSprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    ColorNode::updateDisplayedOpacity(parentOpacity);
    applyDisplayedColorToSlices();
}

void NineSliceSprite::updateDisplayedColor(const Color3B& parentColor) {
    ColorNode::updateDisplayedColor(parentColor);
    applyDisplayedColorToSlices();
}

} // namespace engine
